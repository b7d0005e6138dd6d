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

class RowFilter {
public:
    // Fields are the dataset's field indices; negative ones are skipped.
    RowFilter(const core::DataSet& data, std::vector<int> fields);

    // Filters by text; an empty text shows every row.
    void setText(std::string_view text);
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
};

}  // namespace consumidor::platform::qt
