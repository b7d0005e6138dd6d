/*
 * Filters a data set's records by a case-insensitive substring over chosen fields, and keeps the
 * matching record numbers in ascending order. foldCase lowers ASCII capitals and two-byte Latin-1
 * capitals, while containsFolded compares the needle against text that it folds byte by byte as it
 * goes. setText rescans every known record, or only the previous matches when the new text
 * contains the old one. matchesUpTo and takeRows, called in that order with the same count, extend
 * the filter to records loaded later. While showsAll holds, a row number stands for the record
 * number directly.
 */
#include "platform/qt/RowFilter.h"

#include <algorithm>

namespace consumidor::platform::qt {

namespace {

// In UTF-8 the Latin-1 letters are 0xC3 followed by 0x80-0xBF; capitals À-Þ (0x80-0x9E,
// but × at 0x97) become small letters 0x20 further on.
constexpr unsigned char kLatinLead = 0xC3;

bool latinCapital(unsigned char second) {
    return second >= 0x80 && second <= 0x9E && second != 0x97;
}

// The byte at k of the folded text: folding keeps every byte in place, changing only ASCII
// capitals and the second byte of a Latin-1 capital.
char foldedByteAt(std::string_view text, std::size_t k) {
    const auto byte = static_cast<unsigned char>(text[k]);
    if (byte >= 'A' && byte <= 'Z') {
        return static_cast<char>(byte + 0x20);
    }
    // A byte preceded by 0xC3 is treated as the second byte of a Latin-1 letter: in "JOSÉ" the
    // second byte 0x89 of É folds to 0xA9, matching a needle folded from "josé".
    const bool secondOfLatin = k > 0 && static_cast<unsigned char>(text[k - 1]) == kLatinLead;
    return secondOfLatin && latinCapital(byte) ? static_cast<char>(byte + 0x20) : text[k];
}

// Whether the folded text holds the (folded) needle, without making the folded text.
bool containsFolded(std::string_view text, std::string_view needle) {
    if (needle.size() > text.size()) {
        return false;
    }
    for (std::size_t start = 0; start + needle.size() <= text.size(); ++start) {
        std::size_t j = 0;
        while (j < needle.size() && foldedByteAt(text, start + j) == needle[j]) {
            ++j;
        }
        if (j == needle.size()) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::string foldCase(std::string_view text) {
    std::string folded(text);
    for (std::size_t i = 0; i < folded.size(); ++i) {
        const auto byte = static_cast<unsigned char>(folded[i]);
        if (byte >= 'A' && byte <= 'Z') {
            folded[i] = static_cast<char>(byte + 0x20);
        } else if (byte == kLatinLead && i + 1 < folded.size()) {
            const auto second = static_cast<unsigned char>(folded[i + 1]);
            if (latinCapital(second)) {
                folded[i + 1] = static_cast<char>(second + 0x20);
            }
            // Skips the second byte so it is not read again as a lead byte or an ASCII letter; a
            // lone 0xC3 at the end is left as it is.
            ++i;
        }
    }
    return folded;
}

RowFilter::RowFilter(const core::DataSet& data, std::vector<int> fields)
    : data_(data), fields_(std::move(fields)), known_(data.recordCount()) {
    // Negative field indexes are dropped, so matches never reads them.
    std::erase_if(fields_, [](int f) { return f < 0; });
}

void RowFilter::setText(std::string_view text) {
    std::string needle = foldCase(text);
    if (needle == needle_) {
        return;
    }
    // A longer text can only match rows the shorter one matched.
    const bool narrowing = !needle_.empty() && needle.find(needle_) != std::string::npos;
    std::vector<int> candidates;
    if (narrowing) {
        candidates.swap(rows_);
    }
    needle_ = std::move(needle);
    rows_.clear();
    if (needle_.empty()) {
        return;
    }
    const auto keep = [&](int recNo) {
        if (matches(recNo)) {
            rows_.push_back(recNo);
        }
    };
    if (narrowing) {
        std::for_each(candidates.begin(), candidates.end(), keep);
    } else {
        for (int recNo = 0; recNo < known_; ++recNo) {
            keep(recNo);
        }
    }
}

std::vector<int> RowFilter::matchesUpTo(int rows) const {
    std::vector<int> found;
    if (showsAll()) {
        return found;
    }
    // Only records past known_ are tested, which are the ones loaded since the last takeRows.
    for (int recNo = known_; recNo < rows; ++recNo) {
        if (matches(recNo)) {
            found.push_back(recNo);
        }
    }
    return found;
}

void RowFilter::takeRows(int rows, const std::vector<int>& matches) {
    known_ = std::max(known_, rows);
    if (!showsAll()) {
        rows_.insert(rows_.end(), matches.begin(), matches.end());
    }
}

int RowFilter::rowCount() const {
    return showsAll() ? known_ : static_cast<int>(rows_.size());
}

int RowFilter::recNoAt(int row) const {
    return showsAll() ? row : rows_.at(row);
}

int RowFilter::rowOf(int recNo) const {
    if (showsAll()) {
        return recNo;
    }
    // The binary search relies on rows_ being in ascending order, which the ascending scans and
    // appends keep; -1 means the record is filtered out.
    const auto it = std::lower_bound(rows_.begin(), rows_.end(), recNo);
    return it != rows_.end() && *it == recNo ? static_cast<int>(it - rows_.begin()) : -1;
}

bool RowFilter::matches(int recNo) const {
    return std::any_of(fields_.begin(), fields_.end(), [&](int field) {
        return containsFolded(data_.cellText(recNo, field), needle_);
    });
}

}  // namespace consumidor::platform::qt
