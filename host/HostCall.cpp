#include "host/HostCall.h"

#include <dlfcn.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>

#include "db/datapacket/DataPacket.h"
#include "host/DemoHome.h"
#include "include/consumidor/PesqConsumidor.h"
#include "platform/scripted/Script.h"

namespace consumidor::host {

namespace {

namespace fs = std::filesystem;

using PesqConsumidorFn = decltype(&::PesqConsumidor);

// The host's client list, every column as text.
ClientTable readClientList(const fs::path& home) {
    const fs::path file = home / kClientListFile;
    if (!fs::exists(file)) {
        return {};
    }
    core::DataSet data = db::loadDataPacket(file);
    ClientTable table;
    for (const core::FieldDef& f : data.fields()) {
        table.columns.push_back(f.name);
    }
    for (data.first(); !data.eof(); data.next()) {
        auto& row = table.rows.emplace_back();
        for (int i = 0; i < static_cast<int>(table.columns.size()); ++i) {
            row.push_back(data.field(i).asString());
        }
    }
    return table;
}

void checkHome(const fs::path& home) {
    if (!fs::is_directory(home)) {
        throw HostError("home not found: " + home.string() +
                        " (create one with: pos-host demo --home " + home.string() + ")");
    }
    const fs::path parameters = home / "PARAMETROSKVO.CDS";
    try {
        db::loadDataPacket(parameters);
    } catch (const std::exception& e) {
        throw HostError("unreadable parameter file " + parameters.string() + ": " + e.what());
    }
}

PesqConsumidorFn loadEntryPoint(const fs::path& plugin) {
    // The plug-in stays loaded for the life of the process, as on a till.
    void* handle = dlopen(plugin.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        throw HostError(std::string("cannot load the plug-in: ") + dlerror());
    }
    auto* fn = reinterpret_cast<PesqConsumidorFn>(dlsym(handle, "PesqConsumidor"));
    if (fn == nullptr) {
        throw HostError(std::string("the plug-in has no PesqConsumidor: ") + dlerror());
    }
    return fn;
}

// A temporary file, removed when the call is over: the scripted UI's record of the dialogs,
// or the script that leaves the form when there is no screen.
class TempFile {
public:
    TempFile() {
        std::string pattern = (fs::temp_directory_path() / "pos-host-XXXXXX").string();
        const int fd = mkstemp(pattern.data());
        if (fd < 0) {
            throw HostError("cannot create a temporary file in " +
                            fs::temp_directory_path().string());
        }
        close(fd);
        path_ = pattern;
    }
    explicit TempFile(const std::string& text) : TempFile() {
        std::ofstream out(path_);
        if (!(out << text) || !out.flush()) {
            throw HostError("cannot write the temporary file " + path_.string());
        }
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    ~TempFile() {
        std::error_code ignored;
        fs::remove(path_, ignored);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

nlohmann::json readTranscript(const fs::path& file) {
    std::ifstream in(file);
    if (!in || in.peek() == std::ifstream::traits_type::eof()) {
        return nlohmann::json::array();
    }
    // A transcript that does not parse is reported as such rather than printed as the
    // library's "<discarded>", which is no JSON.
    nlohmann::json dialogs = nlohmann::json::parse(in, nullptr, false);
    if (dialogs.is_discarded()) {
        return nlohmann::json::array({{{"kind", "error"}, {"text", "unreadable transcript"}}});
    }
    return dialogs;
}

// A script that cannot be played stops the host before the call: the call's result would
// otherwise be false as for an operator's cancel.
fs::path checkedScript(const fs::path& script) {
    try {
        platform::scripted::Script::load(script);
    } catch (const std::exception& e) {
        throw HostError(std::string("bad script: ") + e.what());
    }
    return fs::absolute(script);
}

// A desktop session the form's window can be shown on.
bool hasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            return true;
        }
    }
    return false;
}

}  // namespace

nlohmann::json callPlugin(const CallOptions& options) {
    const fs::path home = fs::absolute(options.home);
    checkHome(home);
    const ClientTable clients = readClientList(home);
    TempFile transcript;
    // Without a screen the operator leaves the form at once: a cancel, not a script that ran
    // out.
    std::optional<TempFile> leaveAtOnce;
    setenv("CONSUMIDOR_HOME", home.c_str(), 1);
    if (!options.script.empty()) {
        setenv("CONSUMIDOR_SCRIPT", checkedScript(options.script).c_str(), 1);
    } else if (hasDisplay()) {
        unsetenv("CONSUMIDOR_SCRIPT");  // the operator gets the form on the screen
    } else {
        std::cerr << "pos-host: no display (DISPLAY or WAYLAND_DISPLAY) and no --script: the "
                     "form is left at once\n";
        leaveAtOnce.emplace("# No screen: the form is left at once.\nclick sbtcancelar\n");
        setenv("CONSUMIDOR_SCRIPT", leaveAtOnce->path().c_str(), 1);
    }
    setenv("CONSUMIDOR_TRANSCRIPT", transcript.path().c_str(), 1);
    const PesqConsumidorFn pesqConsumidor = loadEntryPoint(options.plugin);

    std::array<std::string, kOutputCount> out;
    out[4] = options.output5;
    out[7] = options.output8;
    const bool result = pesqConsumidor(
        options.mode, "", out[0], out[1], out[2], out[3], out[4], out[5], out[6], out[7], out[8],
        out[9], out[10], out[11], out[12], out[13], out[14], out[15], out[16], out[17], out[18],
        out[19], out[20], out[21], out[22], out[23], out[24], out[25], out[26], out[27], clients,
        options.consObrig, options.ordemIdent);
    return {{"result", result}, {"outputs", out}, {"dialogs", readTranscript(transcript.path())}};
}

}  // namespace consumidor::host
