#pragma once
// Everything the form reaches outside itself, handed to it when it is created.

#include <filesystem>
#include <string>

#include "db/Database.h"
#include "db/ParameterSource.h"
#include "form/Messages.h"
#include "platform/Peripherals.h"
#include "platform/Scrambler.h"
#include "platform/Ui.h"

namespace consumidor::form {

struct FormServices {
    platform::Ui& ui;
    platform::Peripherals peripherals;
    db::Database& database;
    db::ParameterSource& parameterSource;
    const TMessages& messages;
    const platform::Scrambler& scrambler;
    std::filesystem::path home;  // the executable directory: parameter file and logs
    std::string applicationTitle;
    bool& displayOk;  // the package-wide customer display flag, set from the parameters
    // "user:password" the HR badge service is asked with; empty: the service's built-in pair.
    std::string hrBadgeCredentials;
};

}  // namespace consumidor::form
