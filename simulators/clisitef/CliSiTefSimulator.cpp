// A stand-in for the SiTef funds-transfer client with the two entry points the till's PIN-pad
// adapter calls. What it answers is read, at every call, from the control file named by the
// environment variable CLISITEF_SIMULADOR (one "name=value" a line, '#' comments):
//   configuracao=N   the configuration result (default 0, configured)
//   leitura=N        the capture's result (default 0, a CPF keyed; -2 cancelled, -43 failure)
//   cpf=DIGITS       what the consumer keys (default 52998224725)
//   demora_ms=N      how long the consumer takes to key it (default 0)
//   registro=PATH    a file each call appends its arguments to, one line per call
// Without the variable or the file, every call configures and keys the default CPF.

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <thread>

namespace {

std::map<std::string, std::string> control() {
    std::map<std::string, std::string> settings;
    const char* file = std::getenv("CLISITEF_SIMULADOR");
    if (file == nullptr) {
        return settings;
    }
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        const std::size_t equals = line.find('=');
        if (line.empty() || line[0] == '#' || equals == std::string::npos) {
            continue;
        }
        settings[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return settings;
}

int number(const std::map<std::string, std::string>& settings, const std::string& name,
           int fallback) {
    const auto it = settings.find(name);
    return it == settings.end() ? fallback : std::atoi(it->second.c_str());
}

void record(const std::map<std::string, std::string>& settings, const std::string& line) {
    if (const auto it = settings.find("registro"); it != settings.end()) {
        std::ofstream(it->second, std::ios::app) << line << '\n';
    }
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int ConfiguraIntSiTefInterativoEx(char* address, char* store,
                                                                         char* terminal,
                                                                         short reserved,
                                                                         char* additional) {
    const auto settings = control();
    record(settings, std::string("ConfiguraIntSiTefInterativoEx ") + address + " " + store + " " +
                         terminal + " " + std::to_string(reserved) + " " + additional);
    return number(settings, "configuracao", 0);
}

__attribute__((visibility("default"))) int ObtemDadoPinPadDiretoEx(char* accessKey,
                                                                   char* identifier, char* input,
                                                                   char* output) {
    const auto settings = control();
    record(settings,
           std::string("ObtemDadoPinPadDiretoEx '") + accessKey + "' " + identifier + " " + input);
    std::this_thread::sleep_for(std::chrono::milliseconds(number(settings, "demora_ms", 0)));
    const int status = number(settings, "leitura", 0);
    if (status == 0) {
        const auto it = settings.find("cpf");
        const std::string cpf = it == settings.end() ? "52998224725" : it->second;
        std::strncpy(output, cpf.c_str(), 64);
    }
    return status;
}
}
