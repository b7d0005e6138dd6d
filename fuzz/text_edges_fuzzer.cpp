// Texts entering the module (typed codes, badges read by a keyboard wedge, the host's
// arguments and client list) are made valid UTF-8 and trimmed before anything is looked up.
// Repairing leaves valid text as it is and always gives valid text; trimming and padding to a
// width never cut a character in two.

#include "core/Text.h"
#include "fuzz/FuzzCheck.h"

using namespace consumidor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::asText(data, size);

    const std::string repaired = core::repairedUtf8(text);
    fuzz::require(core::validUtf8(repaired), "repaired text is valid UTF-8");
    if (core::validUtf8(text)) {
        fuzz::require(repaired == text, "valid text is left as it is");
    }

    const std::string trimmed = core::AllTrim(repaired);
    fuzz::require(core::validUtf8(trimmed), "trimmed text is valid UTF-8");
    fuzz::require(repaired.find(trimmed) != std::string::npos, "trimming only removes");

    const int width = size == 0 ? 0 : data[0] % 40;
    const std::string padded = core::Ajusta(repaired, width);
    fuzz::require(core::validUtf8(padded), "padded text is valid UTF-8");
    fuzz::require(core::characterCount(padded) == static_cast<std::size_t>(width),
                  "padded to the width in characters");
    return 0;
}
