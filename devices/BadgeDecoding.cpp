/*
 * Turns a scrambled badge number into a consumer code, using a secret key read from a text file.
 * parseBadgeDecodingKey checks the file's text and builds a BadgeDecodingKey from its PERMUTACAO
 * and CHAVE lines. loadBadgeDecodingKey first refuses a file that is not a regular file or that
 * the group or others may access, and only then parses it. decodeBadge applies the inverse
 * permutation and the key mixing to the first 14 badge digits. DescriptografaRUD runs both steps
 * on every call and logs any failure before rethrowing it.
 */
#include "devices/BadgeDecoding.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "core/Text.h"

namespace consumidor::devices {

namespace {

namespace fs = std::filesystem;

// Only the ASCII characters '0' to '9' count, whatever the locale's digit classes say.
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Empty text counts as all digits, so every caller checks the length before calling this.
bool allDigits(std::string_view text) {
    for (const char c : text) {
        if (!isDigit(c)) {
            return false;
        }
    }
    return true;
}

// Each message names the rule that was broken and never the value that broke it, so what() can go
// to a log without the key's text in it.
[[noreturn]] void malformed(const std::string& what) {
    throw std::runtime_error("chave de descriptografia de crachá inválida: " + what);
}

std::array<int, 10> parsePermutation(std::string_view text) {
    // Ten two-digit numbers written together, so "03" stands for 3.
    if (text.size() != 20 || !allDigits(text)) {
        malformed("PERMUTACAO deve ter 20 dígitos");
    }
    std::array<int, 10> permutation{};
    std::array<bool, 10> seen{};
    for (std::size_t k = 0; k < permutation.size(); ++k) {
        const int m = (text[2 * k] - '0') * 10 + (text[2 * k + 1] - '0');
        // A number above 9 is refused, and so is a repeat. Ten distinct values in 0..9 use every
        // value once, so the result is a full permutation and decodeBadge can build its inverse
        // for every digit.
        if (m > 9 || seen[static_cast<std::size_t>(m)]) {
            malformed("PERMUTACAO não é uma permutação de 0 a 9");
        }
        seen[static_cast<std::size_t>(m)] = true;
        permutation[k] = m;
    }
    return permutation;
}

// Fourteen digits in a row, or fourteen comma-separated decimal numbers.
std::array<int, 14> parseKey(std::string_view text) {
    std::array<int, 14> key{};
    // Text with no comma is read as 14 single digits; text with any comma is read as a list.
    if (text.find(',') == std::string_view::npos) {
        if (text.size() != key.size() || !allDigits(text)) {
            malformed("CHAVE deve ter 14 dígitos");
        }
        for (std::size_t j = 0; j < key.size(); ++j) {
            key[j] = text[j] - '0';
        }
        return key;
    }
    std::size_t j = 0;
    std::istringstream numbers{std::string(text)};
    for (std::string number; std::getline(numbers, number, ',');) {
        const std::string trimmed = core::AllTrim(number);
        // Checked before writing. While j is 14, a fifteenth number is refused, and more than six
        // digits is refused so that stoi cannot overflow an int.
        if (j == key.size() || trimmed.empty() || trimmed.size() > 6 || !allDigits(trimmed)) {
            malformed("CHAVE deve ter 14 números decimais");
        }
        key[j++] = std::stoi(trimmed);
    }
    // getline yields no empty last token after a trailing comma, so "1,…,14," would pass the
    // count; the last-character check refuses it. Fewer than 14 numbers also fail here.
    if (j != key.size() || text.back() == ',') {
        malformed("CHAVE deve ter 14 números decimais");
    }
    return key;
}

// The last character of the decimal text of n: its last digit, whatever its sign.
int lastDigit(int n) {
    // For example, -4 gives 4, not 6, matching the last character of "-4".
    return std::abs(n) % 10;
}

}  // namespace

// Lines are trimmed and read as NAME=VALUE. A line without '=' gets an empty value, which its
// parser refuses. A repeated name overwrites the earlier value, and both names must appear at
// least once.
BadgeDecodingKey parseBadgeDecodingKey(std::string_view text) {
    BadgeDecodingKey result;
    bool permutation = false;
    bool key = false;
    std::istringstream lines{std::string(text)};
    for (std::string line; std::getline(lines, line);) {
        const std::string trimmed = core::AllTrim(line);
        if (trimmed.empty() || trimmed.front() == '#') {
            continue;
        }
        const std::size_t equals = trimmed.find('=');
        const std::string name = core::AllTrim(trimmed.substr(0, equals));
        const std::string value =
            equals == std::string::npos ? std::string() : core::AllTrim(trimmed.substr(equals + 1));
        if (name == "PERMUTACAO") {
            result.permutation = parsePermutation(value);
            permutation = true;
        } else if (name == "CHAVE") {
            result.key = parseKey(value);
            key = true;
        } else {
            malformed("linha desconhecida");
        }
    }
    if (!permutation || !key) {
        malformed("PERMUTACAO e CHAVE são obrigatórias");
    }
    return result;
}

BadgeDecodingKey loadBadgeDecodingKey(const fs::path& file) {
    std::error_code error;
    // fs::status follows symbolic links, so a link is judged by its target's type and bits. The
    // error_code overload turns a missing file into the not-found error instead of a
    // filesystem_error.
    const fs::file_status status = fs::status(file, error);
    if (error || !fs::is_regular_file(status)) {
        throw std::runtime_error("arquivo de chave de crachá '" + file.string() +
                                 "' não encontrado");
    }
    // Any group or others bit (read, write or execute) refuses the file: mode 640 fails, 600
    // passes.
    const fs::perms open = fs::perms::group_all | fs::perms::others_all;
    if ((status.permissions() & open) != fs::perms::none) {
        throw std::runtime_error("arquivo de chave de crachá '" + file.string() +
                                 "' acessível a outros usuários: use chmod 600");
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in) {
        throw std::runtime_error("arquivo de chave de crachá '" + file.string() +
                                 "' não pôde ser lido");
    }
    return parseBadgeDecodingKey(text.str());
}

std::string decodeBadge(const BadgeDecodingKey& key, std::string_view badge) {
    if (badge.size() < 14 || !allDigits(badge.substr(0, 14))) {
        throw std::invalid_argument("crachá sem 14 dígitos iniciais");
    }
    // Maps a scrambled digit back to its position: if permutation[3] is 7, then inverse[7] is 3,
    // and a badge digit 7 becomes 3.
    std::array<int, 10> inverse{};
    for (std::size_t k = 0; k < key.permutation.size(); ++k) {
        inverse[static_cast<std::size_t>(key.permutation[k])] = static_cast<int>(k);
    }
    // digit[j] for j = 1 to 14; digit[0] unused, so the indices read as the rule states them.
    std::array<int, 15> digit{};
    for (std::size_t j = 1; j <= 14; ++j) {
        digit[j] = inverse[static_cast<std::size_t>(badge[j - 1] - '0')];
    }
    // Seven pairs (1,2) to (13,14), each using key[j-1] and key[j], with the freshly computed
    // digit[j] feeding the second step. Trace with key 5, 2 and digits 7, 1: digit1 = |5−7| % 10 =
    // 2; digit2 = (2+10−1) % 10 = 1, then |2−1| % 10 = 1.
    for (std::size_t j = 1; j <= 13; j += 2) {
        digit[j] = lastDigit(key.key[j - 1] - digit[j]);
        digit[j + 1] = lastDigit(digit[j] + 10 - digit[j + 1]);
        digit[j + 1] = lastDigit(key.key[j] - digit[j + 1]);
    }
    std::string code;
    // Digits 1 and 10 are dropped, which leaves 12 characters.
    for (const std::size_t j : {2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14}) {
        code += static_cast<char>('0' + digit[j]);
    }
    return code;
}

// The key file is read again on every call, so a changed file applies to the next badge. Any
// failure is logged with its message and rethrown unchanged.
std::string BadgeDecoding::DescriptografaRUD(const std::string& badge) const {
    try {
        return decodeBadge(loadBadgeDecodingKey(services_.home / kBadgeKeyFileName), badge);
    } catch (const std::exception& e) {
        GravarLogConsumidor(std::string("DescriptografaRUD: ") + e.what());
        throw;
    }
}

}  // namespace consumidor::devices
