#pragma once
// The second badge decoding: a 14-digit badge number turned into a 12-digit consumer code
// through a digit permutation and 14 key digits. The permutation and the key are the site's
// secret: they come from a file in the executable directory readable by the till's user
// only, and no log, notice or transcript ever holds them or the file's lines.

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

#include "form/Subsystem.h"

namespace consumidor::devices {

// The key file's name in the executable directory.
inline constexpr const char* kBadgeKeyFileName = "cracha.chave";

struct BadgeDecodingKey {
    std::array<int, 10> permutation{};  // the k-th two-digit number of the permutation text
    std::array<int, 14> key{};          // key texts 1 to 14 as numbers
};

// The key from the file's text: "PERMUTACAO=" with ten two-digit numbers (20 digits) that are
// a permutation of 0 to 9, and "CHAVE=" with 14 digits or 14 comma-separated decimal numbers;
// blank lines and '#' comments are skipped. Throws std::runtime_error saying what is wrong
// without quoting any value.
BadgeDecodingKey parseBadgeDecodingKey(std::string_view text);

// The key from a file that only its owner can read or write. Throws std::runtime_error when
// the file is missing, not a regular file, open to the group or others, or malformed.
BadgeDecodingKey loadBadgeDecodingKey(const std::filesystem::path& file);

// The decoding: substitution by the inverse permutation, key mixing in seven pairs, then
// digits 2 to 9 and 11 to 14. Throws std::invalid_argument when the badge does not start
// with 14 decimal digits.
std::string decodeBadge(const BadgeDecodingKey& key, std::string_view badge);

class BadgeDecoding : form::Subsystem {
public:
    explicit BadgeDecoding(const form::FormParts& parts) : Subsystem(parts) {}

    // The consumer code a scrambled badge carries, with the key of the executable directory's
    // key file. Throws when the badge cannot be decoded or the key cannot be had; the reason
    // goes to the consumer log, the key never.
    std::string DescriptografaRUD(const std::string& badge) const;
};

}  // namespace consumidor::devices
