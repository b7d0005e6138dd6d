// Many tills identifying and registering consumers at once against one central database.
//
//   till_load --home DIR --tills N --calls K [--plugin FILE]
//
// Forks N till processes. Each loads the plug-in the way pos-host does and, once every till
// has made a first call (the plug-in's set-up) and all start together, makes K calls: three in
// four identify the demo's consumer by the typed badge 1234, every fourth registers a new
// consumer by a telephone code the operator agrees to register. The registered codes are the
// same in every till, so the tills race for each one: one registers it, the others find it
// registered or are told it was taken in between. The central database is the one
// CONSUMIDOR_DB names (the home's configuration otherwise).
//
// Prints one line: tills, calls, calls per second over all tills (wall time from the common
// start to the last till's end), the median and 99th percentile of an identification and of a
// registration, the registrations refused because another till took the code, and the calls
// that went wrong (an identification without the consumer, a registration handing back
// another). Exits non-zero when any went wrong or a till failed.

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/HostCall.h"

namespace fs = std::filesystem;
using consumidor::host::CallOptions;
using Clock = std::chrono::steady_clock;

namespace {

struct Settings {
    fs::path home;
    fs::path plugin;
    int tills = 1;
    int calls = 100;
};

Settings parseArguments(int argc, char** argv) {
    Settings s;
    s.plugin =
        fs::canonical("/proc/self/exe").parent_path().parent_path() / "host" / "libconsumidor.so";
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const std::string value = argv[i + 1];
        if (name == "--home") {
            s.home = value;
        } else if (name == "--plugin") {
            s.plugin = value;
        } else if (name == "--tills") {
            s.tills = std::stoi(value);
        } else if (name == "--calls") {
            s.calls = std::stoi(value);
        } else {
            throw std::invalid_argument("unknown option " + name);
        }
    }
    if (s.home.empty() || s.tills < 1 || s.calls < 1) {
        throw std::invalid_argument(
            "usage: till_load --home DIR --tills N --calls K [--plugin FILE]");
    }
    return s;
}

// Every fourth call registers.
bool isRegistration(int call) {
    return call % 4 == 3;
}

// One call's outcome, as the till's results file holds it: kind (I identified, R registered
// or found registered, T refused as taken), right (1 or 0) and
// its wall time in microseconds.
struct Sample {
    char kind = 'I';
    bool right = true;
    long long micros = 0;
    std::string answer;  // what the plug-in answered, kept when it was wrong
};

class Till {
public:
    Till(const Settings& s, const fs::path& script) : settings_(s), script_(script) {}

    // The demo's consumer Ana Souza by her badge.
    Sample identify() {
        CallOptions call = options();
        const auto [json, micros] = timed(call);
        const bool right = json["result"] == true && json["outputs"][5] == "Ana Souza";
        return {'I', right, micros, right ? "" : json.dump()};
    }

    // A new consumer by a telephone code, the same in every till: registered or found
    // registered (the consumer handed back), or refused (kind 'T') when another till took the
    // code between this till's check and its insert. The plug-in writes its transcript where
    // the first call of the process asked, so a later call's notice cannot be told here: the
    // rows are checked in the database afterwards instead (bench/till_load.sh).
    Sample registerCode(int n) {
        CallOptions call = options();
        call.mode = "CONSULTA_TEL";
        call.output5 = std::to_string(900000000 + n);
        const auto [json, micros] = timed(call);
        if (json["result"] != true) {
            return {'T', true, micros, ""};
        }
        const bool right = json["outputs"][4].get<std::string>().ends_with(call.output5);
        return {'R', right, micros, right ? "" : json.dump()};
    }

private:
    CallOptions options() const {
        CallOptions call;
        call.home = settings_.home;
        call.plugin = settings_.plugin;
        call.script = script_;
        return call;
    }
    static std::pair<nlohmann::json, long long> timed(const CallOptions& call) {
        const auto start = Clock::now();
        nlohmann::json json = consumidor::host::callPlugin(call);
        const auto micros =
            std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
        return {std::move(json), micros};
    }

    const Settings& settings_;
    fs::path script_;
};

