/*
 * Keeps the cells of one typed column. append converts each value to the column's type, pushes it
 * onto the matching vector and pushes a bit onto the null bitmap. The value vector is created by
 * startValues only at the first non-null cell. value() rebuilds a Value from the stored form.
 * TextMatch compares a cell's text form with a search text, using a parsed key for integer,
 * boolean and float columns so that most rows need no text built.
 */
#include "db/ColumnStore.h"

#include <algorithm>
#include <limits>

#include "db/Text.h"
#include "db/ValueConversion.h"

namespace consumidor::db {

namespace {

std::int64_t microsOf(DateTime t) {
    return t.time_since_epoch().count();
}

DateTime dateTimeOfMicros(std::int64_t micros) {
    return DateTime{std::chrono::microseconds(micros)};
}

}  // namespace

void ColumnStore::reserve(std::size_t rows) {
    // Only the bitmap is reserved now. The count is kept so that startValues can size the value
    // vector if one is ever needed.
    expectedRows_ = rows;
    nulls_.reserve(rows);
}

void ColumnStore::shrinkToFit() {
    chars_.shrink_to_fit();
    ends_.shrink_to_fit();
    ints_.shrink_to_fit();
    floats_.shrink_to_fit();
    nulls_.shrink_to_fit();
}

// Boolean and DateTime fall into default because they share ints_ with Integer.
bool ColumnStore::holdsValues() const {
    switch (type_) {
        case FieldType::Text:
            return !ends_.empty();
        case FieldType::Float:
            return !floats_.empty();
        default:
            return !ints_.empty();
    }
}

void ColumnStore::startValues() {
    std::size_t rowsSoFar = rows();
    // Suppose there was no reserve and five null rows so far: room is 6 and the vector gets five
    // zero fillers, so the first value lands at row 5.
    std::size_t room = std::max(expectedRows_, rowsSoFar + 1);
    switch (type_) {
        case FieldType::Text:
            ends_.reserve(room);
            // Before the first text, nulls have added no characters, so the filler end offset 0
            // makes each earlier null row read as empty.
            ends_.resize(rowsSoFar, 0);
            break;
        case FieldType::Float:
            floats_.reserve(room);
            floats_.resize(rowsSoFar, 0);
            break;
        default:
            ints_.reserve(room);
            ints_.resize(rowsSoFar, 0);
    }
}

void ColumnStore::append(const Value& v, const std::string& fieldName) {
    if (db::isNull(v)) {
        appendNull();
        return;
    }
    if (type_ == FieldType::Text) {
        if (const auto* s = std::get_if<std::string>(&v)) {
            appendText(*s, fieldName);
        } else {
            // A non-text value is stored as its display form, so true is stored as "True".
            appendText(toText(v), fieldName);
        }
        return;
    }
    const auto* s = std::get_if<std::string>(&v);
    // In a non-text column, blank padding such as "   " becomes null instead of a conversion
    // error.
    if (s != nullptr && trimmed(*s).empty()) {
        appendNull();
        return;
    }
    appendConverted(v, fieldName);
}

void ColumnStore::appendConverted(const Value& v, const std::string& fieldName) {
    switch (type_) {
        case FieldType::Integer:
            appendInteger(integerFor(v, fieldName));
            break;
        case FieldType::Float:
            appendFloat(floatFor(v, fieldName));
            break;
        case FieldType::Boolean:
            appendInteger(booleanFor(v, fieldName) ? 1 : 0);
            break;
        case FieldType::DateTime:
            appendInteger(microsOf(dateTimeFor(v, fieldName)));
            break;
        case FieldType::Text:
            appendText(toText(v), fieldName);
            break;
    }
}

void ColumnStore::appendNull() {
    // The filler is written only once a value vector exists. Until then the bitmap alone records
    // the row. A text null repeats the last end offset and so takes up zero characters.
    if (holdsValues()) {
        switch (type_) {
            case FieldType::Text:
                ends_.push_back(ends_.back());
                break;
            case FieldType::Float:
                floats_.push_back(0);
                break;
            default:
                ints_.push_back(0);
        }
    }
    nulls_.push_back(true);
}

void ColumnStore::appendText(std::string_view text, const std::string& fieldName) {
    // The test is written as a subtraction so that it cannot overflow. With 4,294,967,000
    // characters held, a text of 400 gives 400 > 295 and throws, before the column is changed at
    // all.
    if (text.size() > std::numeric_limits<std::uint32_t>::max() - chars_.size()) {
        throw DataError("Field '" + fieldName + "': more text than one column can hold");
    }
    if (!holdsValues()) {
        startValues();
    }
    chars_.append(text);
    // Each row stores where its text ends. Its start is the previous row's end, or 0 for row 0.
    ends_.push_back(static_cast<std::uint32_t>(chars_.size()));
    nulls_.push_back(false);
}

void ColumnStore::appendInteger(std::int64_t i) {
    if (!holdsValues()) {
        startValues();
    }
    ints_.push_back(i);
    nulls_.push_back(false);
}

void ColumnStore::appendFloat(double d) {
    if (!holdsValues()) {
        startValues();
    }
    floats_.push_back(d);
    nulls_.push_back(false);
}

void ColumnStore::truncate(std::size_t rows) {
    // truncate only shrinks the column; a count at or above rows() leaves it as it is.
    if (rows >= this->rows()) {
        return;
    }
    nulls_.resize(rows);
    ends_.resize(std::min(ends_.size(), rows));
    // The characters are cut back to the end offset of the last kept row, or to none when no text
    // offsets remain.
    chars_.resize(ends_.empty() ? 0 : ends_.back());
    // min keeps an absent value vector absent; a vector that exists is as long as the bitmap.
    ints_.resize(std::min(ints_.size(), rows));
    floats_.resize(std::min(floats_.size(), rows));
}

Value ColumnStore::value(std::size_t row) const {
    if (isNull(row)) {
        return {};
    }
    switch (type_) {
        case FieldType::Text:
            return std::string(text(row));
        case FieldType::Integer:
            return ints_[row];
        case FieldType::Float:
            return floats_[row];
        case FieldType::Boolean:
            return ints_[row] != 0;
        case FieldType::DateTime:
            return dateTimeOfMicros(ints_[row]);
    }
    return {};
}

TextMatch::TextMatch(const ColumnStore& column, std::string_view text)
    : column_(&column), text_(text) {
    switch (column.type()) {
        case FieldType::Integer:
            // A key is set only when the text is the canonical decimal form. "042" or " 42" parse
            // to 42 but fail the comparison, so they find no row.
            if (auto i = parseInteger(text); i && std::to_string(*i) == text) {
                hasKey_ = true;
                key_ = *i;
            }
            break;
        case FieldType::Boolean:
            // Only the exact texts "True" and "False" get a key; any other text matches no
            // non-null cell.
            hasKey_ = text == "True" || text == "False";
            key_ = text == "True" ? 1 : 0;
            break;
        case FieldType::Float:
            // parseFloat is lenient, but matchesStoredKey also compares the full text form. The
            // numeric test is a cheap first check that lets most rows skip building text.
            if (auto d = parseFloat(text)) {
                hasFloat_ = true;
                float_ = *d;
            }
            break;
        default:
            break;
    }
}

bool TextMatch::operator()(std::size_t row) const {
    if (column_->type() == FieldType::Text) {
        // A null text cell reads as empty, so an empty search matches null cells and empty cells
        // alike.
        return column_->text(row) == text_;
    }
    if (column_->isNull(row)) {
        // In other column types a null matches only the empty text, the text form toText gives
        // null.
        return text_.empty();
    }
    return matchesStoredKey(row);
}

bool TextMatch::matchesStoredKey(std::size_t row) const {
    switch (column_->type()) {
        case FieldType::Integer:
        case FieldType::Boolean:
            return hasKey_ && column_->integer(row) == key_;
        case FieldType::Float:
            // Equal numbers may still differ in text (0 and -0); the text decides.
            return hasFloat_ && column_->floating(row) == float_ && column_->textForm(row) == text_;
        default:
            // DateTime columns build the text form of every row they test.
            return column_->textForm(row) == text_;
    }
}

}  // namespace consumidor::db
