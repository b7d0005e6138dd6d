// A badge reader sends any bytes, and the site's key file is typed by hand. Trimming a read
// into a code only removes: six leading and one trailing byte for the kind "5" reader, one
// terminator otherwise. A key text is either refused with std::runtime_error or gives a true
// permutation of 0 to 9 and fourteen key numbers; decoding a badge with it gives twelve
// digits from the badge's first fourteen, or refuses with std::invalid_argument a badge that
// does not start with fourteen digits.
//
// Input: a byte for the reader kind, then the key text, a zero byte, and the badge.

#include <algorithm>
#include <stdexcept>

#include "devices/BadgeDecoding.h"
#include "devices/BadgeLoop.h"
#include "fuzz/FuzzCheck.h"

using namespace consumidor;

namespace {

using fuzz::require;

bool digits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void requireTrimmed(std::string_view kind, std::string_view value) {
    const std::string code = devices::badgeCode(kind, value);
    if (kind == "5") {
        require(code.size() == (value.size() > 7 ? value.size() - 7 : 0), "six and one dropped");
        require(code.empty() || value.substr(6, code.size()) == code, "the middle kept");
        return;
    }
    require(value.starts_with(code), "trimming keeps the start");
    const std::string_view terminator = value.substr(code.size());
    require(terminator.empty() || terminator == "\r" || terminator == "\r\n" ||
                terminator == "\r\n\x12",
            "only a terminator is dropped");
    require(!terminator.empty() || !value.ends_with('\r'), "a final CR is dropped");
}

std::optional<devices::BadgeDecodingKey> keyOf(std::string_view text) {
    try {
        return devices::parseBadgeDecodingKey(text);
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
}

void requireKey(const devices::BadgeDecodingKey& key) {
    std::array<int, 10> sorted = key.permutation;
    std::sort(sorted.begin(), sorted.end());
    for (int k = 0; k < 10; ++k) {
        require(sorted[static_cast<std::size_t>(k)] == k, "a permutation of 0 to 9");
    }
    for (const int number : key.key) {
        require(number >= 0 && number <= 999999, "key numbers of at most six digits");
    }
}

void requireDecoded(const devices::BadgeDecodingKey& key, std::string_view badge) {
    std::string code;
    try {
        code = devices::decodeBadge(key, badge);
    } catch (const std::invalid_argument&) {
        require(badge.size() < 14 || !digits(badge.substr(0, 14)), "a decodable badge refused");
        return;
    }
    require(code.size() == 12 && digits(code), "twelve digits");
    require(devices::decodeBadge(key, badge.substr(0, 14)) == code, "only 14 digits count");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    const std::string_view kind = data[0] % 2 == 0 ? "5" : "1";
    const std::string_view rest = fuzz::asText(data + 1, size - 1);
    const std::size_t zero = rest.find('\0');
    const std::string_view badge = zero == std::string_view::npos ? rest : rest.substr(zero + 1);
    requireTrimmed(kind, badge);
    const auto key = keyOf(rest.substr(0, zero));
    if (key) {
        requireKey(*key);
        requireDecoded(*key, badge);
        requireDecoded(*key, devices::badgeCode(kind, badge));
    }
    return 0;
}
