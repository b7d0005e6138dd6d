#pragma once
// The cells of one dataset column. Texts are dictionary-encoded while the column holds few
// distinct ones and move to character arenas when it holds many (TextCells); integers,
// booleans and date-times (microseconds since the epoch) share one paged 64-bit vector;
// floating point has its own; a bitmap marks nulls. A null text reads as the empty text. A
// column that has held only nulls so far keeps nothing but its bitmap: wide consumer rows
// have many columns that are always null.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/DataSet.h"
#include "core/Value.h"

namespace consumidor::core {

// A growable array of trivially copyable items kept in pages of 4,096: growing never moves
// the items already stored, so a column of several hundred thousand rows neither copies
// itself while it grows nor leaves the buffers it outgrew behind in the heap. The first page
// is held directly and grows as a vector does, so that a small result costs one allocation.
template <typename T>
class PagedVector {
public:
    static constexpr std::size_t kPageShift = 12;
    static constexpr std::size_t kPageSize = std::size_t{1} << kPageShift;

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const T& operator[](std::size_t i) const {
        return i < kPageSize ? first_[i] : later_[(i >> kPageShift) - 1][i & (kPageSize - 1)];
    }

    // Room in the first page: the later pages are always allocated whole.
    void reserve(std::size_t items) { first_.reserve(std::min(items, kPageSize)); }
    void push_back(T item) {
        pageForNextItem().push_back(item);
        ++size_;
    }
    void resize(std::size_t items, T filler) {
        if (items < size_) {
            shrinkTo(items);
        }
        while (size_ < items) {
            std::vector<T>& page = pageForNextItem();
            const std::size_t count = std::min(items - size_, kPageSize - page.size());
            page.insert(page.end(), count, filler);
            size_ += count;
        }
    }
    void shrinkToFit() {
        first_.shrink_to_fit();
        if (!later_.empty()) {
            later_.back().shrink_to_fit();
        }
        later_.shrink_to_fit();
    }

private:
    std::vector<T>& pageForNextItem() {
        if (size_ < kPageSize) {
            return first_;
        }
        if ((size_ & (kPageSize - 1)) == 0) {
            later_.emplace_back().reserve(kPageSize);
        }
        return later_.back();
    }
    void shrinkTo(std::size_t items) {
        const std::size_t pageCount = (items + kPageSize - 1) >> kPageShift;
        later_.resize(pageCount > 1 ? pageCount - 1 : 0);
        std::vector<T>& last = later_.empty() ? first_ : later_.back();
        last.resize(items - (pageCount > 1 ? (pageCount - 1) << kPageShift : 0));
        size_ = items;
    }

    std::vector<T> first_;
    std::vector<std::vector<T>> later_;
    std::size_t size_ = 0;
};

// One bit per row, set for a null cell. Appending costs a few instructions where
// std::vector<bool> costs a dozen more, once per cell of a fetch; the first 64 rows take no
// allocation, which one-row results of wide tables make many of.
class NullBitmap {
public:
    std::size_t size() const { return size_; }
    bool operator[](std::size_t row) const {
        const std::uint64_t word = row < 64 ? first_ : later_[row / 64 - 1];
        return (word >> (row % 64)) & 1U;
    }
    void push_back(bool isNull) {
        if (size_ >= 64 && size_ % 64 == 0) {
            later_.push_back(0);
        }
        wordOf(size_) |= std::uint64_t{isNull} << (size_ % 64);
        ++size_;
    }
    void reserve(std::size_t rows) { later_.reserve(rows / 64); }
    void truncate(std::size_t rows) {
        if (rows >= size_) {
            return;
        }
        later_.resize(rows <= 64 ? 0 : (rows - 1) / 64);
        if (rows == 0) {
            first_ = 0;
        } else if (rows % 64 != 0) {
            wordOf(rows - 1) &= (std::uint64_t{1} << (rows % 64)) - 1;
        }
        size_ = rows;
    }
    void shrinkToFit() { later_.shrink_to_fit(); }

private:
    std::uint64_t& wordOf(std::size_t row) { return row < 64 ? first_ : later_[row / 64 - 1]; }

    std::uint64_t first_ = 0;
    std::vector<std::uint64_t> later_;
    std::size_t size_ = 0;
};

// Text equality that calls memcmp only for texts of one length that end alike: codes of one
// width mostly differ in their last character.
inline bool sameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && (a.empty() || (a.back() == b.back() && a == b));
}

