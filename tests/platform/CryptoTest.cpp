/*
 * Tests the crypto helpers against fixed expectations: Base64 encoding with strict decoding, MD5
 * as a lowercase hexadecimal digest, and AesScrambler. The scrambler's output is expected to be
 * "v1:" followed by the Base64 of the sealed bytes. The scrambler tests decode that payload, flip
 * single bytes and re-encode it, to show that any change is rejected. They also check that
 * rejection messages never contain the key text.
 */
#include "platform/crypto/Crypto.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace consumidor::platform::crypto {
namespace {

TEST(Base64Test, MatchesTheStandardVectorsBothWays) {
    const struct {
        std::string_view plain;
        std::string_view encoded;
    } vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"vuravod:vuravod", "dnVyYXZvZDp2dXJhdm9k"},
    };
    for (const auto& v : vectors) {
        EXPECT_EQ(encodeBase64(v.plain), v.encoded);
        EXPECT_EQ(decodeBase64(v.encoded), v.plain);
    }
}

TEST(Base64Test, RoundTripsBinaryBytes) {
    std::string bytes;
    for (int i = 0; i < 256; ++i) {
        bytes.push_back(static_cast<char>(i));
    }
    // Lengths 0 to 3 cover every remainder of length mod 3, so every padding case. 255 (255 mod 3
    // = 0) and 256 (256 mod 3 = 1) repeat those cases over the whole byte range.
    for (std::size_t length : {0u, 1u, 2u, 3u, 255u, 256u}) {
        const std::string part = bytes.substr(0, length);
        EXPECT_EQ(decodeBase64(encodeBase64(part)), part) << length;
    }
}

TEST(Base64Test, RejectsMalformedText) {
    for (const std::string_view bad :
         {"Zg=", "Zg", "Z===", "====", "Zm9v====", "Zm=v", "Zm9v\n", " Zm9v", "Zm9!", "Zm-_"}) {
        EXPECT_THROW(decodeBase64(bad), std::invalid_argument) << bad;
    }
}

TEST(MD5Test, MatchesKnownDigests) {
    const struct {
        std::string_view text;
        std::string_view digest;
    } vectors[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
    };
    for (const auto& v : vectors) {
        EXPECT_EQ(MD5(v.text), v.digest) << v.text;
    }
}

class ScramblerTest : public ::testing::Test {
protected:
    // The scrambled text with one byte of its decoded form flipped, re-encoded.
    static std::string tampered(const std::string& scrambled, std::size_t position) {
        // substr(3) drops the "v1:" prefix; at() throws instead of writing past the end if
        // position exceeds the decoded length.
        std::string sealed = decodeBase64(scrambled.substr(3));
        // XOR with 0x01 flips the lowest bit, so the byte always differs from its old value.
        sealed.at(position) = static_cast<char>(sealed.at(position) ^ 0x01);
        return "v1:" + encodeBase64(sealed);
    }

    static constexpr std::string_view kSecret = "segredo-do-terminal";
    AesScrambler scrambler_{kSecret};
};

TEST_F(ScramblerTest, RoundTripsTexts) {
    for (const std::string_view plain :
         {std::string_view(""), std::string_view("1234"), std::string_view("Senha com ação"),
          std::string_view("\0binário\xff", 10)}) {
        const std::string scrambled = scrambler_.scramble(plain);
        EXPECT_TRUE(scrambled.starts_with("v1:")) << scrambled;
        EXPECT_EQ(scrambler_.unscramble(scrambled), plain);
    }
    // 100000 bytes checks that input is not limited to short texts.
    const std::string longText(100000, 'x');
    EXPECT_EQ(scrambler_.unscramble(scrambler_.scramble(longText)), longText);
}

TEST_F(ScramblerTest, UsesAFreshNonceEachTime) {
    // The same plaintext scrambled twice must give different outputs, and each must still decode.
    const std::string first = scrambler_.scramble("1234");
    const std::string second = scrambler_.scramble("1234");
    EXPECT_NE(first, second);
    EXPECT_EQ(scrambler_.unscramble(first), "1234");
    EXPECT_EQ(scrambler_.unscramble(second), "1234");
}

TEST_F(ScramblerTest, DetectsAlteredNonceCipherTextAndTag) {
    const std::string scrambled = scrambler_.scramble("1234");
    // Expected decoded size for the four-byte "1234": a 12-byte nonce, 4 bytes of ciphertext and a
    // 16-byte tag. Positions 0, 12 and 31 therefore land in the nonce, the ciphertext and the tag.
    const std::size_t sealedSize = 12 + 4 + 16;
    for (const std::size_t position : {std::size_t{0}, std::size_t{12}, sealedSize - 1}) {
        EXPECT_THROW(scrambler_.unscramble(tampered(scrambled, position)), std::runtime_error)
            << position;
    }
}

TEST_F(ScramblerTest, RefusesTextOfAnotherKey) {
    const AesScrambler other("outro-segredo");
    EXPECT_THROW(other.unscramble(scrambler_.scramble("1234")), std::runtime_error);
    // A separate scrambler built from the same secret opens the text, so the result depends on the
    // secret and not on the instance.
    EXPECT_EQ(AesScrambler(kSecret).unscramble(scrambler_.scramble("1234")), "1234");
}

TEST_F(ScramblerTest, RefusesGarbageWithoutNamingTheSecret) {
    // 27 bytes is one fewer than the 12-byte nonce plus the 16-byte tag.
    const std::string tooShort = "v1:" + encodeBase64(std::string(27, 'a'));
    for (const std::string_view garbage :
         {std::string_view(""), std::string_view("v1"), std::string_view("1234"),
          std::string_view("v2:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"),
          std::string_view("v1:!!!!"), std::string_view("v1:Zg="), std::string_view(tooShort)}) {
        try {
            scrambler_.unscramble(garbage);
            ADD_FAILURE() << "accepted " << garbage;
        } catch (const std::runtime_error& e) {
            // The message may say anything except the secret text itself.
            EXPECT_EQ(std::string(e.what()).find(kSecret), std::string::npos);
        }
    }
}

TEST(ScramblerKeyTest, RefusesAnEmptySecret) {
    EXPECT_THROW(AesScrambler(""), std::invalid_argument);
}

}  // namespace
}  // namespace consumidor::platform::crypto
