/*
 * Gives every connection a default openCursor: query reads the whole result at once, and
 * BufferedCursor hands it out maxRows rows at a time.
 */
#include <algorithm>

#include "db/Connection.h"

namespace consumidor::db {

namespace {

// The rows of a result read whole, handed over a page at a time.
class BufferedCursor : public RowCursor {
public:
    explicit BufferedCursor(DataSet rows) : rows_(std::move(rows)) {}

    const std::vector<FieldDef>& fields() const override { return rows_.fields(); }

    bool fetch(DataSet& into, std::size_t maxRows) override {
        const int total = rows_.recordCount();
        // The sum is taken in size_t so that a huge maxRows cannot overflow int. Example: total
        // 25, next_ 20, maxRows 10 gives end 25, appends rows 20 to 24 and returns false.
        const int end = static_cast<int>(
            std::min(static_cast<std::size_t>(total), static_cast<std::size_t>(next_) + maxRows));
        appendRows(into, rows_, next_, end);
        next_ = end;
        return next_ < total;
    }

private:
    DataSet rows_;
    int next_ = 0;
};

}  // namespace

void RowCursor::appendRows(DataSet& into, const DataSet& page, int first, int end) {
    // One row buffer is reused for every row, and cells are copied by field index, so into must
    // have page's field layout.
    std::vector<Value> row(page.fields().size());
    for (int r = first; r < end; ++r) {
        for (std::size_t f = 0; f < row.size(); ++f) {
            row[f] = page.cell(r, static_cast<int>(f));
        }
        into.appendRow(row);
    }
}

std::unique_ptr<RowCursor> Connection::openCursor(const std::string& sql, const Params& params) {
    return std::make_unique<BufferedCursor>(query(sql, params));
}

}  // namespace consumidor::db
