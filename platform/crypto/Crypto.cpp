/*
 * Implements Base64 coding, MD5 hex digests and AES-256-GCM scrambling on OpenSSL's EVP interface.
 * The Base64 pair underlies the scrambler: scramble seals the bytes as nonce, ciphertext and tag,
 * then Base64-encodes them behind a version prefix. unscramble strips that prefix, decodes, splits
 * the bytes at the fixed sizes and checks the tag. Each scrambler derives its 32-byte key once in
 * its constructor from the configured secret, so both methods only read it. OpenSSL contexts are
 * held in unique_ptrs, so they are freed on every exit, including the throws from require.
 */
#include "platform/crypto/Crypto.h"

#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/rand.h>

#include <climits>
#include <memory>
#include <stdexcept>
#include <vector>

#include "core/Hex.h"

namespace consumidor::platform::crypto {

using core::Bin2HexExt;

namespace {

// Marks the text form; unscramble rejects any text without it before decoding anything.
constexpr std::string_view kScrambledPrefix = "v1:";
// Binds the key to this use: the same secret used elsewhere gives another key.
constexpr std::string_view kKeyContext = "consumidor scrambling key v1";
// GCM nonce and tag lengths in bytes; a sealed text is never shorter than their sum, 28.
constexpr int kNonceSize = 12;
constexpr int kTagSize = 16;
constexpr std::string_view kBase64Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

struct CipherContextDeleter {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter>;

struct KeyContextDeleter {
    void operator()(EVP_PKEY_CTX* ctx) const { EVP_PKEY_CTX_free(ctx); }
};
using KeyContext = std::unique_ptr<EVP_PKEY_CTX, KeyContextDeleter>;

// OpenSSL counts lengths in int.
int openSslLength(std::size_t size) {
    // Sizes above INT_MAX / 2 throw std::length_error instead of being narrowed into a wrong int.
    if (size > static_cast<std::size_t>(INT_MAX / 2)) {
        throw std::length_error("text too long to process");
    }
    return static_cast<int>(size);
}

const unsigned char* bytesOf(std::string_view text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

void require(bool ok, const char* what) {
    if (!ok) {
        throw std::runtime_error(what);
    }
}

CipherContext newCipherContext() {
    CipherContext ctx(EVP_CIPHER_CTX_new());
    require(ctx != nullptr, "cannot create a cipher context");
    return ctx;
}

// Number of '=' at the end of a Base64 text, after checking that it has the padded form:
// a multiple of four alphabet characters, at most two '=' and only at the end.
std::size_t checkedPadding(std::string_view text) {
    if (text.size() % 4 != 0) {
        throw std::invalid_argument("Base64 text has a length that is not a multiple of four");
    }
    // With no trailing '=' this is 0. A text of only '=' gives npos, which wraps to 0 on adding
    // one, so padding is the whole length. Example: "ab==" yields 2, while "====" yields 4 and is
    // refused below.
    const std::size_t padding = text.size() - (text.find_last_not_of('=') + 1);
    const std::string_view body = text.substr(0, text.size() - padding);
    // An '=' before the last non-'=' character stays in body and fails the alphabet check.
    if (padding > 2 || body.find_first_not_of(kBase64Alphabet) != std::string_view::npos) {
        throw std::invalid_argument("Base64 text holds a character outside its alphabet");
    }
    return padding;
}

}  // namespace

std::string encodeBase64(std::string_view text) {
    const int length = openSslLength(text.size());
    // Four characters for each started group of three bytes, plus one for the terminating NUL that
    // EVP_EncodeBlock writes; 5 bytes reserve 9 and keep 8.
    std::string encoded(4 * ((text.size() + 2) / 3) + 1, '\0');
    const int written =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()), bytesOf(text), length);
    encoded.resize(static_cast<std::size_t>(written));
    return encoded;
}

std::string decodeBase64(std::string_view text) {
    const std::size_t padding = checkedPadding(text);
    // The empty text passes the check with no padding and decodes to nothing.
    if (text.empty()) {
        return {};
    }
    // Three bytes per four characters, padding included: a four-character text ending in "=="
    // decodes to 3 bytes, of which the resize below keeps 1.
    std::string decoded(text.size() / 4 * 3, '\0');
    const int written = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(decoded.data()),
                                        bytesOf(text), openSslLength(text.size()));
    if (written < 0) {
        throw std::invalid_argument("Base64 text is malformed");
    }
    // The block decoder counts the padding as zero bytes.
    decoded.resize(static_cast<std::size_t>(written) - padding);
    return decoded;
}

