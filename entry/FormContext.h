#pragma once
// Everything the consumer form reaches outside itself, handed to it when it is created.

#include <filesystem>

#include "db/Database.h"
#include "entry/Messages.h"
#include "platform/Peripherals.h"
#include "platform/Ui.h"
#include "platform/crypto/Crypto.h"

namespace consumidor {

struct FormContext {
    platform::Ui& ui;
    platform::Peripherals peripherals;
    db::Database& database;
    const TMessages& messages;
    const Scrambler& scrambler;
    std::filesystem::path home;  // the executable directory: parameter file and logs
    std::string applicationTitle;
    bool& displayOk;  // the package-wide customer display flag, set from the parameters
};

}  // namespace consumidor
