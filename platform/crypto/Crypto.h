#pragma once
// Hashing, Base64 and the reversible scrambling of stored codes and passwords, on OpenSSL.

#include <string>
#include <string_view>

#include "platform/Scrambler.h"

namespace consumidor::platform::crypto {

// Base64 (RFC 4648, with padding) of a text's bytes.
std::string encodeBase64(std::string_view text);
// Bytes of a Base64 text; throws std::invalid_argument when malformed.
std::string decodeBase64(std::string_view text);

// MD5 digest of a text's bytes as 32 lower-case hexadecimal digits.
std::string MD5(std::string_view text);

// Reversible scrambling with a key from configuration: AES-256-GCM under a key derived from
// the configured secret, a fresh random nonce each time, in the text form
// "v1:" + Base64(nonce | ciphertext | tag). Scrambling the same text twice gives two
// different texts; both unscramble to it.
class AesScrambler final : public Scrambler {
public:
    explicit AesScrambler(std::string_view secret);
    std::string scramble(std::string_view plain) const override;
    // Throws std::runtime_error when the text is not of this form, was made under another
    // key, or was altered.
    std::string unscramble(std::string_view scrambled) const override;
    std::string md5(std::string_view text) const override { return MD5(text); }

private:
    unsigned char key_[32];
};

}  // namespace consumidor::platform::crypto
