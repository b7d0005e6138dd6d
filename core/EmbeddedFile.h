#pragma once
// A file embedded into the library at build time (statements, schema scripts).

#include <string_view>

namespace consumidor::core {

struct EmbeddedFile {
    std::string_view name;  // file name without extension
    std::string_view text;
};

}  // namespace consumidor::core