// The distinct texts of a dictionary-encoded column, each stored once and numbered from 1 in
// order of arrival. Id 0 is the empty text, which null cells use too, so that reading a cell
// never has to look at the null bitmap; it is implicit, so an unused dictionary allocates
// nothing.
class TextDictionary {
public:
    std::size_t size() const { return ends_.size() + 1; }  // the empty text included
    std::string_view operator[](std::size_t id) const {
        const std::uint32_t begin = id <= 1 ? 0 : ends_[id - 2];
        const std::uint32_t end = id == 0 ? 0 : ends_[id - 1];
        return std::string_view(chars_.data() + begin, end - begin);
    }
    std::optional<std::uint32_t> find(std::string_view text) const;
    // The id of the text, numbering it when new; nothing when it is new and the dictionary
    // already holds `limit` texts.
    std::optional<std::uint32_t> intern(std::string_view text, std::size_t limit);
    void shrinkToFit();

private:
    static constexpr std::uint32_t kFreeSlot = 0;
    // Up to this many texts a comparison with each costs less than hashing.
    static constexpr std::size_t kScanLimit = 16;

    std::optional<std::uint32_t> scan(std::string_view text) const;
    // The slot holding the text's id, or the free slot where it would go. The table must
    // not be empty.
    std::size_t slotOf(std::string_view text) const;
    void rehash(std::size_t slotCount);

    std::string chars_;
    std::vector<std::uint32_t> ends_;  // of the texts numbered 1, 2, ...
    // Open addressing with linear probing, at most half full: the id held by each used slot.
    // Empty until the dictionary holds more texts than a scan compares quickly.
    std::vector<std::uint32_t> slots_;
};

// The texts of a column, one per row. A column whose values repeat (codes and names of a
// client, a branch or a type, flags, situations) keeps one dictionary id per cell: one byte
// while the dictionary holds up to 256 texts, two bytes up to 65,536. Past that the cells are
// rewritten once into character arenas, one per page of rows, with a 32-bit end offset per
// row counted from the start of its page's arena.
class TextCells {
public:
    enum class Layout { Ids8, Ids16, Arena };

    Layout layout() const { return layout_; }
    std::size_t size() const {
        switch (layout_) {
            case Layout::Ids8:
                return ids8_.size();
            case Layout::Ids16:
                return ids16_.size();
            case Layout::Arena:
                break;
        }
        return ends_.size();
    }
    bool empty() const { return size() == 0; }
    void reserve(std::size_t rows);
    void shrinkToFit();

    // Throws DataError naming the field when a page of rows would hold more than 4 GiB of
    // text. Inline for a run of one value, which needs no hashing.
    void append(std::string_view text, const std::string& fieldName) {
        if (layout_ != Layout::Arena && sameText(dictionary_[lastId_], text)) {
            appendId(lastId_);
        } else {
            appendOther(text, fieldName);
        }
    }
    void appendEmpty() {
        if (layout_ == Layout::Arena) {
            appendEmptyToArena();
        } else {
            appendId(0);
        }
    }
    void appendEmpty(std::size_t count);
    void truncate(std::size_t rows);

    std::string_view operator[](std::size_t row) const {
        switch (layout_) {
            case Layout::Ids8:
                return dictionary_[ids8_[row]];
            case Layout::Ids16:
                return dictionary_[ids16_[row]];
            case Layout::Arena:
                break;
        }
        const bool firstOfPage = (row & (kRowsPerArena - 1)) == 0;
        const std::uint32_t begin = firstOfPage ? 0 : ends_[row - 1];
        return std::string_view(arenas_[row >> kArenaShift].data() + begin, ends_[row] - begin);
    }

    // Dictionary layouts only: the id a text has (nothing when no cell holds it) and the id
    // of a row, so that a search compares the text once and then small ids.
    std::optional<std::uint32_t> idOf(std::string_view text) const {
        return dictionary_.find(text);
    }
    std::uint32_t idAt(std::size_t row) const {
        return layout_ == Layout::Ids8 ? ids8_[row] : ids16_[row];
    }

private:
    static constexpr std::size_t kIds8Limit = 256;
    static constexpr std::size_t kIds16Limit = 65536;
    static constexpr std::size_t kRowsToJudge = 1024;

    static constexpr std::size_t kArenaShift = PagedVector<std::uint32_t>::kPageShift;
    static constexpr std::size_t kRowsPerArena = PagedVector<std::uint32_t>::kPageSize;

    std::size_t dictionaryLimit() const;
    void appendOther(std::string_view text, const std::string& fieldName);
    void appendId(std::uint32_t id) {
        if (layout_ == Layout::Ids8 && id < kIds8Limit) {
            ids8_.push_back(static_cast<std::uint8_t>(id));
        } else {
            appendWideId(id);
        }
    }
    // Appends an id to the two-byte ids, moving there first when the column had one-byte ids.
    void appendWideId(std::uint32_t id);
    void widenToIds16();
    void moveToArena(const std::string& fieldName);
    void appendToArena(std::string_view text, const std::string& fieldName);
    void appendEmptyToArena();
    // The arena of the page the next row belongs to, started when the row opens a page.
    std::string& arenaForNextRow();

