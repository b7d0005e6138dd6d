/*
 * Field reads one column of its dataset's current row: every accessor asks ds_ for the value at
 * index_ and converts it. Null converts to the type's empty value (0, 0.0, false, an empty
 * DateTime). Other values go through the ValueConversion helpers, which are given the field's
 * name.
 */
#include <cmath>

#include "core/DataSet.h"
#include "core/ValueConversion.h"

namespace consumidor::core {

const FieldDef& Field::def() const {
    // requireFieldIndex is called before defs_ is indexed with index_.
    ds_->requireFieldIndex(index_);
    return ds_->defs_[static_cast<std::size_t>(index_)];
}

bool Field::isNull() const {
    return ds_->currentIsNull(index_);
}

Value Field::value() const {
    return ds_->currentValue(index_);
}

std::string Field::asString() const {
    return toText(value());
}

std::int64_t Field::asInteger() const {
    Value v = value();
    if (const auto* d = std::get_if<double>(&v)) {
        return std::llround(*d);  // a number reads rounded, as a dataset field's AsInteger does
    }
    // A null value is turned away before integerFor, which would otherwise be handed a monostate.
    return core::isNull(v) ? 0 : integerFor(v, name());
}

double Field::asFloat() const {
    Value v = value();
    return core::isNull(v) ? 0.0 : floatFor(v, name());
}

bool Field::asBoolean() const {
    Value v = value();
    // Text is read by parseBoolean, and text it cannot read counts as false instead of going to
    // booleanFor.
    if (const auto* s = std::get_if<std::string>(&v)) {
        return parseBoolean(*s).value_or(false);
    }
    return core::isNull(v) ? false : booleanFor(v, name());
}

DateTime Field::asDateTime() const {
    Value v = value();
    return core::isNull(v) ? DateTime{} : dateTimeFor(v, name());
}

}  // namespace consumidor::core
