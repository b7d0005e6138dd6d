#pragma once
// The loyalty data refresh: any running copy of the importer is ended, a fresh one started
// for this terminal, and the form waits, still answering, until the importer removes its
// working file or the wait's limit passes.

#include <filesystem>
#include <string>

#include "form/Subsystem.h"

namespace consumidor::loyalty {

class LoyaltyRefresh : form::Subsystem {
public:
    explicit LoyaltyRefresh(const form::FormParts& parts) : Subsystem(parts) {}

    void sbtAualizarClick();
    // The importer's command line: "IMPTABELAS_<branch>_<till>_<store>_<operator>_MANUAL_".
    std::string commandLine() const;

private:
    // Waits while the importer's working file exists, showing the time gone by; false when
    // the limit passed first.
    bool waitForImporter();
    std::filesystem::path signalFile(const char* name) const;

    bool refreshing_ = false;  // a click while the refresh waits is not a second refresh
};

}  // namespace consumidor::loyalty
