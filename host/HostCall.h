#pragma once
// One call of PesqConsumidor through the plug-in, the way a point-of-sale host makes it.

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace consumidor::host {

struct CallOptions {
    std::filesystem::path home;
    std::filesystem::path plugin;
    std::filesystem::path script;  // empty: the form on the screen, or left at once without one
    std::string mode = "VENDA";
    std::string output5;
    std::string output8;
    std::string consObrig;
    std::string ordemIdent = "1";
};

// Thrown for what stops the host before or around the call: a missing home, an unreadable
// parameter file or client list, a plug-in that cannot be loaded.
class HostError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Loads the plug-in, calls it once and returns
// {"result": bool, "outputs": [28 texts], "dialogs": [what the operator was shown]}.
nlohmann::json callPlugin(const CallOptions& options);

}  // namespace consumidor::host