std::string MD5(std::string_view text) {
    // EVP_MAX_MD_SIZE fits any digest; MD5 fills 16 bytes, which become 32 hex digits.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    require(EVP_Digest(text.data(), text.size(), digest, &size, EVP_md5(), nullptr) == 1,
            "MD5 digest failed");
    return Bin2HexExt(std::vector<std::uint8_t>(digest, digest + size), false, false);
}

AesScrambler::AesScrambler(std::string_view secret) {
    if (secret.empty()) {
        throw std::invalid_argument("the scrambling key is empty");
    }
    // HKDF with SHA-256 takes the secret as input key, no salt and the context string as info. Its
    // output must fill all 32 bytes of key_, and any failing step ends the chain and throws.
    KeyContext ctx(EVP_PKEY_CTX_new_id(EVP_PKEY_HKDF, nullptr));
    std::size_t keySize = sizeof key_;
    const bool derived =
        ctx != nullptr && EVP_PKEY_derive_init(ctx.get()) == 1 &&
        EVP_PKEY_CTX_set_hkdf_md(ctx.get(), EVP_sha256()) == 1 &&
        EVP_PKEY_CTX_set1_hkdf_key(ctx.get(), bytesOf(secret), openSslLength(secret.size())) == 1 &&
        EVP_PKEY_CTX_add1_hkdf_info(ctx.get(), bytesOf(kKeyContext),
                                    openSslLength(kKeyContext.size())) == 1 &&
        EVP_PKEY_derive(ctx.get(), key_, &keySize) == 1 && keySize == sizeof key_;
    require(derived, "cannot derive the scrambling key");
}

std::string AesScrambler::scramble(std::string_view plain) const {
    const int plainLength = openSslLength(plain.size());
    // Layout nonce | ciphertext | tag. GCM ciphertext is as long as the plain text, so a 5-byte
    // text seals to 33 bytes and comes out as the prefix plus 44 Base64 characters.
    std::string sealed(kNonceSize + plain.size() + kTagSize, '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(sealed.data());
    unsigned char* cipherText = nonce + kNonceSize;
    // A fresh nonce on each call is what makes two scrambles of one text differ.
    require(RAND_bytes(nonce, kNonceSize) == 1, "no random nonce available for scrambling");

    CipherContext ctx = newCipherContext();
    int written = 0;
    int finalWritten = 0;
    // The tag is read only after EncryptFinal and is placed right after the ciphertext, at offset
    // 12 plus the plain size.
    const bool ok =
        EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key_, nonce) == 1 &&
        EVP_EncryptUpdate(ctx.get(), cipherText, &written, bytesOf(plain), plainLength) == 1 &&
        EVP_EncryptFinal_ex(ctx.get(), cipherText + written, &finalWritten) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, cipherText + plain.size()) ==
            1;
    require(ok, "scrambling failed");
    return std::string(kScrambledPrefix) + encodeBase64(sealed);
}

std::string AesScrambler::unscramble(std::string_view scrambled) const {
    if (!scrambled.starts_with(kScrambledPrefix)) {
        throw std::runtime_error("scrambled text is not of the expected form");
    }
    std::string sealed;
    // Malformed Base64 is reported as std::runtime_error, the one type the header promises.
    try {
        sealed = decodeBase64(scrambled.substr(kScrambledPrefix.size()));
    } catch (const std::invalid_argument&) {
        throw std::runtime_error("scrambled text is not valid Base64");
    }
    // Under 28 bytes there is no room for nonce and tag; exactly 28 means an empty plain text.
    if (sealed.size() < kNonceSize + kTagSize) {
        throw std::runtime_error("scrambled text is too short");
    }
    auto* nonce = reinterpret_cast<unsigned char*>(sealed.data());
    unsigned char* cipherText = nonce + kNonceSize;
    const std::size_t cipherLength = sealed.size() - kNonceSize - kTagSize;
    unsigned char* tag = cipherText + cipherLength;

    std::string plain(cipherLength, '\0');
    auto* out = reinterpret_cast<unsigned char*>(plain.data());
    CipherContext ctx = newCipherContext();
    int written = 0;
    // The expected tag has to be set before DecryptFinal, which is where GCM compares it.
    require(EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key_, nonce) == 1 &&
                EVP_DecryptUpdate(ctx.get(), out, &written, cipherText,
                                  openSslLength(cipherLength)) == 1 &&
                EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag) == 1,
            "unscrambling failed");
    int finalWritten = 0;
    // A failed check throws, so text decrypted from an altered or foreign input is never returned.
    if (EVP_DecryptFinal_ex(ctx.get(), out + written, &finalWritten) != 1) {
        throw std::runtime_error("scrambled text was altered or made under another key");
    }
    return plain;
}

}  // namespace consumidor::platform::crypto
