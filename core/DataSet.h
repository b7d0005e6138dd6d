#pragma once
// An in-memory table of rows fetched from the database or loaded from a file, with a cursor,
// lookups by field name, Locate and a single-field equality filter.
//
// Cells are stored by column: a text column as one- or two-byte ids into a dictionary of its
// distinct texts while it holds few of them, otherwise in character arenas with 32-bit end
// offsets; numbers and date-times in vectors of fixed-size pages; nulls in a bitmap. A result
// of several hundred thousand rows therefore costs a few bytes per cell plus the characters of
// its distinct texts, never an object per cell, and grows without copying itself.

#include <concepts>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/Value.h"

namespace consumidor::core {

// The enumerator DateTime names the field type of DateTime values; the scoped enumerator
// cannot be confused with the type, so the shadowing warning is silenced here only.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
enum class FieldType { Text, Integer, Float, Boolean, DateTime };
#pragma GCC diagnostic pop

// A field's definition.
struct FieldDef {
    std::string name;
    FieldType type = FieldType::Text;
    int size = 0;  // width of a text field; 0 when unknown
};

class DataSet;

// Read access to one field of the current row, as a client dataset's TField reads it.
class Field {
public:
    Field(const DataSet& ds, int index) : ds_(&ds), index_(index) {}

    const FieldDef& def() const;
    const std::string& name() const { return def().name; }
    bool isNull() const;
    Value value() const;
    std::string asString() const;    // toText of the value; "" for null
    std::int64_t asInteger() const;  // 0 for null; throws DataError for non-numeric text
    double asFloat() const;          // 0 for null; throws DataError for non-numeric text
    bool asBoolean() const;          // false for null; "True"/"S"/"1" and friends are true
    DateTime asDateTime() const;     // epoch for null

private:
    const DataSet* ds_;
    int index_;
};

// Equality of one field with one value: the only filter the form uses. The value is data,
// never parsed, so codes holding quotes or other syntax match exactly.
struct FieldEquals {
    std::string field;
    std::string value;
};

// An object of a class derived from DataSet (a query), as opposed to a DataSet itself.
template <typename T>
concept DerivedFromDataSet = !std::same_as<std::remove_cvref_t<T>, DataSet> &&
                             std::derived_from<std::remove_cvref_t<T>, DataSet>;

class DataSet {
public:
    DataSet();                                       // closed, no fields
    explicit DataSet(std::vector<FieldDef> fields);  // open and empty
    virtual ~DataSet();

    // A dataset is a value: a copy takes its fields, rows, cursor and filter.
    DataSet(const DataSet&);
    DataSet& operator=(const DataSet&);
    DataSet(DataSet&&) noexcept;
    DataSet& operator=(DataSet&&) noexcept;

    // Copying or moving a derived object into a plain DataSet would keep its rows but drop
    // what the derived class adds (a query's statement and parameters), leaving a dataset
    // that reads like the query and no longer is one. These overloads are a better match than
    // the copy and move above for any derived object, and are deleted, so such a conversion
    // does not compile. assign() takes a derived object's rows where that is what is meant.
    template <DerivedFromDataSet Derived>
    DataSet(Derived&&) = delete;
    template <DerivedFromDataSet Derived>
    DataSet& operator=(Derived&&) = delete;

    // Structure ---------------------------------------------------------------------------
    bool active() const { return active_; }
    // Closes the dataset: rows and fields are dropped; reading a field then throws.
    void close();
    const std::vector<FieldDef>& fields() const { return defs_; }
    // Field definitions to amend in place (adapters restore the case of column names).
    std::vector<FieldDef>& fieldDefs() { return defs_; }
    // Index of a field by name, compared case-blind as a client dataset's FieldByName does;
    // -1 when absent.
    int fieldIndex(std::string_view name) const;

    // Building ----------------------------------------------------------------------------
    // Appends one row; values are converted to each field's type. Throws DataError when the
    // count does not match or a value cannot be converted.
    void appendRow(std::span<const Value> values);
    void reserve(std::size_t rows);

