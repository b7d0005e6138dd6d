#pragma once
// The data layer reads into and binds the core's values and datasets; its adapters name
// them as their own.

#include "core/DataSet.h"
#include "core/TextCompare.h"
#include "core/Value.h"
#include "core/ValueConversion.h"

namespace consumidor::db {

using core::booleanFor;
using core::booleanFromText;
using core::DataError;
using core::DataSet;
using core::DateTime;
using core::dateTimeFor;
using core::dateTimeFromText;
using core::equalsIgnoringCase;
using core::Field;
using core::FieldDef;
using core::FieldType;
using core::floatFor;
using core::floatFromText;
using core::integerFor;
using core::integerFromText;
using core::isNull;
using core::isoText;
using core::parseDateTime;
using core::toText;
using core::trimmed;
using core::Value;

}  // namespace consumidor::db
