/*
 * Stores one column of fetched rows compactly and answers value and match queries on it. Text
 * cells start as 8-bit dictionary ids, widen to 16 bits, and move for good to per-page character
 * arenas once the texts stop repeating or the dictionary refuses a text. The dictionary is
 * searched by scanning until it passes kScanLimit, and by hashing after that. ColumnStore keeps a
 * null mask beside one value vector chosen by field type, converts incoming values and texts to
 * that type, and can be cut back to fewer rows. TextMatch works out once per search how to compare
 * the wanted text: by dictionary id, by raw text or by a parsed stored value.
 */
#include "core/ColumnStore.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <limits>

#include "core/TextCompare.h"
#include "core/ValueConversion.h"

namespace consumidor::core {

namespace {

// Offsets into dictionary characters and arenas are stored as uint32, so no single buffer may hold
// more characters than this.
constexpr std::size_t kMaxColumnText = std::numeric_limits<std::uint32_t>::max();

// DateTime cells live in ints_ as their tick count, and dateTimeOfMicros rebuilds them by reading
// that count as microseconds.
std::int64_t microsOf(DateTime t) {
    return t.time_since_epoch().count();
}

DateTime dateTimeOfMicros(std::int64_t micros) {
    return DateTime{std::chrono::microseconds(micros)};
}

[[noreturn]] void tooMuchText(const std::string& fieldName) {
    throw DataError("Field '" + fieldName + "': more text than one column can hold");
}

}  // namespace

// TextDictionary ------------------------------------------------------------------------------

std::size_t TextDictionary::slotOf(std::string_view text) const {
    // Open addressing with linear probing: the mask only works with a power-of-two slot count, and
    // a probe wraps around at the end. With 8 slots and hash 13, the probe starts at slot 5 and
    // then tries 6, 7 and 0. The loop returns either the slot holding the text or the first free
    // one, and it ends because intern keeps the table no more than half full.
    const std::size_t mask = slots_.size() - 1;
    const std::size_t hash = std::hash<std::string_view>{}(text);
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const std::uint32_t held = slots_[slot];
        if (held == kFreeSlot || sameText((*this)[held], text)) {
            return slot;
        }
    }
}

std::optional<std::uint32_t> TextDictionary::find(std::string_view text) const {
    // The empty text is id 0 and is never stored, so it needs no lookup.
    if (text.empty()) {
        return 0;
    }
    // Below the scan limit no table exists yet, so a linear scan answers.
    if (slots_.empty()) {
        return scan(text);
    }
    const std::uint32_t held = slots_[slotOf(text)];
    if (held == kFreeSlot) {
        return std::nullopt;
    }
    return held;
}

std::optional<std::uint32_t> TextDictionary::scan(std::string_view text) const {
    // Starts at 1 because id 0 is the empty text.
    for (std::size_t id = 1; id < size(); ++id) {
        if (sameText((*this)[id], text)) {
            return static_cast<std::uint32_t>(id);
        }
    }
    return std::nullopt;
}

std::optional<std::uint32_t> TextDictionary::intern(std::string_view text, std::size_t limit) {
    if (auto id = find(text)) {
        return id;
    }
    // A refusal (limit reached, or the characters would overflow uint32 offsets) leaves the
    // dictionary untouched; appendOther then moves the whole column to the arena.
    if (size() >= limit || text.size() > kMaxColumnText - chars_.size()) {
        return std::nullopt;
    }
    chars_.append(text);
    ends_.push_back(static_cast<std::uint32_t>(chars_.size()));
    // The new id is the last end offset's index, so ids count up from 1 in insertion order.
    const auto id = static_cast<std::uint32_t>(size() - 1);
    if (!slots_.empty()) {
        // find has just failed, so slotOf returns a free slot here. After the insert the table
        // doubles once more than half its slots are used. Before hashing starts, passing
        // kScanLimit entries builds the first table with 4 * kScanLimit slots.
        slots_[slotOf(text)] = id;
        if (2 * size() > slots_.size()) {
            rehash(2 * slots_.size());
        }
    } else if (size() > kScanLimit) {
        rehash(4 * kScanLimit);
    }
    return id;
}

void TextDictionary::rehash(std::size_t slotCount) {
    // Only ids from 1 up get slots, because id 0, the empty text, is answered by find without the
    // table.
    slots_.assign(slotCount, kFreeSlot);
    for (std::size_t id = 1; id < size(); ++id) {
        slots_[slotOf((*this)[id])] = static_cast<std::uint32_t>(id);
    }
}

void TextDictionary::shrinkToFit() {
    chars_.shrink_to_fit();
    ends_.shrink_to_fit();
}

