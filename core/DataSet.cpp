/*
 * Keeps a table's rows in one ColumnStore per field definition and drives its cursor, Locate and
 * filter over them. Rows are built cell by cell through RowAppender, which hands each cell to the
 * next column in field order; finish() calls commitRow to count the row and add it to view_ when
 * it passes the filter, while an appender that ends unfinished truncates every column back to
 * rows_. Navigation and cell reads take recNo, a position among visible rows, which physicalRow
 * maps to a stored row through view_ only while filtering. Any change to the filter, its switch or
 * the whole set of rows goes through rebuildView, which recomputes view_ with TextMatch and puts
 * the cursor on the first record.
 */
#include "core/DataSet.h"

#include <algorithm>
#include <utility>

#include "core/ColumnStore.h"
#include "core/TextCompare.h"

namespace consumidor::core {

// Derives from ColumnStore and takes its constructors, so columns_ can hold a type that the header
// only declares.
struct DataSet::Column : ColumnStore {
    using ColumnStore::ColumnStore;
};

namespace {

// Splits on every ';' and trims each piece, so "A; B" gives {"A", "B"}; an empty piece stays in as
// an empty name. On the last piece end is npos, and substr clamps the wrapped length to the rest
// of the text.
std::vector<std::string_view> splitFieldNames(std::string_view names) {
    std::vector<std::string_view> result;
    std::size_t start = 0;
    while (true) {
        std::size_t end = names.find(';', start);
        result.push_back(trimmed(names.substr(start, end - start)));
        if (end == std::string_view::npos) {
            return result;
        }
        start = end + 1;
    }
}

// Kept out of line so that the check before it, made for every cell of a fetch, stays small.
[[noreturn]] void tooManyValues(std::size_t fields) {
    // Raised at the first cell past the last field, so the true count is unknown and the message
    // says "more than".
    throw DataError("A row of more than " + std::to_string(fields) + " values cannot fill " +
                    std::to_string(fields) + " fields");
}

}  // namespace

DataSet::DataSet() = default;

// One column per definition, in the same order, so a field index also indexes columns_.
DataSet::DataSet(std::vector<FieldDef> fields) : active_(true), defs_(std::move(fields)) {
    columns_.reserve(defs_.size());
    for (const auto& def : defs_) {
        columns_.emplace_back(def.type);
    }
}

DataSet::~DataSet() = default;
DataSet::DataSet(const DataSet&) = default;
DataSet& DataSet::operator=(const DataSet&) = default;

// A moved-from dataset is left closed and unfiltered, never with a row count that its columns
// do not hold.
DataSet::DataSet(DataSet&& other) noexcept {
    *this = std::move(other);
}

// Moves every member, then closes other; filter_ and filtered_ are exchanged first, so other ends
// closed, unfiltered, with no rows and cursor -1.
DataSet& DataSet::operator=(DataSet&& other) noexcept {
    if (this != &other) {
        logChanges = other.logChanges;
        active_ = other.active_;
        defs_ = std::move(other.defs_);
        columns_ = std::move(other.columns_);
        rows_ = other.rows_;
        filter_ = std::exchange(other.filter_, std::nullopt);
        filtered_ = std::exchange(other.filtered_, false);
        view_ = std::move(other.view_);
        cursor_ = other.cursor_;
        bof_ = other.bof_;
        eof_ = other.eof_;
        other.close();
    }
    return *this;
}

// Copies into a temporary so that the move overload does the work, shrinking and view rebuild
// included.
void DataSet::assign(const DataSet& other) {
    assign(DataSet(other));
}

// Rows taken over here are complete (a query's result), so the room their columns grew into
// is given back: a large search list keeps only what it holds.
void DataSet::assign(DataSet&& other) {
    // filter_, filtered_ and logChanges are not taken from other, which keeps this dataset's own
    // settings.
    active_ = std::exchange(other.active_, false);
    defs_ = std::move(other.defs_);
    columns_ = std::move(other.columns_);
    rows_ = std::exchange(other.rows_, 0);
    other.close();
    for (auto& column : columns_) {
        column.shrinkToFit();
    }
    // rebuildView throws when the kept filter names a field the new structure lacks; closing then
    // avoids leaving a view computed for other columns.
    try {
        rebuildView();
    } catch (const DataError&) {
        close();
        throw;
    }
}

// filter_, filtered_ and logChanges survive closing, so a filter set before reopening applies to
// the rows assign brings.
void DataSet::close() {
    active_ = false;
    defs_.clear();
    columns_.clear();
    rows_ = 0;
    view_.clear();
    cursor_ = -1;
    bof_ = eof_ = true;
}

// Linear and first match wins: two names equal but for case resolve to the earlier field.
int DataSet::fieldIndex(std::string_view name) const {
    for (std::size_t i = 0; i < defs_.size(); ++i) {
        if (equalsIgnoringCase(defs_[i].name, name)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void DataSet::appendRow(std::span<const Value> values) {
    requireActive();
    // Checked before any cell is appended, so a row of the wrong size leaves the columns
    // untouched; a conversion error midway is undone by the appender's destructor.
    if (values.size() != columns_.size()) {
        throw DataError("A row of " + std::to_string(values.size()) + " values cannot fill " +
                        std::to_string(columns_.size()) + " fields");
    }
    RowAppender row(*this);
    for (const Value& v : values) {
        row.append(v);
    }
    row.finish();
}

void DataSet::commitRow() {
    // Runs before rows_ grows, so rows_ is the index of the row every column has just received; an
    // unknown filter field throws here and the row stays uncommitted.
    const bool visible =
        !filtering() || TextMatch(columns_[requireField(filter_->field)], filter_->value)(rows_);
    if (visible && filtering()) {
        view_.push_back(static_cast<std::uint32_t>(rows_));
    }
    ++rows_;
    // The first visible row puts the cursor on record 0 and clears eof; bof keeps its value.
    if (cursor_ < 0 && recordCount() > 0) {
        cursor_ = 0;
        eof_ = false;
    }
}

// Columns longer than rows_ lose the cells of the partial row; a column that received none is
// unaffected.
void DataSet::dropUncommittedCells() {
    for (auto& column : columns_) {
        column.truncate(rows_);
    }
}

DataSet::RowAppender::RowAppender(DataSet& ds) : ds_(ds) {
    ds_.requireActive();
}

DataSet::RowAppender::~RowAppender() {
    // Also reached when finish throws, because finished_ is set only after commitRow succeeds.
    if (!finished_) {
        ds_.dropUncommittedCells();
    }
}

std::size_t DataSet::RowAppender::nextField() {
    // Checked before cells_ grows, so the cells already appended stay countable for the
    // destructor's cleanup.
    if (cells_ >= ds_.columns_.size()) {
        tooManyValues(ds_.columns_.size());
    }
    return cells_++;
}

void DataSet::RowAppender::append(const Value& v) {
    const std::size_t field = nextField();
    ds_.columns_[field].append(v, ds_.defs_[field].name);
}

void DataSet::RowAppender::appendNull() {
    ds_.columns_[nextField()].appendNull();
}

void DataSet::RowAppender::appendText(std::string_view text) {
    const std::size_t field = nextField();
    ds_.columns_[field].appendText(text, ds_.defs_[field].name);
}

void DataSet::RowAppender::appendInteger(std::int64_t i) {
    const std::size_t field = nextField();
    ds_.columns_[field].appendInteger(i, ds_.defs_[field].name);
}

void DataSet::RowAppender::appendFloat(double d) {
    const std::size_t field = nextField();
    ds_.columns_[field].appendFloat(d, ds_.defs_[field].name);
}

void DataSet::RowAppender::finish() {
    // Too few cells throw here; the destructor then drops the ones appended.
    if (cells_ != ds_.columns_.size()) {
        throw DataError("A row of " + std::to_string(cells_) + " values cannot fill " +
                        std::to_string(ds_.columns_.size()) + " fields");
    }
    ds_.commitRow();
    finished_ = true;
}

void DataSet::reserve(std::size_t rows) {
    for (auto& column : columns_) {
        column.reserve(rows);
    }
}

int DataSet::recordCount() const {
    return static_cast<int>(filtering() ? view_.size() : rows_);
}

void DataSet::first() {
    requireActive();
    // On an empty dataset the cursor is -1 and both bof and eof are set.
    cursor_ = isEmpty() ? -1 : 0;
    bof_ = true;
    eof_ = isEmpty();
}

void DataSet::last() {
    requireActive();
    // On an empty dataset this gives -1, the same cursor first() gives.
    cursor_ = recordCount() - 1;
    bof_ = isEmpty();
    eof_ = true;
}

void DataSet::next() {
    requireActive();
    // On the last record the cursor stays and only eof is set; an empty dataset (cursor -1, count
    // 0) sets eof too.
    if (cursor_ + 1 >= recordCount()) {
        eof_ = true;
        return;
    }
    ++cursor_;
    bof_ = eof_ = false;
}

void DataSet::prior() {
    requireActive();
    // Record 0 and the empty cursor -1 both keep the cursor and set only bof.
    if (cursor_ <= 0) {
        bof_ = true;
        return;
    }
    --cursor_;
    bof_ = eof_ = false;
}

bool DataSet::eof() const {
    // A closed dataset reads as standing at both ends.
    return !active_ || eof_;
}

bool DataSet::bof() const {
    return !active_ || bof_;
}

void DataSet::moveTo(int recNo) {
    requireActive();
    if (isEmpty()) {
        return;
    }
    // Out-of-range numbers are pulled in: with 3 records moveTo(10) lands on 2 and moveTo(-4) on
    // 0, and bof and eof are cleared either way.
    cursor_ = std::clamp(recNo, 0, recordCount() - 1);
    bof_ = eof_ = false;
}

Field DataSet::fieldByName(std::string_view name) const {
    requireActive();
    return Field(*this, requireField(name));
}

Field DataSet::field(int index) const {
    requireActive();
    requireFieldIndex(index);
    return Field(*this, index);
}

bool DataSet::cellIsNull(int recNo, int field) const {
    // requireFieldIndex also rejects a closed dataset; recNo is checked against the visible count
    // before physicalRow maps it.
    requireFieldIndex(field);
    requireRow(recNo);
    return columns_[field].isNull(physicalRow(recNo));
}

Value DataSet::cell(int recNo, int field) const {
    requireFieldIndex(field);
    requireRow(recNo);
    return columns_[field].value(physicalRow(recNo));
}

std::string DataSet::cellText(int recNo, int field) const {
    requireFieldIndex(field);
    requireRow(recNo);
    return columns_[field].textForm(physicalRow(recNo));
}

bool DataSet::locate(std::string_view fieldNames, std::span<const std::string> values) {
    requireActive();
    auto names = splitFieldNames(fieldNames);
    if (names.size() != values.size()) {
        throw DataError("Locate was given " + std::to_string(values.size()) + " values for " +
                        std::to_string(names.size()) + " fields");
    }
    std::vector<TextMatch> matches;
    matches.reserve(names.size());
    // Every name is resolved before the scan, so an unknown field throws with the cursor unmoved.
    for (std::size_t i = 0; i < names.size(); ++i) {
        matches.emplace_back(columns_[requireField(names[i])], values[i]);
    }
    const int count = recordCount();
    // Visible rows are tried in order and the first whose every field matches wins.
    for (int recNo = 0; recNo < count; ++recNo) {
        std::size_t row = physicalRow(recNo);
        if (std::all_of(matches.begin(), matches.end(),
                        [row](const TextMatch& m) { return m(row); })) {
            cursor_ = recNo;
            bof_ = eof_ = false;
            return true;
        }
    }
    return false;
}

void DataSet::setFilter(FieldEquals filter) {
    // While filtering is off the view does not depend on the filter, so it is only stored.
    if (!filtered_) {
        filter_ = std::move(filter);
        return;
    }
    std::optional<FieldEquals> previous = std::exchange(filter_, std::move(filter));
    try {
        // rowsMatching throws before view_ is reassigned, so restoring the previous filter leaves
        // filter and view consistent.
        rebuildView();
    } catch (const DataError&) {
        filter_ = std::move(previous);
        throw;
    }
}

void DataSet::setFiltered(bool on) {
    if (on == filtered_) {
        return;
    }
    bool previous = std::exchange(filtered_, on);
    try {
        rebuildView();
    } catch (const DataError&) {
        filtered_ = previous;
        throw;
    }
}

// The record the cursor stands on stays current: every row passes once the filter is gone,
// and a caller that located a row through the filtered view still reads that row.
void DataSet::clearFilter() {
    // Read before the filter is dropped, because recordCount and physicalRow depend on it.
    const bool onRecord = active_ && cursor_ >= 0 && cursor_ < recordCount();
    const std::size_t current = onRecord ? physicalRow(cursor_) : 0;
    filter_.reset();
    filtered_ = false;
    rebuildView();
    if (onRecord) {
        // Unfiltered, recNo equals the physical row: with view {3, 7} and cursor 1 the cursor
        // becomes 7.
        cursor_ = static_cast<int>(current);
    }
}

std::size_t DataSet::physicalRow(int recNo) const {
    // Unchecked; callers validate recNo against recordCount first.
    return filtering() ? view_[static_cast<std::size_t>(recNo)] : static_cast<std::size_t>(recNo);
}

std::vector<std::uint32_t> DataSet::rowsMatching(const FieldEquals& filter) const {
    TextMatch match(columns_[requireField(filter.field)], filter.value);
    std::vector<std::uint32_t> rows;
    // Scans every stored row upward, so view_ lists physical rows in ascending order.
    for (std::size_t row = 0; row < rows_; ++row) {
        if (match(row)) {
            rows.push_back(static_cast<std::uint32_t>(row));
        }
    }
    return rows;
}

void DataSet::rebuildView() {
    // first() would throw on a closed dataset, so a closed one keeps its empty view and cursor.
    if (!active_) {
        return;
    }
    view_ = filtering() ? rowsMatching(*filter_) : std::vector<std::uint32_t>{};
    first();
}

void DataSet::requireActive() const {
    if (!active_) {
        throw DataError("Cannot perform this operation on a closed dataset");
    }
}

int DataSet::requireField(std::string_view name) const {
    int index = fieldIndex(name);
    if (index < 0) {
        throw DataError("Field '" + std::string(name) + "' not found");
    }
    return index;
}

void DataSet::requireFieldIndex(int index) const {
    requireActive();
    if (index < 0 || index >= static_cast<int>(columns_.size())) {
        throw DataError("Field index " + std::to_string(index) + " out of range");
    }
}

void DataSet::requireRow(int recNo) const {
    if (recNo < 0 || recNo >= recordCount()) {
        throw DataError("Record " + std::to_string(recNo) + " out of range");
    }
}

bool DataSet::currentIsNull(int field) const {
    requireFieldIndex(field);
    // With no record, cursor -1, every field reads as null.
    return cursor_ < 0 || columns_[field].isNull(physicalRow(cursor_));
}

Value DataSet::currentValue(int field) const {
    requireFieldIndex(field);
    // An empty dataset yields a default Value for every field.
    return cursor_ < 0 ? Value{} : columns_[field].value(physicalRow(cursor_));
}

}  // namespace consumidor::core
