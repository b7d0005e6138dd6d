#pragma once
// The reversible scrambling of codes and passwords kept in the central database, and the
// one-way digest passwords are also stored as.

#include <string>
#include <string_view>

namespace consumidor::platform {

class Scrambler {
public:
    virtual ~Scrambler() = default;
    virtual std::string scramble(std::string_view plain) const = 0;
    // Throws std::runtime_error when the text was not scrambled with this key or was altered.
    virtual std::string unscramble(std::string_view scrambled) const = 0;
    // The MD5 digest of a text as 32 lower-case hexadecimal digits: the second form a
    // consumer's password is stored in, for the systems that check it that way.
    virtual std::string md5(std::string_view text) const = 0;
};

}  // namespace consumidor::platform
