#pragma once
// What every fuzzer shares: its input as text, and a property that must hold, checked in
// every build (not an assert, which release builds drop): a broken one aborts, so libFuzzer
// keeps the input that broke it.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace consumidor::fuzz {

inline std::string_view asText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

inline void require(bool holds, const char* property) {
    if (!holds) {
        std::fprintf(stderr, "property broken: %s\n", property);
        std::abort();
    }
}

}  // namespace consumidor::fuzz
