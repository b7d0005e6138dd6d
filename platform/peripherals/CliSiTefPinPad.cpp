/*
 * Loads the TEF client library on first use, resolves its configure and capture entry points, and
 * reads a CPF by configuring the client for the request's server, store and terminal and then
 * running one open-field capture; a nonzero configuration result ends the reading early.
 */
#include "platform/peripherals/CliSiTefPinPad.h"

#include <dlfcn.h>

#include <vector>

namespace consumidor::platform::peripherals {

namespace {

using Configure = int (*)(char* address, char* store, char* terminal, short reserved,
                          char* additional);
using CaptureOpenField = int (*)(char* accessKey, char* identifier, char* input, char* output);

// A text the library may take as char* without our copy being changed behind our back.
std::vector<char> argument(const std::string& text) {
    // The copy includes the terminating NUL, so the library gets a writable, terminated buffer of
    // its own.
    return std::vector<char>(text.c_str(), text.c_str() + text.size() + 1);
}

}  // namespace

struct CliSiTefPinPad::Library {
    void* handle = nullptr;
    Configure configure = nullptr;
    CaptureOpenField capture = nullptr;

    // The handle is null when dlopen failed, so only a loaded library is closed; when library()
    // throws after loading, this destructor releases that load.
    ~Library() {
        if (handle != nullptr) {
            dlclose(handle);
        }
    }
};

CliSiTefPinPad::CliSiTefPinPad(std::string library) : name_(std::move(library)) {}

CliSiTefPinPad::~CliSiTefPinPad() = default;

CliSiTefPinPad::Library& CliSiTefPinPad::library() {
    if (library_) {
        return *library_;
    }
    // Built in a local first, so library_ stays empty after any throw and the next readCpf tries
    // the load again.
    auto loaded = std::make_unique<Library>();
    loaded->handle = dlopen(name_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (loaded->handle == nullptr) {
        const char* why = dlerror();
        throw NotConfigured("Cliente de TEF (CliSiTef) '" + name_ +
                            "' não carregado: " + (why != nullptr ? why : "motivo desconhecido"));
    }
    loaded->configure =
        reinterpret_cast<Configure>(dlsym(loaded->handle, "ConfiguraIntSiTefInterativoEx"));
    loaded->capture =
        reinterpret_cast<CaptureOpenField>(dlsym(loaded->handle, "ObtemDadoPinPadDiretoEx"));
    for (const auto& [entry, found] :
         {std::pair{"ConfiguraIntSiTefInterativoEx", loaded->configure != nullptr},
          std::pair{"ObtemDadoPinPadDiretoEx", loaded->capture != nullptr}}) {
        if (!found) {
            throw NotConfigured("Cliente de TEF (CliSiTef) '" + name_ + "' sem a função " + entry);
        }
    }
    library_ = std::move(loaded);
    return *library_;
}

PinPadCpfResult CliSiTefPinPad::readCpf(const PinPadCpfRequest& request) {
    Library& lib = library();
    auto address = argument(request.sitefAddress);
    auto store = argument(request.storeCode);
    auto terminal = argument(request.terminalCode);
    // For example, a branchTaxId of "12345" gives "[ParmsClient=1=12345]".
    auto additional = argument("[ParmsClient=1=" + request.branchTaxId + "]");
    PinPadCpfResult result;
    result.configurationResult =
        lib.configure(address.data(), store.data(), terminal.data(), 0, additional.data());
    // On a failed configuration the result carries only the configuration code and the capture is
    // not attempted.
    if (result.configurationResult != 0) {
        return result;
    }
    auto accessKey = argument("");
    auto identifier = argument(request.tefType);
    auto input = argument(kCpfCapture);
    std::vector<char> output(kOutputCapacity, '\0');
    result.readingStatus =
        lib.capture(accessKey.data(), identifier.data(), input.data(), output.data());
    // Bounds the string even if the capture filled the whole buffer.
    output.back() = '\0';
    if (result.readingStatus == 0) {
        result.cpf = output.data();
    }
    return result;
}

}  // namespace consumidor::platform::peripherals