// TextCells -----------------------------------------------------------------------------------

void TextCells::reserve(std::size_t rows) {
    // Only the vector of the current layout is reserved; the others stay empty.
    switch (layout_) {
        case Layout::Ids8:
            ids8_.reserve(rows);
            break;
        case Layout::Ids16:
            ids16_.reserve(rows);
            break;
        case Layout::Arena:
            ends_.reserve(rows);
            break;
    }
}

void TextCells::shrinkToFit() {
    switch (layout_) {
        case Layout::Ids8:
            ids8_.shrinkToFit();
            break;
        case Layout::Ids16:
            ids16_.shrinkToFit();
            break;
        case Layout::Arena:
            ends_.shrinkToFit();
            // Only the last arena needs trimming, because arenaForNextRow has already trimmed each
            // earlier one when the next page started.
            if (!arenas_.empty()) {
                arenas_.back().shrink_to_fit();
            }
            break;
    }
    dictionary_.shrinkToFit();
}

// A text that does not repeat the previous row's.
void TextCells::appendOther(std::string_view text, const std::string& fieldName) {
    // An arena column never returns to a dictionary layout.
    if (layout_ == Layout::Arena) {
        appendToArena(text, fieldName);
        return;
    }
    if (auto id = dictionary_.intern(text, dictionaryLimit())) {
        lastId_ = *id;
        appendId(*id);
        return;
    }
    // The dictionary refused the text, so every existing cell is copied to arenas once, and this
    // text is then appended there too.
    moveToArena(fieldName);
    appendToArena(text, fieldName);
}

void TextCells::appendEmpty(std::size_t count) {
    switch (layout_) {
        case Layout::Ids8:
            // Dictionary layouts mark an empty cell with id 0; arenas store an end offset equal to
            // the current end, which gives a zero-length cell.
            ids8_.resize(ids8_.size() + count, 0);
            break;
        case Layout::Ids16:
            ids16_.resize(ids16_.size() + count, 0);
            break;
        case Layout::Arena:
            for (std::size_t i = 0; i < count; ++i) {
                appendEmptyToArena();
            }
            break;
    }
}

void TextCells::truncate(std::size_t rows) {
    if (rows >= size()) {
        return;
    }
    // The min keeps the vector of the layout not in use at its empty size instead of growing it.
    ids8_.resize(std::min(ids8_.size(), rows), 0);
    ids16_.resize(std::min(ids16_.size(), rows), 0);
    if (layout_ == Layout::Arena) {
        ends_.resize(rows, 0);
        // Keeps ceil(rows / kRowsPerArena) arenas and then cuts the last one back to the end
        // offset of the last kept row. Keeping kRowsPerArena + 1 rows leaves two arenas, the
        // second holding one cell.
        arenas_.resize((rows + kRowsPerArena - 1) >> kArenaShift);
        if (rows > 0) {
            arenas_.back().resize(ends_[rows - 1]);
        }
    }
}

// A dictionary pays while texts repeat. One that has numbered a new text for most rows so far
// (codes, names, phones) is left for the arena as soon as enough rows have come to tell, which
// also spares the fetch its hashing of every cell.
std::size_t TextCells::dictionaryLimit() const {
    const std::size_t rows = size();
    // Until kRowsToJudge rows have arrived, the dictionary may grow to kIds16Limit. After that the
    // limit is half the rows, capped at kIds16Limit. At 10000 rows with a larger kIds16Limit, a
    // dictionary already holding 5000 texts refuses the next new one.
    return rows < kRowsToJudge ? kIds16Limit : std::min(kIds16Limit, rows / 2);
}

void TextCells::appendWideId(std::uint32_t id) {
    // The first wide id converts every existing 8-bit id. The uint16 cast relies on
    // dictionaryLimit capping ids at kIds16Limit.
    if (layout_ == Layout::Ids8) {
        widenToIds16();
    }
    ids16_.push_back(static_cast<std::uint16_t>(id));
}

void TextCells::widenToIds16() {
    for (std::size_t row = 0; row < ids8_.size(); ++row) {
        ids16_.push_back(ids8_[row]);
    }
    ids8_ = {};
    layout_ = Layout::Ids16;
}

// Writes every cell's characters into the arenas. A failure leaves the dictionary layout as
// it was.
void TextCells::moveToArena(const std::string& fieldName) {
    try {
        // The layout flag changes last, so during the copy (*this)[row] still reads each cell
        // through the dictionary.
        for (std::size_t row = 0, rows = size(); row < rows; ++row) {
            appendToArena((*this)[row], fieldName);
        }
    } catch (...) {
        arenas_ = {};
        ends_ = {};
        throw;
    }
    ids8_ = {};
    ids16_ = {};
    dictionary_ = TextDictionary();
    lastId_ = 0;
    layout_ = Layout::Arena;
}

