#pragma once
// A named query or command of the form (an adq/qry/acm component): the catalogue statement,
// its parameters and, for a query, the rows of its last open. It is itself a DataSet, so the
// form's dataset references can point at whichever query found the consumer. It copies and
// moves only as a whole query: DataSet refuses to be built from or assigned one.
//
// The convention every flow follows: close, set each parameter by name, open (or execute),
// then read fields by name.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/MoreRows.h"
#include "db/CoreTypes.h"
#include "db/Database.h"
#include "db/StatementText.h"

namespace consumidor::db {

class Query : public DataSet, public core::MoreRows {
public:
    Query(Database& db, std::string_view statementName);

    const std::string& name() const { return statement_->name(); }

    // Sets a parameter by name; throws DataError "Parameter 'X' not found" for a name the
    // statement does not hold (in any dialect). Values stay bound across opens.
    void setParam(std::string_view name, Value value);
    const Params& params() const { return params_; }

    // Runs the text of the connected database's dialect and keeps its rows, cursor on the
    // first. The query stays closed when the statement fails.
    void open();
    // Runs the statement like open() but fetches only its first `rows` rows: the rest stay
    // with the open statement for fetchMore(), as a long list needs them.
    void openPaged(std::size_t rows);
    bool fetchMore(std::size_t rows) override;
    bool allFetched() const override { return pending_.cursor == nullptr; }
    // Closes the statement of a paged open; the rows fetched so far stay. Nothing else may run
    // on some servers while a statement's rows are still being read.
    void stopFetching() { pending_.cursor.reset(); }

    // Runs a command; returns the number of rows changed.
    long long execSQL();

    // The text this query runs on the connected database.
    const std::string& sqlText();

private:
    Database* db_;
    const StatementText* statement_;
    std::vector<std::string> parameterNames_;  // of every dialect's text
    Params params_;
    // The rows still to come of a paged open. A copy of the query holds the rows fetched so
    // far: the statement's remaining rows stay with the original.
    struct PendingRows {
        std::unique_ptr<RowCursor> cursor;
        Connection* connection = nullptr;

        PendingRows() = default;
        PendingRows(const PendingRows&) {}
        PendingRows& operator=(const PendingRows&) {
            cursor.reset();
            return *this;
        }
        PendingRows(PendingRows&&) noexcept = default;
        PendingRows& operator=(PendingRows&&) noexcept = default;
        ~PendingRows() = default;
    };
    PendingRows pending_;
};

}  // namespace consumidor::db
