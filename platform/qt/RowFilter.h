#pragma once
// The search dialog's type-to-filter: the rows of a dataset that hold the typed text in any
// of the shown fields, compared case-blind (ASCII and accented Latin letters alike, so "jose"
// finds "JOSÉ" only where the accent matches: "josé"). Typing one more character narrows the
// previous answer instead of scanning the whole dataset again.

#include <string>
#include <string_view>
#include <vector>

#include "core/DataSet.h"

namespace consumidor::platform::qt {

// Lower case of UTF-8 text: ASCII letters and the Latin-1 capitals À to Þ (except ×).
std::string foldCase(std::string_view text);

// It looks at the rows it has been told of: a list still being read tells it of each new
// batch, so the answer grows with the list and never misses a row.
class RowFilter {
public:
    // Fields are the dataset's field indices; negative ones are skipped. The dataset's rows
    // at this moment are known.
    RowFilter(const core::DataSet& data, std::vector<int> fields);

    // Filters by text; an empty text shows every known row.
    void setText(std::string_view text);
    // The dataset rows from the known ones up to `rows` that the text lets through (none
    // listed when it shows all), then taking those rows in: the caller announces the rows
    // that will show between the two.
    std::vector<int> matchesUpTo(int rows) const;
    void takeRows(int rows, const std::vector<int>& matches);
    int knownRows() const { return known_; }
    bool showsAll() const { return needle_.empty(); }
    int rowCount() const;
    // The dataset's row number (visible row) of a shown row.
    int recNoAt(int row) const;
    // The shown row of a dataset row, or -1 when it is filtered out.
    int rowOf(int recNo) const;

private:
    bool matches(int recNo) const;

    const core::DataSet& data_;
    std::vector<int> fields_;
    std::string needle_;     // folded
    std::vector<int> rows_;  // when filtering: the matching rows, ascending
    int known_;              // the dataset's rows looked at so far
};

}  // namespace consumidor::platform::qt
