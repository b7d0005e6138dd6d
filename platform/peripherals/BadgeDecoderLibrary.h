#pragma once
// The reader kind's badge-decoding library (include/consumidor/BadgeDecoder.h), loaded with
// dlopen and kept loaded while this object lives.

#include <filesystem>
#include <optional>
#include <string>

#include "include/consumidor/BadgeDecoder.h"

namespace consumidor::platform::peripherals {

class BadgeDecoderLibrary {
public:
    // Throws NotConfigured naming the setting when path is empty, and naming the library and
    // the loader's reason when it cannot be loaded, lacks an entry point or answers another
    // interface version.
    explicit BadgeDecoderLibrary(const std::filesystem::path& path);
    ~BadgeDecoderLibrary();
    BadgeDecoderLibrary(const BadgeDecoderLibrary&) = delete;
    BadgeDecoderLibrary& operator=(const BadgeDecoderLibrary&) = delete;

    // The consumer code, or nothing when the library cannot decode the badge.
    std::optional<std::string> decode(const std::string& directory, const std::string& badge);

private:
    void* handle_ = nullptr;
    consumidor_decode_badge_fn decode_ = nullptr;
};

}  // namespace consumidor::platform::peripherals
