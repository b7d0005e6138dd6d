// The badge lookup service's answer is whatever came back over the network. Whatever its text,
// reading it never throws; a success names its holder only through a JSON object; a field
// read from it is the value as sent (a text as it stands, any other value as JSON text that
// reads back to the same value), and every text that goes on into the consumer lookups is
// valid UTF-8.

#include <array>

#include "badgeapi/BadgeAnswers.h"
#include "core/Text.h"
#include "fuzz/FuzzCheck.h"

using namespace consumidor;
using badgeapi::campoJSON;

namespace {

using fuzz::require;

// The fields the module reads, and one an answer never has.
constexpr std::array<const char*, 6> kFields = {"empresa",      "matricula",  "nome",
                                                "numeroFisico", "tipoPessoa", "ausente"};

void requireFieldAsSent(const nlohmann::json& answer, const std::string& name) {
    const std::string value = campoJSON(answer, name);
    require(core::validUtf8(value), "a field is valid UTF-8");
    const auto field = answer.find(name);
    if (field == answer.end() || field->is_null()) {
        require(value.empty(), "a field the answer lacks is empty");
    } else if (field->is_string()) {
        require(value == field->get<std::string>(), "a text field as sent");
    } else {
        require(nlohmann::json::parse(value, nullptr, false) == *field,
                "a value's JSON text reads back to the value");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view resposta = fuzz::asText(data, size);
    const badgeapi::LookupStatus status = badgeapi::lookupStatus(resposta);
    if (status != badgeapi::LookupStatus::Found) {
        require(resposta.find("\"response_code\":200") == std::string_view::npos,
                "an answer stating 200 is a success");
        return 0;
    }
    const nlohmann::json answer = badgeapi::lookupAnswer(resposta);
    if (!answer.is_object()) {
        for (const char* name : kFields) {
            require(campoJSON(answer, name).empty(), "no field outside a JSON object");
        }
        return 0;
    }
    for (const char* name : kFields) {
        requireFieldAsSent(answer, name);
    }
    for (const auto& [name, value] : answer.items()) {
        requireFieldAsSent(answer, name);
    }
    return 0;
}
