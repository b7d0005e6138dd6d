/*
 * Turns the argument list into CentralOptions: defaults come from the struct, the token first from
 * the environment, and each option then takes the next argument as its value. Numbers are
 * range-checked by count, a token file gives only its first line, and a final check demands the
 * certificate, the key and a token. Each failure is a std::invalid_argument naming the option,
 * which main answers with the usage text.
 */
#include "central/CentralOptions.h"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace consumidor::central {

const char* const kCentralUsage =
    R"(Usage: consumidor-central --cert FILE --key FILE [options]

Serves the central protocol (docs/central-protocol.md) over HTTPS to the tills.

  --cert FILE          the server's certificate chain (PEM)
  --key FILE           its private key (PEM)
  --listen ADDRESS     address to listen on (default 127.0.0.1)
  --port N             port (default 8443; 0 takes a free port and prints it)
  --db CONNECTION      central database: sqlite:PATH, a path ending .db, or an ODBC
                       connection string (default sqlite:central.db)
  --token-file FILE    file whose first line is the bearer token the tills send; without
                       it the token is taken from CONSUMIDOR_CENTRAL_TOKEN
  --max-body BYTES     largest request body taken (default 65536)
  --threads N          requests served at once (default 8)
  --access-log FILE    where the JSON access log goes (default standard output)
  --help               this text

It prints "listening on https://ADDRESS:PORT" when ready and stops cleanly on SIGTERM or
SIGINT, finishing the requests under way.
)";

namespace {

// Only a whole decimal text within the range passes: "80x" fails the end check, "-1" fails the
// parse for an unsigned value, and a number too large for size_t reports out of range.
std::size_t count(const std::string& option, const std::string& text, std::size_t least,
                  std::size_t most) {
    std::size_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < least || value > most) {
        throw std::invalid_argument(option + " takes a number from " + std::to_string(least) +
                                    " to " + std::to_string(most) + ", not \"" + text + "\"");
    }
    return value;
}

// A trailing carriage return is dropped so a token file saved with CRLF endings still matches; an
// empty file fails getline and throws, while a blank first line yields an empty token that the
// final check refuses.
std::string firstLine(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    if (!in || !std::getline(in, line)) {
        throw std::invalid_argument("--token-file: cannot read " + file.string());
    }
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return line;
}

}  // namespace

CentralOptions parseCentralOptions(const std::vector<std::string>& arguments) {
    CentralOptions options;
    // Read before the loop, so --token-file overrides the environment wherever it appears.
    if (const char* token = std::getenv("CONSUMIDOR_CENTRAL_TOKEN")) {
        options.token = token;
    }
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        // Arguments before --help are still parsed, so an error earlier in the list throws instead
        // of showing help.
        if (option == "--help" || option == "-h") {
            options.help = true;
            return options;
        }
        // Every other argument needs a value; when the last one lacks it, a name starting with
        // "--" needs a value, anything else is unknown.
        if (i + 1 >= arguments.size()) {
            throw std::invalid_argument(option.starts_with("--") ? option + " needs a value"
                                                                 : "unknown argument " + option);
        }
        // The value is taken even when it looks like an option: "--cert --key" sets the
        // certificate to "--key".
        const std::string& value = arguments[++i];
        // A repeated option overwrites its earlier value.
        if (option == "--cert") {
            options.certificate = value;
        } else if (option == "--key") {
            options.key = value;
        } else if (option == "--listen") {
            options.address = value;
        } else if (option == "--port") {
            // The range tops at 65535, so the cast to int cannot overflow.
            options.port = static_cast<int>(count(option, value, 0, 65535));
        } else if (option == "--db") {
            options.database = value;
        } else if (option == "--token-file") {
            options.token = firstLine(value);
        } else if (option == "--max-body") {
            // Between 1 KiB and 64 MiB.
            options.maxBodyBytes = count(option, value, 1024, 64 * 1024 * 1024);
        } else if (option == "--threads") {
            options.threads = count(option, value, 1, 256);
        } else if (option == "--access-log") {
            options.accessLog = value;
        } else {
            throw std::invalid_argument("unknown option " + option);
        }
    }
    if (options.certificate.empty() || options.key.empty()) {
        throw std::invalid_argument("--cert and --key are required: the server speaks TLS only");
    }
    // An empty token from either source is refused.
    if (options.token.empty()) {
        throw std::invalid_argument("no token: set CONSUMIDOR_CENTRAL_TOKEN or give --token-file");
    }
    return options;
}

}  // namespace consumidor::central
