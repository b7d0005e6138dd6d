/*
 * Converts between the till's field values and JSON members. rowToJson writes a dataset's current
 * row as one JSON object keyed by field name. valueForColumn turns a server's member into the
 * value a column of a given type takes, accepting only compatible JSON kinds and throwing
 * std::invalid_argument otherwise.
 */
#include "platform/central/RowJson.h"

#include <stdexcept>

namespace consumidor::platform::central {

namespace {

nlohmann::json valueToJson(const core::Value& value) {
    return std::visit(
        [](const auto& v) -> nlohmann::json {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                // An empty value becomes JSON null, and DateTime values become ISO text, since
                // JSON has no date kind.
                return nullptr;
            } else if constexpr (std::is_same_v<T, core::DateTime>) {
                return core::isoText(v);
            } else {
                return v;
            }
        },
        value);
}

}  // namespace

nlohmann::json rowToJson(const core::DataSet& row) {
    nlohmann::json object = nlohmann::json::object();
    for (const core::FieldDef& def : row.fields()) {
        // Only the dataset's current row is read, so the caller positions the dataset first.
        object[def.name] = valueToJson(row.fieldByName(def.name).value());
    }
    return object;
}

core::Value valueForColumn(const nlohmann::json& member, core::FieldType type) {
    if (member.is_null()) {
        // Null is accepted for every column type and stores an empty value.
        return std::monostate{};
    }
    switch (type) {
        case core::FieldType::Text:
            if (member.is_string()) {
                return member.get<std::string>();
            }
            if (member.is_number()) {
                // Numbers are stored as their JSON text, so 42 becomes "42" and 1.5 becomes "1.5".
                return member.dump();  // a server that keeps a code as a number
            }
            break;
        case core::FieldType::Integer:
            if (member.is_number_integer()) {
                return member.get<std::int64_t>();
            }
            // A float is accepted only when it has no fraction. For 3.0 the truncated 3 compares
            // equal and is stored; for 3.5 the comparison 3.0 != 3.5 fails and the call throws.
            if (member.is_number_float() &&
                member.get<double>() == static_cast<double>(member.get<std::int64_t>())) {
                return member.get<std::int64_t>();
            }
            break;
        case core::FieldType::Float:
            if (member.is_number()) {
                return member.get<double>();
            }
            break;
        case core::FieldType::Boolean:
            if (member.is_boolean()) {
                return member.get<bool>();
            }
            break;
        case core::FieldType::DateTime:
            if (member.is_string()) {
                try {
                    return core::parseDateTime(member.get<std::string>());
                } catch (const core::DataError& e) {
                    // A date parse error is rethrown as std::invalid_argument, so a caller needs
                    // to catch only one exception type from this function.
                    throw std::invalid_argument(e.what());
                }
            }
            break;
    }
    throw std::invalid_argument("value of the wrong kind: " + member.dump());
}

}  // namespace consumidor::platform::central
