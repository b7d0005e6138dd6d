#pragma once
// Consumer rows as the central protocol carries them: one JSON object per row, its members
// named after the columns. Texts are strings, numbers numbers, flags booleans, date-times ISO
// strings ("yyyy-mm-dd hh:mm:ss"), nulls null.

#include <nlohmann/json.hpp>

#include "core/DataSet.h"

namespace consumidor::platform::central {

// The current row of a dataset.
nlohmann::json rowToJson(const core::DataSet& row);

// A member's value for a column of the given type; throws std::invalid_argument when the
// member cannot be that type (a text for a number, an object anywhere).
core::Value valueForColumn(const nlohmann::json& member, core::FieldType type);

}  // namespace consumidor::platform::central
