#pragma once
// The message catalogue: every text the form shows the operator, and the words it compares
// mode arguments with, by key.

#include <string>
#include <string_view>
#include <vector>

namespace consumidor::form {

// Card-support address used when the configuration names none.
inline constexpr std::string_view kDefaultSupportEmail = "suporte.cartao@example.com";

class TMessages {
public:
    // supportEmail ends the texts that tell the operator where card holders get support.
    explicit TMessages(std::string_view supportEmail = kDefaultSupportEmail);

    // The text of the first line whose key equals key without regard to letter case; line
    // breaks come as "\n". An unknown key comes back as itself, so a missing text shows up
    // on the screen instead of an empty notice.
    std::string Msg(std::string_view key) const;

    std::size_t size() const { return lines_.size(); }

private:
    struct Line {
        std::string key;
        std::string text;
    };
    std::vector<Line> lines_;
};

}  // namespace consumidor::form
