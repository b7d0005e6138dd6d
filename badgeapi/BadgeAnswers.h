#pragma once
// What the badge services' answers say, read from their text alone: the badge lookup
// service's status and JSON fields, and the HR badge service's registration number.

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

#include "platform/Xml.h"

namespace consumidor::badgeapi {

// The badge lookup service's verdict on a code, as its answer's "response_code" states it.
enum class LookupStatus {
    Found,         // 200
    UnknownBadge,  // 400
    Failed,        // anything else, an empty answer after a transport failure too
};
LookupStatus lookupStatus(std::string_view resposta);

// The answer as JSON; a value that is not an object when the answer is not a JSON object.
nlohmann::json lookupAnswer(std::string_view resposta);

// A field of the answer: texts as sent; numbers and other values as their JSON text (1 for
// the person type 1); empty when the answer lacks it or it is null.
std::string campoJSON(const nlohmann::json& resposta, const std::string& campo);

// The part of the HR service's answer that holds its XML document: the answer without
// brackets, after its first comma (all of it when it has none).
std::string seniorAnswerXml(std::string resposta);

// The registration number of the HR service's XML document: the text of its NumCad as valid
// UTF-8 (empty without one); nothing when the document has no crachaInfo. Throws std::runtime_error
// when the text is not a well-formed document.
std::optional<std::string> seniorMatricula(const platform::Xml& xml, std::string_view texto);

}  // namespace consumidor::badgeapi
