#pragma once
// The one place a till is put together from its adapters: the plug-in, the test fixtures and
// the benchmarks all build the form and its package here, each with the adapters it needs.

#include <filesystem>
#include <memory>
#include <string>

#include "db/Database.h"
#include "db/ParameterSource.h"
#include "entry/Package.h"
#include "form/Messages.h"
#include "platform/Peripherals.h"
#include "platform/Scrambler.h"
#include "platform/Ui.h"

namespace consumidor::wiring {

// The adapters of a till. A device or service left null gets the stand-in of a till
// without it: a display recorded in memory, no badge readers, no PIN pad, no central
// server, no network; the parameter file is then read from its data-packet file.
struct TillAdapters {
    platform::Ui& ui;
    db::Database& database;
    const form::TMessages& messages;
    const platform::Scrambler& scrambler;
    std::filesystem::path home;  // the executable directory: parameter file and logs
    std::string applicationTitle;
    platform::CustomerDisplay* display = nullptr;
    bool terminalKeyboard = false;
    platform::BadgeReaders* badgeReaders = nullptr;
    platform::PinPad* pinPad = nullptr;
    platform::SmartCardReaders* smartCards = nullptr;
    platform::CentralServices* central = nullptr;
    platform::Https* https = nullptr;
    platform::IdBioLibrary* idBioLibrary = nullptr;  // stand-in: the vendor's library by name
    platform::NBioBsp* nbioBsp = nullptr;            // stand-in: no NBioBSP component
    db::ParameterSource* parameterSource = nullptr;
    platform::Processes* processes = nullptr;  // null: the machine's own
    platform::LoyaltyImporter importer;
    std::string hrBadgeCredentials;  // empty: the HR badge service's built-in pair
};

class Till {
public:
    // formSlot and displayOk are the package-wide variables the host sees
    // (frmInfConsumidor, Rev_DisplayOK); the package keeps them current.
    Till(const TillAdapters& adapters, TfrmInfConsumidor*& formSlot, bool& displayOk);
    ~Till();
    Till(const Till&) = delete;
    Till& operator=(const Till&) = delete;

    Package& package() { return *package_; }

private:
    struct StandIns;
    std::unique_ptr<StandIns> standIns_;
    std::unique_ptr<Package> package_;
};

}  // namespace consumidor::wiring
