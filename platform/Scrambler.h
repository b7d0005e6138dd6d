#pragma once
// The reversible scrambling of codes and passwords kept in the central database.

#include <string>
#include <string_view>

namespace consumidor::platform {

class Scrambler {
public:
    virtual ~Scrambler() = default;
    virtual std::string scramble(std::string_view plain) const = 0;
    // Throws std::runtime_error when the text was not scrambled with this key or was altered.
    virtual std::string unscramble(std::string_view scrambled) const = 0;
};

}  // namespace consumidor::platform
