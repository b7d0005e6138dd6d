// Codes and passwords are kept scrambled in the central database, where anyone with write
// access to it can alter them. Unscrambling any text either gives the text scrambled or
// throws std::runtime_error; Base64 either decodes or throws std::invalid_argument; and what
// is scrambled or encoded comes back unchanged.

#include <stdexcept>

#include "fuzz/FuzzCheck.h"
#include "platform/crypto/Crypto.h"

using namespace consumidor;
namespace crypto = consumidor::platform::crypto;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const crypto::AesScrambler scrambler("fuzz secret");
    const std::string_view text = fuzz::asText(data, size);

    try {
        scrambler.unscramble(text);
    } catch (const std::runtime_error&) {
    }
    try {
        const std::string bytes = crypto::decodeBase64(text);
        fuzz::require(crypto::decodeBase64(crypto::encodeBase64(bytes)) == bytes,
                      "decoded bytes encode and decode to themselves");
    } catch (const std::invalid_argument&) {
    }

    fuzz::require(crypto::decodeBase64(crypto::encodeBase64(text)) == text, "Base64 round trip");
    fuzz::require(scrambler.unscramble(scrambler.scramble(text)) == text, "scrambling round trip");
    return 0;
}
