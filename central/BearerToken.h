#pragma once
// The bearer token every request must carry, compared in constant time so that the time a
// refusal takes tells nothing about how much of a guess was right.

#include <string>
#include <string_view>

namespace consumidor::central {

class BearerToken {
public:
    explicit BearerToken(std::string_view token);
    // True when the Authorization header's value is "Bearer " followed by the token.
    bool admits(std::string_view authorization) const;

private:
    unsigned char digest_[32];
};

}  // namespace consumidor::central