    // Appends one row cell by cell, in field order, straight from a driver's buffers: no
    // Value per cell. Cells convert as appendRow converts them. The row joins the dataset at
    // finish(); an appender that ends before (an error midway) leaves no trace of its cells.
    class RowAppender {
    public:
        explicit RowAppender(DataSet& ds);  // throws DataError on a closed dataset
        ~RowAppender();
        RowAppender(const RowAppender&) = delete;
        RowAppender& operator=(const RowAppender&) = delete;

        void append(const Value& v);
        void appendNull();
        void appendText(std::string_view text);
        void appendInteger(std::int64_t i);
        void appendFloat(double d);
        // Throws DataError when the cells do not fill every field.
        void finish();

    private:
        // The index of the field the next cell fills; throws DataError past the last one.
        std::size_t nextField();

        DataSet& ds_;
        std::size_t cells_ = 0;
        bool finished_ = false;
    };
    // Replaces structure and rows with a copy of another dataset's, cursor on the first row.
    // The dataset keeps its own filter and change-log setting, as a component keeps its
    // properties across reopening.
    void assign(const DataSet& other);
    void assign(DataSet&& other);

    // Navigation, over the rows that pass the filter ------------------------------------------
    int recordCount() const;
    bool isEmpty() const { return recordCount() == 0; }
    void first();
    void last();
    void next();
    void prior();
    bool eof() const;
    bool bof() const;
    int recNo() const { return cursor_; }  // 0-based among visible rows; -1 when empty
    void moveTo(int recNo);                // clamps into range

    // Reading -----------------------------------------------------------------------------
    // The field of the current row; throws DataError "Field 'X' not found" for an unknown
    // name and "Cannot perform this operation on a closed dataset" when closed. On an empty
    // dataset every field reads as null.
    Field fieldByName(std::string_view name) const;
    Field field(int index) const;

    // Raw cell access by visible row, for grids and benchmarks.
    bool cellIsNull(int recNo, int field) const;
    Value cell(int recNo, int field) const;
    std::string cellText(int recNo, int field) const;

    // Search ------------------------------------------------------------------------------
    // Moves to the first visible row whose fields (names separated by ';') equal the values
    // exactly and case-sensitively, comparing text forms. Returns false and keeps the cursor
    // when none does.
    bool locate(std::string_view fieldNames, std::span<const std::string> values);
    bool locate(std::string_view fieldName, const std::string& value) {
        return locate(fieldName, std::span<const std::string>(&value, 1));
    }

    // Filter ------------------------------------------------------------------------------
    void setFilter(FieldEquals filter);  // takes effect while filtered() is true
    void setFiltered(bool on);
    bool filtered() const { return filtered_; }
    // Removes the expression and switches filtering off; the current record stays current.
    void clearFilter();

    // Whether edits keep a change log; the form's client lists switch it off.
    bool logChanges = true;

private:
    friend class Field;
    struct Column;

    bool filtering() const { return filtered_ && filter_.has_value(); }
    // Counts the row whose cells every column has just received, showing it when it passes
    // the filter.
    void commitRow();
    void dropUncommittedCells();
    std::size_t physicalRow(int recNo) const;
    // Physical rows whose cell of the filter's field has exactly the filter's text.
    std::vector<std::uint32_t> rowsMatching(const FieldEquals& filter) const;
    // Recomputes the visible rows after the filter or the rows changed; cursor on the first.
    void rebuildView();
    void requireActive() const;
    int requireField(std::string_view name) const;
    void requireFieldIndex(int index) const;
    void requireRow(int recNo) const;
    bool currentIsNull(int field) const;  // true on an empty dataset
    Value currentValue(int field) const;  // null on an empty dataset

    bool active_ = false;
    std::vector<FieldDef> defs_;
    std::vector<Column> columns_;
    std::size_t rows_ = 0;
    std::optional<FieldEquals> filter_;
    bool filtered_ = false;
    std::vector<std::uint32_t> view_;  // physical rows passing the filter, when filtering
    int cursor_ = -1;
    bool bof_ = true;  // a step back was tried on the first row (or the cursor was sent there)
    bool eof_ = true;  // a step forward was tried on the last row (or the cursor was sent there)
};

}  // namespace consumidor::core
