#include "wiring/Till.h"

#include "db/datapacket/ParameterFile.h"
#include "platform/fingerprint/DlopenIdBioLibrary.h"
#include "platform/fingerprint/SimulatedNBioBsp.h"
#include "platform/peripherals/NotConfigured.h"
#include "platform/peripherals/RecordingCustomerDisplay.h"
#include "platform/processes/LinuxProcesses.h"
#include "platform/xml/PugiXml.h"

namespace consumidor::wiring {

// Each member backs the matching adapter when that adapter is null; the XML parser is always taken
// from here.
struct Till::StandIns {
    platform::peripherals::RecordingCustomerDisplay display;
    platform::peripherals::NotConfiguredBadgeReaders badgeReaders;
    platform::peripherals::NotConfiguredPinPad pinPad;
    platform::peripherals::NoSmartCardReaders smartCards;
    platform::peripherals::NotConfiguredCentralServices central;
    platform::peripherals::NotConfiguredHttps https;
    platform::xml::PugiXml xml;
    db::DataPacketParameterSource parameterSource;
    platform::fingerprint::DlopenIdBioLibrary idBioLibrary;
    platform::fingerprint::UnavailableNBioBsp nbioBsp;
    platform::processes::LinuxProcesses processes;
};

namespace {

template <typename T>
T& orStandIn(T* given, T& standIn) {
    return given != nullptr ? *given : standIn;
}

}  // namespace

Till::Till(const TillAdapters& adapters, TfrmInfConsumidor*& formSlot, bool& displayOk)
    : standIns_(std::make_unique<StandIns>()) {
    StandIns& s = *standIns_;
    // Resolved once because the same display goes both into the services and straight to the
    // Package, so both drive one object.
    platform::CustomerDisplay& display =
        orStandIn<platform::CustomerDisplay>(adapters.display, s.display);
    const form::FormServices services{
        .ui = adapters.ui,
        .peripherals = {.display = &display,
                        .terminalKeyboard = adapters.terminalKeyboard,
                        .badgeReaders = &orStandIn<platform::BadgeReaders>(adapters.badgeReaders,
                                                                           s.badgeReaders),
                        .pinPad = &orStandIn<platform::PinPad>(adapters.pinPad, s.pinPad),
                        .smartCards = &orStandIn<platform::SmartCardReaders>(adapters.smartCards,
                                                                             s.smartCards),
                        .central =
                            &orStandIn<platform::CentralServices>(adapters.central, s.central),
                        .https = &orStandIn<platform::Https>(adapters.https, s.https),
                        .idBioLibrary = &orStandIn<platform::IdBioLibrary>(adapters.idBioLibrary,
                                                                           s.idBioLibrary),
                        .nbioBsp = &orStandIn<platform::NBioBsp>(adapters.nbioBsp, s.nbioBsp),
                        .processes =
                            &orStandIn<platform::Processes>(adapters.processes, s.processes),
                        .importer = adapters.importer,
                        .xml = &s.xml},
        .database = adapters.database,
        .parameterSource =
            orStandIn<db::ParameterSource>(adapters.parameterSource, s.parameterSource),
        .messages = adapters.messages,
        .scrambler = adapters.scrambler,
        .home = adapters.home,
        .applicationTitle = adapters.applicationTitle,
        .displayOk = displayOk,
        .hrBadgeCredentials = adapters.hrBadgeCredentials,
    };
    // The lambda captures services by value, so forms made after this constructor returns still
    // get every adapter.
    package_ = std::make_unique<Package>(
        [services] { return std::make_unique<TfrmInfConsumidor>(services); }, adapters.ui, display,
        adapters.messages, formSlot, displayOk);
}

// Defined here, where StandIns is complete, as unique_ptr's deleter needs; package_ is declared
// after standIns_, so it is destroyed first.
Till::~Till() = default;

}  // namespace consumidor::wiring
