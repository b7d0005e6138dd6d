#pragma once
// The command line and environment of consumidor-central.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace consumidor::central {

struct CentralOptions {
    std::string address = "127.0.0.1";
    int port = 8443;  // 0: a free port, printed when listening
    std::filesystem::path certificate;
    std::filesystem::path key;
    std::string database = "sqlite:central.db";
    std::string token;
    std::size_t maxBodyBytes = 64 * 1024;
    std::size_t threads = 8;
    std::filesystem::path accessLog;  // empty: standard output
    bool help = false;
};

extern const char* const kCentralUsage;

// Reads the arguments (without the program's name) and CONSUMIDOR_CENTRAL_TOKEN; throws
// std::invalid_argument naming the option and what it expects.
CentralOptions parseCentralOptions(const std::vector<std::string>& arguments);

}  // namespace consumidor::central
