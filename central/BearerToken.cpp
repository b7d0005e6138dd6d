#include "central/BearerToken.h"

#include <openssl/crypto.h>
#include <openssl/sha.h>

namespace consumidor::central {

namespace {

// Both sides are hashed first: the comparison then always covers 32 bytes, whatever the
// length of the guess.
void digestOf(std::string_view text, unsigned char (&digest)[32]) {
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
}

}  // namespace

BearerToken::BearerToken(std::string_view token) {
    digestOf(token, digest_);
}

bool BearerToken::admits(std::string_view authorization) const {
    constexpr std::string_view kScheme = "Bearer ";
    if (!authorization.starts_with(kScheme)) {
        return false;
    }
    unsigned char given[32];
    digestOf(authorization.substr(kScheme.size()), given);
    return CRYPTO_memcmp(given, digest_, sizeof given) == 0;
}

}  // namespace consumidor::central
