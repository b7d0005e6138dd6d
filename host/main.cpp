// pos-host: loads the consumer plug-in exactly as a point-of-sale host does and calls it.
//
//   pos-host demo [--home DIR]          make a demo home (parameters, database, client list)
//   pos-host generate [--home DIR] [--consumers N]
//                                       replace the home's database by a generated large one
//   pos-host call [--home DIR] [--script FILE] [--mode WORD] [--output5 CODE]
//                 [--output8 CLIENT] [--cons-obrig A] [--ordem 1|2] [--plugin FILE]
//   pos-host --help | --version
//
// "call" prints {"result": .., "outputs": [28 texts], "dialogs": [..]} as JSON.

#include <charconv>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "host/CentralGenerator.h"
#include "host/DemoHome.h"
#include "host/HostCall.h"

namespace {

namespace fs = std::filesystem;
using consumidor::host::CallOptions;
using consumidor::host::HostError;

constexpr const char* kUsage =
    "usage: pos-host demo [--home DIR]\n"
    "       pos-host generate [--home DIR] [--consumers N]\n"
    "       pos-host call [--home DIR] [--script FILE] [--mode WORD] [--output5 CODE]\n"
    "                     [--output8 CLIENT] [--cons-obrig A] [--ordem 1|2] [--plugin FILE]\n"
    "       pos-host --help | --version\n";

constexpr const char* kHelp =
    "\n"
    "demo      makes a demo home in DIR (default ./demo): parameter file, SQLite database\n"
    "          with sample clients and consumers, client list, configuration, scripts\n"
    "generate  replaces DIR's database by a generated one of N consumers (default 1000000)\n"
    "call      loads the plug-in and calls PesqConsumidor once; prints\n"
    "          {\"result\": .., \"outputs\": [28 texts], \"dialogs\": [..]} as JSON.\n"
    "          --script FILE  the operator's actions, played without a screen; without it\n"
    "                         the form opens on the display, or is left at once without one\n"
    "          --mode WORD    the call's mode (default VENDA)\n"
    "          --output5 CODE, --output8 CLIENT  the host's values of outputs 5 and 8\n"
    "          --cons-obrig A, --ordem 1|2       stConsObrig and stOrdemIdent (default 1)\n"
    "          --plugin FILE  the plug-in (default libconsumidor.so beside pos-host)\n"
    "\n"
    "Exit status: 0 when the call was made (whatever its result), 1 on an error, 2 on a\n"
    "wrong command line.\n";

// A command line pos-host cannot run: reported with the usage, exit status 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

fs::path executableDirectory() {
    return fs::read_symlink("/proc/self/exe").parent_path();
}

// "--name value" pairs after the command word.
std::map<std::string, std::string> parseOptions(const std::vector<std::string>& args) {
    std::map<std::string, std::string> options;
    for (std::size_t i = 1; i < args.size(); i += 2) {
        if (args[i].rfind("--", 0) != 0 || i + 1 >= args.size()) {
            throw UsageError(args[i].rfind("--", 0) == 0 ? "option " + args[i] + " wants a value"
                                                         : "unexpected '" + args[i] + "'");
        }
        options[args[i].substr(2)] = args[i + 1];
    }
    return options;
}

std::string take(std::map<std::string, std::string>& options, const std::string& name,
                 const std::string& fallback) {
    const auto it = options.find(name);
    if (it == options.end()) {
        return fallback;
    }
    std::string value = it->second;
    options.erase(it);
    return value;
}

void rejectUnknown(const std::map<std::string, std::string>& options) {
    if (!options.empty()) {
        throw UsageError("unknown option --" + options.begin()->first);
    }
}

int demo(std::map<std::string, std::string> options) {
    const fs::path home = take(options, "home", "demo");
    rejectUnknown(options);
    consumidor::host::createDemoHome(home);
    std::cout << "demo home ready: " << fs::absolute(home).string() << "\n";
    return 0;
}

long long consumerCount(const std::string& text) {
    long long count = 0;
    const char* end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, count);
    if (error != std::errc() || last != end) {
        throw UsageError("--consumers wants a whole number, not '" + text + "'");
    }
    return count;
}

// Only the database is replaced: the parameter file, client list and configuration of a demo
// home stay as "demo" made them.
int generate(std::map<std::string, std::string> options) {
    const fs::path home = take(options, "home", "demo");
    const long long consumers = consumerCount(
        take(options, "consumers", std::to_string(consumidor::host::kDefaultConsumers)));
    rejectUnknown(options);
    fs::create_directories(home);
    const fs::path database = home / consumidor::host::kDatabaseFile;
    const auto started = std::chrono::steady_clock::now();
    consumidor::host::generateSqliteFile(database, consumers);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    std::cout << "central database of " << consumers << " consumers ready in " << took.count()
              << " s: " << fs::absolute(database).string() << "\n";
    return 0;
}

int call(std::map<std::string, std::string> options) {
    CallOptions call;
    call.home = take(options, "home", "demo");
    call.plugin = take(options, "plugin", (executableDirectory() / "libconsumidor.so").string());
    call.script = take(options, "script", "");
    call.mode = take(options, "mode", call.mode);
    call.output5 = take(options, "output5", "");
    call.output8 = take(options, "output8", "");
    call.consObrig = take(options, "cons-obrig", "");
    call.ordemIdent = take(options, "ordem", call.ordemIdent);
    rejectUnknown(options);
    if (call.ordemIdent != "1" && call.ordemIdent != "2") {
        throw UsageError("--ordem wants 1 (consumer first) or 2 (client first), not '" +
                         call.ordemIdent + "'");
    }
    // The outputs are the plug-in's, or the values handed in when it never wrote them: a text
    // that is not UTF-8 is printed with U+FFFD for each bad byte instead of making dump throw,
    // so the printed document is always valid JSON.
    std::cout << consumidor::host::callPlugin(call).dump(2, ' ', false,
                                                         nlohmann::json::error_handler_t::replace)
              << "\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
            std::cout << kUsage << kHelp;
            return 0;
        }
        if (args.size() == 1 && args[0] == "--version") {
            std::cout << "pos-host " << POS_HOST_VERSION << "\n";
            return 0;
        }
        if (args.empty()) {
            throw UsageError("a command is needed");
        }
        if (args[0] == "demo") {
            return demo(parseOptions(args));
        }
        if (args[0] == "generate") {
            return generate(parseOptions(args));
        }
        if (args[0] == "call") {
            return call(parseOptions(args));
        }
        throw UsageError("unknown command '" + args[0] + "'");
    } catch (const UsageError& e) {
        std::cerr << "pos-host: " << e.what() << "\n" << kUsage << "(pos-host --help tells more)\n";
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "pos-host: " << e.what() << "\n";
        return 1;
    }
}
