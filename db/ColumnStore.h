#pragma once
// The cells of one dataset column. Texts share one character arena with a 32-bit end offset
// per row; integers, booleans and date-times (microseconds since the epoch) share one 64-bit
// vector; floating point has its own; a bitmap marks nulls. A null text occupies no
// characters, so its cell reads as the empty text. A column that has held only nulls so far
// keeps nothing but its bitmap: wide consumer rows have many columns that are always null.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "db/DataSet.h"
#include "db/Value.h"

namespace consumidor::db {

class ColumnStore {
public:
    explicit ColumnStore(FieldType type) : type_(type) {}

    FieldType type() const { return type_; }
    std::size_t rows() const { return nulls_.size(); }
    void reserve(std::size_t rows);
    // Gives back the room that growing left unused, once the rows are all loaded.
    void shrinkToFit();

    // Appends a value converted to the column's type; throws DataError naming the field when
    // it cannot be converted. Empty text stores null in a non-text column.
    void append(const Value& v, const std::string& fieldName);
    // Drops the rows from `rows` on, undoing a partly appended row.
    void truncate(std::size_t rows);

    bool isNull(std::size_t row) const { return nulls_[row]; }
    // The characters of a text cell; empty for null.
    std::string_view text(std::size_t row) const {
        if (ends_.empty()) {
            return {};
        }
        std::uint32_t begin = row == 0 ? 0 : ends_[row - 1];
        return std::string_view(chars_).substr(begin, ends_[row] - begin);
    }
    std::int64_t integer(std::size_t row) const { return ints_[row]; }
    double floating(std::size_t row) const { return floats_[row]; }

    Value value(std::size_t row) const;
    std::string textForm(std::size_t row) const { return toText(value(row)); }

private:
    bool holdsValues() const;
    // Gives the column its value vector, with a filler for each null row so far.
    void startValues();
    void appendNull();
    void appendText(std::string_view text, const std::string& fieldName);
    void appendInteger(std::int64_t i);
    void appendFloat(double d);
    void appendConverted(const Value& v, const std::string& fieldName);

    FieldType type_;
    std::string chars_;
    std::vector<std::uint32_t> ends_;
    std::vector<std::int64_t> ints_;
    std::vector<double> floats_;
    std::vector<bool> nulls_;
    std::size_t expectedRows_ = 0;
};

// Whether a cell's text form equals one text exactly, without building the text of every
// cell for the common column types: the tight loop behind Locate and the filter.
class TextMatch {
public:
    TextMatch(const ColumnStore& column, std::string_view text);
    bool operator()(std::size_t row) const;

private:
    bool matchesStoredKey(std::size_t row) const;

    const ColumnStore* column_;
    std::string_view text_;
    bool hasKey_ = false;  // the text is the exact form of some integer or boolean key_
    std::int64_t key_ = 0;
    bool hasFloat_ = false;  // the text parses as the floating-point number float_
    double float_ = 0;
};

}  // namespace consumidor::db
