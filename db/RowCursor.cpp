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
        const auto total = static_cast<std::size_t>(rows_.recordCount());
        const std::size_t end = std::min(total, next_ + maxRows);
        std::vector<Value> row(rows_.fields().size());
        for (; next_ < end; ++next_) {
            for (std::size_t f = 0; f < row.size(); ++f) {
                row[f] = rows_.cell(static_cast<int>(next_), static_cast<int>(f));
            }
            into.appendRow(row);
        }
        return next_ < total;
    }

private:
    DataSet rows_;
    std::size_t next_ = 0;
};

}  // namespace

std::unique_ptr<RowCursor> Connection::openCursor(const std::string& sql, const Params& params) {
    return std::make_unique<BufferedCursor>(query(sql, params));
}

}  // namespace consumidor::db
