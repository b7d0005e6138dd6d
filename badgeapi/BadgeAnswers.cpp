#include "badgeapi/BadgeAnswers.h"

#include <algorithm>

#include "core/Text.h"

namespace consumidor::badgeapi {

LookupStatus lookupStatus(std::string_view resposta) {
    if (resposta.find("\"response_code\":200") != std::string_view::npos) {
        return LookupStatus::Found;
    }
    if (resposta.find("\"response_code\":400") != std::string_view::npos) {
        return LookupStatus::UnknownBadge;
    }
    return LookupStatus::Failed;
}

nlohmann::json lookupAnswer(std::string_view resposta) {
    return nlohmann::json::parse(resposta, nullptr, false);
}

std::string campoJSON(const nlohmann::json& resposta, const std::string& campo) {
    if (!resposta.is_object()) {
        return {};
    }
    const auto field = resposta.find(campo);
    if (field == resposta.end() || field->is_null()) {
        return {};
    }
    return field->is_string() ? field->get<std::string>() : field->dump();
}

std::string seniorAnswerXml(std::string resposta) {
    std::erase(resposta, '[');
    std::erase(resposta, ']');
    const std::size_t comma = resposta.find(',');
    return comma == std::string::npos ? resposta : resposta.substr(comma + 1);
}

std::optional<std::string> seniorMatricula(const platform::Xml& xml, std::string_view texto) {
    const auto documento = xml.read(texto);
    if (!documento || documento->child("crachaInfo") == nullptr) {
        return std::nullopt;
    }
    // The number goes on into the consumer lookups and the log: the XML parser does not check
    // the encoding, so bytes that are not UTF-8 are replaced as at every other edge.
    const platform::XmlElement* numCad = documento->child("NumCad");
    return numCad != nullptr ? core::repairedUtf8(numCad->text) : std::string();
}

}  // namespace consumidor::badgeapi
