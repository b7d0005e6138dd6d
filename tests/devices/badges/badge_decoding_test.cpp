// The second badge decoding and its key file.

#include "devices/BadgeDecoding.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "support/TempDir.h"

namespace consumidor::devices {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

// Key text in the form parseBadgeDecodingKey accepts: a line starting with # is skipped, then
// PERMUTACAO and CHAVE entries. The malformed cases further down show which permutations are
// refused: nineteen digits, a last pair repeated, and a pair of 10.
constexpr const char* kKeyText =
    "# chave do cliente\n"
    "PERMUTACAO=03070105090002080604\n"
    "CHAVE=31415926535897\n";

// Parses the shared text again on each call, so every test uses the same key without sharing any
// state.
BadgeDecodingKey siteKey() {
    return parseBadgeDecodingKey(kKeyText);
}

// With the identity permutation and an all-zero key the twelve digits that come out are not the
// input, so decoding does more than reorder and add the key.
TEST(BadgeDecodingTest, DecodesFourteenDigitsIntoTwelve) {
    EXPECT_EQ(decodeBadge(parseBadgeDecodingKey("PERMUTACAO=00010203040506070809\n"
                                                "CHAVE=00000000000000\n"),
                          "12345678901234"),
              "939597991939");
    EXPECT_EQ(decodeBadge(siteKey(), "12345678901234"), "444251213197");
    // The key entries 31,41,5,9,26,5,35,8,97,9,3,2,38,4 count for their last digits
    // 1,1,5,9,6,5,5,8,7,9,3,2,8,4.
    EXPECT_EQ(decodeBadge(parseBadgeDecodingKey("PERMUTACAO=03070105090002080604\n"
                                                "CHAVE=31,41,5,9,26,5,35,8,97,9,3,2,38,4\n"),
                          "98765432109876"),
              "143315151275")
        << "key texts of several digits give their last digit";
}

// Index 9 is the tenth digit; the loop sets it to each value from 0 to 9 and also appends a digit
// and a non-digit after the fourteenth, and the code must not change.
TEST(BadgeDecodingTest, DigitTenAndWhatFollowsTheFourteenthHaveNoInfluence) {
    const std::string code = decodeBadge(siteKey(), "12345678901234");
    for (char d = '0'; d <= '9'; ++d) {
        std::string badge = "12345678901234";
        badge[9] = d;
        EXPECT_EQ(decodeBadge(siteKey(), badge), code) << badge;
        EXPECT_EQ(decodeBadge(siteKey(), "12345678901234" + std::string(1, d) + "X"), code);
    }
    EXPECT_EQ(decodeBadge(siteKey(), "12345678901234"), code) << "deterministic";
}

// For every first digit, the code from character two onward matches the reference. The set must
// hold more than one code, so only the first output character depends on the dropped digit.
TEST(BadgeDecodingTest, DigitOneIsDroppedButSteersDigitTwo) {
    std::set<std::string> codes;
    for (char d = '0'; d <= '9'; ++d) {
        const std::string code = decodeBadge(siteKey(), std::string(1, d) + "2345678901234");
        EXPECT_EQ(code.substr(1), decodeBadge(siteKey(), "12345678901234").substr(1));
        codes.insert(code);
    }
    EXPECT_GT(codes.size(), 1u);
}

// Refused cases: empty, thirteen digits, thirteen digits followed by a letter, a space among the
// digits, and digits from another script. All must throw std::invalid_argument.
TEST(BadgeDecodingTest, ABadgeWithoutFourteenLeadingDigitsFails) {
    for (const std::string badge :
         {"", "1234567890123", "1234567890123X", "12345 678901234", "١٢٣٤٥٦٧٨٩٠١٢٣٤"}) {
        EXPECT_THROW(decodeBadge(siteKey(), badge), std::invalid_argument) << badge;
    }
}

// Each error message is checked for the leading digits of the test key's permutation and key.
// Besides bad lengths and values, a missing PERMUTACAO, a missing CHAVE and an unknown extra entry
// are refused.
TEST(BadgeDecodingKeyTest, MalformedKeysAreRefusedWithoutQuotingThem) {
    for (const std::string text :
         {"PERMUTACAO=0001020304050607080\nCHAVE=31415926535897",
          "PERMUTACAO=00010203040506070808\nCHAVE=31415926535897",
          "PERMUTACAO=00010203040506070810\nCHAVE=31415926535897",
          "PERMUTACAO=03070105090002080604\nCHAVE=3141592653589",
          "PERMUTACAO=03070105090002080604\nCHAVE=3,1,4,1,5,9,2,6,5,3,5,8,9,",
          "PERMUTACAO=03070105090002080604\nCHAVE=3,1,4,1,5,9,2,6,5,3,5,8,9,7,1",
          "PERMUTACAO=03070105090002080604\nCHAVE=3,1,4,1,5,9,2,6,5,3,5,8,9,-7",
          "PERMUTACAO=03070105090002080604", "CHAVE=31415926535897",
          "PERMUTACAO=03070105090002080604\nCHAVE=31415926535897\nSEGREDO=1"}) {
        try {
            parseBadgeDecodingKey(text);
            ADD_FAILURE() << "accepted: " << text;
        } catch (const std::runtime_error& e) {
            EXPECT_THAT(e.what(), Not(HasSubstr("0307")));
            EXPECT_THAT(e.what(), Not(HasSubstr("3141")));
        }
    }
}

// A key file is loaded only if it exists, is not a directory and gives no group access. A refusal
// names the chmod 600 remedy.
TEST(BadgeDecodingKeyTest, TheKeyFileMustBeTheOwnersAlone) {
    test::TempDir dir;
    const fs::path file = dir.path() / kBadgeKeyFileName;
    EXPECT_THROW(loadBadgeDecodingKey(file), std::runtime_error) << "missing";
    std::ofstream(file) << kKeyText;
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    try {
        loadBadgeDecodingKey(file);
        ADD_FAILURE() << "a key the group can read was used";
    } catch (const std::runtime_error& e) {
        EXPECT_THAT(e.what(), HasSubstr("chmod 600"));
    }
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    // Once the file is owner-only, the loaded key gives the same code as siteKey for the same
    // badge.
    EXPECT_EQ(decodeBadge(loadBadgeDecodingKey(file), "12345678901234"), "444251213197");
    EXPECT_THROW(loadBadgeDecodingKey(dir.path()), std::runtime_error) << "a directory";
}

}  // namespace
}  // namespace consumidor::devices
