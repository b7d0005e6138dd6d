/*
 * Loads the badge-decoding library from a path, checks its interface version, and keeps the handle
 * and decode entry point until destruction; decode fills a fixed buffer through the library and
 * turns a result of 1 into a string.
 */
#include "platform/peripherals/BadgeDecoderLibrary.h"

#include <dlfcn.h>

#include <array>

#include "platform/Peripherals.h"

namespace consumidor::platform::peripherals {

namespace {

std::string loaderError() {
    // dlerror can return null when no loader error is recorded, hence the fallback text.
    const char* error = dlerror();
    return error != nullptr ? error : "motivo desconhecido";
}

}  // namespace

BadgeDecoderLibrary::BadgeDecoderLibrary(const std::filesystem::path& path) {
    if (path.empty()) {
        throw NotConfigured(
            "Biblioteca de descriptografia de crachá não configurada "
            "(CONSUMIDOR_DECODIFICADOR_CRACHA).");
    }
    // RTLD_NOW resolves every symbol at load, so missing dependencies fail here rather than at the
    // first call.
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        throw NotConfigured("Biblioteca de descriptografia de crachá '" + path.string() +
                            "' não carregada: " + loaderError());
    }
    const auto version = reinterpret_cast<consumidor_badge_decoder_version_fn>(
        dlsym(handle_, "consumidor_badge_decoder_version"));
    decode_ =
        reinterpret_cast<consumidor_decode_badge_fn>(dlsym(handle_, "consumidor_decode_badge"));
    if (version == nullptr || decode_ == nullptr || version() != CONSUMIDOR_BADGE_DECODER_VERSION) {
        // The destructor does not run when the constructor throws, so the handle is closed here
        // before throwing.
        dlclose(handle_);
        throw NotConfigured("Biblioteca de descriptografia de crachá '" + path.string() +
                            "' não oferece a interface versão " +
                            std::to_string(CONSUMIDOR_BADGE_DECODER_VERSION));
    }
}

BadgeDecoderLibrary::~BadgeDecoderLibrary() {
    dlclose(handle_);
}

std::optional<std::string> BadgeDecoderLibrary::decode(const std::string& directory,
                                                       const std::string& badge) {
    std::array<char, CONSUMIDOR_BADGE_CODE_CAPACITY> code{};
    // Only a return of exactly 1 counts as decoded; any other value yields nothing.
    if (decode_(directory.c_str(), badge.c_str(), code.data(), code.size()) != 1) {
        return std::nullopt;
    }
    code.back() = '\0';  // a library that filled the whole buffer still ends it
    return std::string(code.data());
}

}  // namespace consumidor::platform::peripherals