void TextCells::appendToArena(std::string_view text, const std::string& fieldName) {
    std::string& arena = arenaForNextRow();
    // Written as a subtraction so the check itself cannot overflow. A cell that would push the
    // arena past uint32 offsets throws DataError naming the field.
    if (text.size() > kMaxColumnText - arena.size()) {
        tooMuchText(fieldName);
    }
    arena.append(text);
    ends_.push_back(static_cast<std::uint32_t>(arena.size()));
}

void TextCells::appendEmptyToArena() {
    ends_.push_back(static_cast<std::uint32_t>(arenaForNextRow().size()));
}

// A new page of rows starts its own arena, sized after the previous page's characters so that
// it seldom grows; the previous arena gives back what it did not use.
std::string& TextCells::arenaForNextRow() {
    // Row n goes to arena n / kRowsPerArena, and a new arena starts whenever ends_ reaches a
    // multiple of kRowsPerArena. If the previous arena holds 8000 characters, the new one reserves
    // 9000, and the previous one is shrunk if more than 1000 bytes of its capacity are unused.
    if ((ends_.size() & (kRowsPerArena - 1)) != 0) {
        return arenas_.back();
    }
    std::size_t expected = 0;
    if (!arenas_.empty()) {
        std::string& previous = arenas_.back();
        expected = previous.size() + previous.size() / 8;
        if (previous.capacity() - previous.size() > previous.size() / 8) {
            previous.shrink_to_fit();
        }
    }
    arenas_.emplace_back().reserve(expected);
    return arenas_.back();
}

// ColumnStore ---------------------------------------------------------------------------------

void ColumnStore::reserve(std::size_t rows) {
    // Only the null mask is reserved now; startValues later reserves the value vector with this
    // count.
    expectedRows_ = rows;
    nulls_.reserve(rows);
}

// Only the value vector of the column's type ever holds anything; an empty result, common
// among lookups, has nothing to give back.
void ColumnStore::shrinkToFit() {
    if (rows() == 0) {
        return;
    }
    switch (type_) {
        case FieldType::Text:
            texts_.shrinkToFit();
            break;
        case FieldType::Float:
            floats_.shrinkToFit();
            break;
        default:
            ints_.shrinkToFit();
    }
    nulls_.shrinkToFit();
}

void ColumnStore::startValues() {
    // Called when values begin to arrive. It creates the type's vector with one zero placeholder
    // for each row already counted, so cell indexes match row numbers, and reserves room for at
    // least one more row.
    std::size_t rowsSoFar = rows();
    std::size_t room = std::max(expectedRows_, rowsSoFar + 1);
    switch (type_) {
        case FieldType::Text:
            texts_.reserve(room);
            texts_.appendEmpty(rowsSoFar);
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
    // Null comes first. Strings take the text path. A text column takes the text form of any other
    // value, and everything else is converted to the column's type.
    if (core::isNull(v)) {
        appendNull();
    } else if (const auto* s = std::get_if<std::string>(&v)) {
        appendText(*s, fieldName);
    } else if (type_ == FieldType::Text) {
        storeText(toText(v), fieldName);
    } else {
        appendConverted(v, fieldName);
    }
}

void ColumnStore::appendFiller() {
    // A zero cell of the column's type: empty text, 0.0 or integer 0.
    switch (type_) {
        case FieldType::Text:
            texts_.appendEmpty();
            break;
        case FieldType::Float:
            floats_.push_back(0);
            break;
        default:
            ints_.push_back(0);
    }
}

// A text for a column other than text: blank is null, anything else is converted.
void ColumnStore::appendTextToConvert(std::string_view text, const std::string& fieldName) {
    // Surrounding blanks are ignored in this test, so " " becomes null, while "12" in an Integer
    // column is stored as 12.
    if (trimmed(text).empty()) {
        appendNull();
    } else {
        appendConvertedText(text, fieldName);
    }
}

void ColumnStore::appendIntegerToConvert(std::int64_t i, const std::string& fieldName) {
    if (type_ != FieldType::Text) {
        append(Value{i}, fieldName);
        return;
    }
    // Writes the digits without building a string; 24 characters hold any int64, which needs at
    // most 20 including the sign.
    char digits[24];
    auto result = std::to_chars(std::begin(digits), std::end(digits), i);
    storeText(std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)), fieldName);
}