    Layout layout_ = Layout::Ids8;
    TextDictionary dictionary_;
    std::uint32_t lastId_ = 0;  // runs of one value skip the dictionary's hashing
    PagedVector<std::uint8_t> ids8_;
    PagedVector<std::uint16_t> ids16_;
    std::vector<std::string> arenas_;
    PagedVector<std::uint32_t> ends_;
};

class ColumnStore {
public:
    explicit ColumnStore(FieldType type) : type_(type) {}

    FieldType type() const { return type_; }
    std::size_t rows() const { return nulls_.size(); }
    void reserve(std::size_t rows);
    // Gives back the room that growing left unused, once the rows are all loaded.
    void shrinkToFit();

    // Each append converts its value to the column's type and throws DataError naming the
    // field when it cannot. Empty or blank text stores null in a non-text column. The typed
    // appends are inline where the value needs no conversion: they run once per cell of a
    // fetch.
    void append(const Value& v, const std::string& fieldName);
    void appendNull() {
        if (holdsValues()) {
            appendFiller();
        }
        nulls_.push_back(true);
    }
    void appendText(std::string_view text, const std::string& fieldName) {
        if (type_ == FieldType::Text) {
            storeText(text, fieldName);
        } else {
            appendTextToConvert(text, fieldName);
        }
    }
    void appendInteger(std::int64_t i, const std::string& fieldName) {
        if (type_ == FieldType::Integer) {
            storeInteger(i);
        } else {
            appendIntegerToConvert(i, fieldName);
        }
    }
    void appendFloat(double d, const std::string& fieldName) {
        if (type_ == FieldType::Float) {
            storeFloat(d);
        } else {
            append(Value{d}, fieldName);
        }
    }
    // Drops the rows from `rows` on, undoing a partly appended row.
    void truncate(std::size_t rows);

    bool isNull(std::size_t row) const { return nulls_[row]; }
    // The characters of a text cell; empty for null.
    std::string_view text(std::size_t row) const {
        return texts_.empty() ? std::string_view() : texts_[row];
    }
    // The text cells, for searches that use their layout; empty while every cell is null.
    const TextCells& texts() const { return texts_; }
    std::int64_t integer(std::size_t row) const { return ints_[row]; }
    double floating(std::size_t row) const { return floats_[row]; }

    Value value(std::size_t row) const;
    std::string textForm(std::size_t row) const;

private:
    bool holdsValues() const {
        switch (type_) {
            case FieldType::Text:
                return !texts_.empty();
            case FieldType::Float:
                return !floats_.empty();
            default:
                return !ints_.empty();
        }
    }
    // Gives the column its value vector, with a filler for each null row so far.
    void startValues();
    // The value a null cell leaves in the value vector.
    void appendFiller();
    void storeText(std::string_view text, const std::string& fieldName) {
        if (texts_.empty()) {
            startValues();
        }
        texts_.append(text, fieldName);
        nulls_.push_back(false);
    }
    void storeInteger(std::int64_t i) {
        if (ints_.empty()) {
            startValues();
        }
        ints_.push_back(i);
        nulls_.push_back(false);
    }
    void storeFloat(double d) {
        if (floats_.empty()) {
            startValues();
        }
        floats_.push_back(d);
        nulls_.push_back(false);
    }
    void appendTextToConvert(std::string_view text, const std::string& fieldName);
    void appendIntegerToConvert(std::int64_t i, const std::string& fieldName);
    void appendConverted(const Value& v, const std::string& fieldName);
    void appendConvertedText(std::string_view text, const std::string& fieldName);

    FieldType type_;
    TextCells texts_;
    PagedVector<std::int64_t> ints_;
    PagedVector<double> floats_;
    NullBitmap nulls_;
    std::size_t expectedRows_ = 0;
};

// Whether a cell's text form equals one text exactly, without building the text of every
// cell for the common column types: the tight loop behind Locate and the filter.
class TextMatch {
public:
    TextMatch(const ColumnStore& column, std::string_view text);
    bool operator()(std::size_t row) const;

private:
    // How rows are compared: a text column by its characters or by its dictionary id (or not
    // at all when its dictionary lacks the text); other columns by their stored values.
    enum class Way { Text, DictionaryId, NoRow, StoredValue };

    void planForText();
    void planForStoredValue();
    bool matchesStoredValue(std::size_t row) const;

    const ColumnStore* column_;
    std::string_view text_;
    Way way_ = Way::StoredValue;
    std::uint32_t id_ = 0;  // the text's dictionary id, for Way::DictionaryId
    bool hasKey_ = false;   // the text is the exact form of some integer or boolean key_
    std::int64_t key_ = 0;
    bool hasFloat_ = false;  // the text parses as the floating-point number float_
    double float_ = 0;
};

}  // namespace consumidor::core
