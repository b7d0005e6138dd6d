// The central server reads the Authorization header of every request before anything else.
// Whatever the configured token and the header sent, the request is admitted exactly when the
// header is "Bearer " followed by that token.
//
// Input: the token, a zero byte, then the header's value.

#include "central/BearerToken.h"
#include "fuzz/FuzzCheck.h"

using namespace consumidor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz::asText(data, size);
    const std::size_t zero = input.find('\0');
    if (zero == std::string_view::npos) {
        return 0;
    }
    const std::string_view token = input.substr(0, zero);
    const std::string_view authorization = input.substr(zero + 1);
    const central::BearerToken bearer(token);
    fuzz::require(bearer.admits(authorization) == (authorization == "Bearer " + std::string(token)),
                  "admitted exactly with the token");
    fuzz::require(bearer.admits("Bearer " + std::string(token)), "the token admits");
    return 0;
}