// A till process: a first call, ready, then its calls once the parent says go.
[[noreturn]] void runTill(const Settings& s, const fs::path& work, int index, int ready, int go) {
    Till till(s, work / "script.txt");
    std::ofstream out(work / ("till-" + std::to_string(index) + ".txt"));
    try {
        till.identify();
        const char byte = 1;
        if (write(ready, &byte, 1) != 1) {
            std::_Exit(2);
        }
        char ignored;
        while (read(go, &ignored, 1) > 0) {
        }
        bool reported = false;  // the first wrong answer only
        for (int c = 0; c < s.calls; ++c) {
            const Sample sample = isRegistration(c) ? till.registerCode(c / 4) : till.identify();
            if (!sample.right && !reported) {
                std::cerr << "till " << index << ", call " << c << ": " << sample.answer << '\n';
                reported = true;
            }
            out << sample.kind << ' ' << sample.right << ' ' << sample.micros << '\n';
        }
    } catch (const std::exception& e) {
        std::cerr << "till " << index << ": " << e.what() << '\n';
        out.close();
        std::_Exit(1);
    }
    out.close();
    std::_Exit(0);
}

// A till's process plays one script across its calls, each call taking its items in turn:
// the first call's, then each identification's typed badge and each registration's answer.
void writeScript(const Settings& s, const fs::path& file) {
    std::ofstream script(file);
    script << "type 1234\nkey Enter\n";
    for (int c = 0; c < s.calls; ++c) {
        script << (isRegistration(c) ? "answer yes\n" : "+1000 type 1234\nkey Enter\n");
    }
}

long long percentile(std::vector<long long> values, double p) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[rank];
}

std::string millis(long long micros) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f ms", static_cast<double>(micros) / 1000.0);
    return text;
}

}  // namespace

int main(int argc, char** argv) try {
    const Settings s = parseArguments(argc, argv);
    const fs::path work = fs::temp_directory_path() / ("till_load." + std::to_string(getpid()));
    fs::create_directories(work);
    writeScript(s, work / "script.txt");

    int ready[2], go[2];
    if (pipe(ready) != 0 || pipe(go) != 0) {
        throw std::runtime_error("pipe failed");
    }
    std::vector<pid_t> tills;
    for (int i = 0; i < s.tills; ++i) {
        const pid_t pid = fork();
        if (pid == 0) {
            close(ready[0]);
            close(go[1]);
            runTill(s, work, i, ready[1], go[0]);
        }
        tills.push_back(pid);
    }
    close(ready[1]);
    close(go[0]);
    char byte;
    int readyTills = 0;
    while (readyTills < s.tills && read(ready[0], &byte, 1) == 1) {
        ++readyTills;
    }
    const auto start = Clock::now();
    close(go[1]);
    int failedTills = 0;
    for (pid_t pid : tills) {
        int status = 0;
        waitpid(pid, &status, 0);
        failedTills += !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();

    std::vector<long long> identifications, registrations;
    long long wrong = 0;
    long long refused = 0;
    for (int i = 0; i < s.tills; ++i) {
        std::ifstream in(work / ("till-" + std::to_string(i) + ".txt"));
        Sample sample;
        while (in >> sample.kind >> sample.right >> sample.micros) {
            (sample.kind == 'I' ? identifications : registrations).push_back(sample.micros);
            refused += sample.kind == 'T';
            wrong += !sample.right;
        }
    }
    fs::remove_all(work);

    const auto done = static_cast<double>(identifications.size() + registrations.size());
    std::printf(
        "tills %d  calls %.0f  %.1f calls/s  identification p50 %s p99 %s  registration p50 %s "
        "p99 %s  refused as taken %lld  wrong %lld  tills failed %d\n",
        s.tills, done, done / wall, millis(percentile(identifications, 0.5)).c_str(),
        millis(percentile(identifications, 0.99)).c_str(),
        millis(percentile(registrations, 0.5)).c_str(),
        millis(percentile(registrations, 0.99)).c_str(), refused, wrong, failedTills);
    return wrong == 0 && failedTills == 0 ? 0 : 1;
} catch (const std::exception& e) {
    std::cerr << "till_load: " << e.what() << '\n';
    return 2;
}
