// An example badge-decoding library: badges written by 26-bit Wiegand readers as hexadecimal
// text (a parity bit, an 8-bit site code, a 16-bit card number, a parity bit) decode to the
// card number in decimal. A site whose badges carry the consumer code some other way builds
// its own library with the same two functions.

#include <cstdio>
#include <cstring>
#include <string>

#include "include/consumidor/BadgeDecoder.h"

namespace {

bool hexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int consumidor_badge_decoder_version(void) {
    return CONSUMIDOR_BADGE_DECODER_VERSION;
}

__attribute__((visibility("default"))) int consumidor_decode_badge(const char* /*directory*/,
                                                                   const char* badge, char* code,
                                                                   size_t capacity) {
    const std::size_t length = std::strlen(badge);
    if (length == 0 || length > 7) {
        return 0;  // 26 bits are at most seven hexadecimal digits
    }
    for (std::size_t i = 0; i < length; ++i) {
        if (!hexDigit(badge[i])) {
            return 0;
        }
    }
    const unsigned long frame = std::stoul(badge, nullptr, 16);
    if (frame >= (1UL << 26)) {
        return 0;
    }
    const unsigned long card = (frame >> 1) & 0xFFFFUL;
    const int written = std::snprintf(code, capacity, "%lu", card);
    return written > 0 && static_cast<size_t>(written) < capacity ? 1 : 0;
}
}
