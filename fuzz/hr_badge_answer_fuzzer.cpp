// The HR badge service's answer is a JSON-like envelope whose XML document follows the first
// comma once brackets are dropped. Whatever came back: the cut leaves no bracket and only
// removes text; reading the document either refuses it with std::runtime_error or gives the
// NumCad text, as valid UTF-8, of a document that has a crachaInfo; and a badge or registration
// number (printable characters, markup ones included) written by the adapter reads back unchanged.

#include <algorithm>
#include <stdexcept>

#include "badgeapi/BadgeAnswers.h"
#include "core/Text.h"
#include "fuzz/FuzzCheck.h"
#include "platform/xml/PugiXml.h"

using namespace consumidor;

namespace {

using fuzz::require;

bool withoutBrackets(std::string_view text) {
    return text.find_first_of("[]") == std::string_view::npos;
}

// Whether `part` is what is left of `whole` once some of its characters are removed.
bool isSubsequence(std::string_view part, std::string_view whole) {
    std::size_t at = 0;
    for (const char c : whole) {
        if (at < part.size() && part[at] == c) {
            ++at;
        }
    }
    return at == part.size();
}

void requireCut(const std::string& resposta, const std::string& xml) {
    require(withoutBrackets(xml), "the cut leaves no bracket");
    require(isSubsequence(xml, resposta), "the cut only removes");
    std::string bare = resposta;
    std::erase(bare, '[');
    std::erase(bare, ']');
    require(bare.ends_with(xml), "the cut keeps the answer's end");
    const std::size_t comma = bare.find(',');
    require(comma == std::string::npos || bare.size() - comma - 1 == xml.size(),
            "the cut starts after the first comma");
}

void requireMatricula(const platform::Xml& xml, const std::string& texto) {
    std::optional<std::string> matricula;
    try {
        matricula = badgeapi::seniorMatricula(xml, texto);
    } catch (const std::runtime_error&) {
        return;
    }
    if (matricula) {
        require(core::validUtf8(*matricula), "the number is valid UTF-8");
    }
    if (matricula && !matricula->empty()) {
        require(texto.find("crachaInfo") != std::string::npos, "a number needs a crachaInfo");
        require(texto.find("NumCad") != std::string::npos, "a number comes from NumCad");
    }
}

bool printableNumber(std::string_view text) {
    const bool printable =
        std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
    return printable && text.find_first_not_of(' ') != std::string_view::npos;
}

// The adapter's own document round trip: the number as text of NumCad beside a crachaInfo.
void requireRoundTrip(const platform::Xml& xml, const std::string& number) {
    if (!printableNumber(number)) {
        return;
    }
    const platform::XmlElement root{
        .name = "root", .children = {{.name = "crachaInfo"}, {.name = "NumCad", .text = number}}};
    const std::optional<std::string> read = badgeapi::seniorMatricula(xml, xml.write(root));
    require(read.has_value(), "a written document has its crachaInfo");
    require(*read == number, "a written number reads back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const platform::xml::PugiXml xml;
    const std::string resposta(fuzz::asText(data, size));
    const std::string texto = badgeapi::seniorAnswerXml(resposta);
    requireCut(resposta, texto);
    requireMatricula(xml, texto);
    requireRoundTrip(xml, resposta);
    return 0;
}