// A value other than text, for a column other than text.
void ColumnStore::appendConverted(const Value& v, const std::string& fieldName) {
    switch (type_) {
        case FieldType::Integer:
            storeInteger(integerFor(v, fieldName));
            break;
        case FieldType::Float:
            storeFloat(floatFor(v, fieldName));
            break;
        // Booleans and DateTimes share ints_, as 1 or 0 and as a microsecond count; value() reads
        // them back by type.
        case FieldType::Boolean:
            storeInteger(booleanFor(v, fieldName) ? 1 : 0);
            break;
        case FieldType::DateTime:
            storeInteger(microsOf(dateTimeFor(v, fieldName)));
            break;
        case FieldType::Text:
            storeText(toText(v), fieldName);
            break;
    }
}

// A text that is not blank, for a column other than text.
void ColumnStore::appendConvertedText(std::string_view text, const std::string& fieldName) {
    switch (type_) {
        case FieldType::Integer:
            storeInteger(integerFromText(text, fieldName));
            break;
        case FieldType::Float:
            storeFloat(floatFromText(text, fieldName));
            break;
        case FieldType::Boolean:
            storeInteger(booleanFromText(text, fieldName) ? 1 : 0);
            break;
        case FieldType::DateTime:
            storeInteger(microsOf(dateTimeFromText(text, fieldName)));
            break;
        case FieldType::Text:
            storeText(text, fieldName);
            break;
    }
}

void ColumnStore::truncate(std::size_t rows) {
    // Asking for as many rows or more does nothing. Otherwise every vector is cut, and the min
    // keeps the unused ones empty.
    if (rows >= this->rows()) {
        return;
    }
    nulls_.truncate(rows);
    texts_.truncate(rows);
    ints_.resize(std::min(ints_.size(), rows), 0);
    floats_.resize(std::min(floats_.size(), rows), 0);
}

Value ColumnStore::value(std::size_t row) const {
    if (isNull(row)) {
        // A null row gives the empty Value whatever the column's type.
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

std::string ColumnStore::textForm(std::size_t row) const {
    // Text columns copy the stored characters directly instead of going through a Value.
    if (type_ == FieldType::Text) {
        return std::string(text(row));
    }
    return toText(value(row));
}

// TextMatch -----------------------------------------------------------------------------------

TextMatch::TextMatch(const ColumnStore& column, std::string_view text)
    : column_(&column), text_(text) {
    if (column.type() == FieldType::Text) {
        planForText();
    } else {
        planForStoredValue();
    }
}

void TextMatch::planForText() {
    const TextCells& cells = column_->texts();
    // Empty or arena columns compare text row by row. Otherwise the wanted text is looked up once:
    // if the dictionary lacks it, no row can match (NoRow), and if it has it, rows compare by id.
    if (cells.empty() || cells.layout() == TextCells::Layout::Arena) {
        way_ = Way::Text;
        return;
    }
    auto id = cells.idOf(text_);
    way_ = id ? Way::DictionaryId : Way::NoRow;
    id_ = id.value_or(0);
}

void TextMatch::planForStoredValue() {
    way_ = Way::StoredValue;
    switch (column_->type()) {
        case FieldType::Integer:
            // Only a text that round-trips exactly becomes a key: "42" matches 42, but "042" or
            // "+42" never matches an integer row.
            if (auto i = parseInteger(text_); i && std::to_string(*i) == text_) {
                hasKey_ = true;
                key_ = *i;
            }
            break;
        case FieldType::Boolean:
            // Only the exact texts "True" and "False" can match a boolean row.
            hasKey_ = text_ == "True" || text_ == "False";
            key_ = text_ == "True" ? 1 : 0;
            break;
        case FieldType::Float:
            if (auto d = parseFloat(text_)) {
                hasFloat_ = true;
                float_ = *d;
            }
            break;
        default:
            break;
    }
}

bool TextMatch::operator()(std::size_t row) const {
    switch (way_) {
        case Way::Text:
            return column_->text(row) == text_;
        case Way::DictionaryId:
            return column_->texts().idAt(row) == id_;
        case Way::NoRow:
            return false;
        case Way::StoredValue:
            break;
    }
    // A null row matches only an empty wanted text.
    if (column_->isNull(row)) {
        return text_.empty();
    }
    return matchesStoredValue(row);
}

bool TextMatch::matchesStoredValue(std::size_t row) const {
    switch (column_->type()) {
        case FieldType::Integer:
        case FieldType::Boolean:
            return hasKey_ && column_->integer(row) == key_;
        case FieldType::Float:
            // Equal numbers may still differ in text (0 and -0); the text decides.
            return hasFloat_ && column_->floating(row) == float_ && column_->textForm(row) == text_;
        default:
            // DateTime and other types compare by their text form.
            return column_->textForm(row) == text_;
    }
}

}  // namespace consumidor::core
