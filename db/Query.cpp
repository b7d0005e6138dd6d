/*
 * Binds parameters to a catalogue statement and runs it on the database's current connection:
 * whole, a page at a time, or as a command. The constructor collects the parameter names of every
 * dialect's text once, so setParam accepts a name whichever dialect is connected. Bound values
 * live in params_ and go with each run. A paged open keeps its cursor and connection in pending_
 * until the rows run out, stopFetching is called or another open replaces them, and fetchMore
 * appends to this same dataset.
 */
#include "db/Query.h"

#include <algorithm>

#include "db/CoreTypes.h"

namespace consumidor::db {

namespace {

constexpr Dialect allDialects[] = {Dialect::SQLite, Dialect::PostgreSQL, Dialect::MSSQL,
                                   Dialect::Oracle};

// Names are in order of first appearance, dialect by dialect, each kept once: sqlite ":a :b" with
// postgresql ":b :c" gives a, b, c.
std::vector<std::string> parameterNamesOfEveryDialect(const StatementText& statement) {
    std::vector<std::string> names;
    for (Dialect d : allDialects) {
        if (!statement.has(d)) {
            continue;
        }
        for (auto& name : parameterNames(statement.text(d))) {
            if (std::find(names.begin(), names.end(), name) == names.end()) {
                names.push_back(std::move(name));
            }
        }
    }
    return names;
}

}  // namespace

Query::Query(Database& db, std::string_view statementName)
    : db_(&db),
      statement_(&statement(statementName)),
      parameterNames_(parameterNamesOfEveryDialect(*statement_)) {}

// Names compare case-blind, as a client dataset's ParamByName does, and are kept in the
// statement's own spelling so that drivers binding by exact name find them.
void Query::setParam(std::string_view name, Value value) {
    auto declared =
        std::find_if(parameterNames_.begin(), parameterNames_.end(),
                     [name](const std::string& n) { return equalsIgnoringCase(n, name); });
    if (declared == parameterNames_.end()) {
        throw DataError("Parameter '" + std::string(name) + "' not found in " + this->name());
    }
    // Entries are stored under the declared spelling, so "CODIGO" and "codigo" reach the same
    // entry and a second setParam replaces its value.
    auto bound = std::find_if(params_.begin(), params_.end(),
                              [&](const auto& p) { return p.first == *declared; });
    if (bound != params_.end()) {
        bound->second = std::move(value);
    } else {
        params_.emplace_back(*declared, std::move(value));
    }
}

void Query::open() {
    // A pending paged cursor is released before the new statement runs, as some servers read only
    // one statement's rows at a time.
    stopFetching();
    close();
    DataSet rows = db_->connection().query(sqlText(), params_);
    assign(std::move(rows));
}

void Query::openPaged(std::size_t rows) {
    stopFetching();
    close();
    Connection& connection = db_->connection();
    std::unique_ptr<RowCursor> cursor = connection.openCursor(sqlText(), params_);
    DataSet firstRows(cursor->fields());
    // When no rows remain, the cursor is not kept and dies at the end of this call, so
    // allFetched() is true at once.
    const bool more = cursor->fetch(firstRows, rows);
    assign(std::move(firstRows));
    if (more) {
        pending_.cursor = std::move(cursor);
        pending_.connection = &connection;
    }
}

// Rows join the end of the dataset; the cursor stays on its row. A connection that broke
// meanwhile ends the fetch with its error.
bool Query::fetchMore(std::size_t rows) {
    // A query closed since the paged open has nowhere to put rows, so its cursor is released and
    // nothing is read.
    if (pending_.cursor == nullptr || !active()) {
        stopFetching();
        return false;
    }
    if (pending_.connection->broken()) {
        stopFetching();
        throw DataError("The connection to the database server was lost while the list was read");
    }
    try {
        if (!pending_.cursor->fetch(*this, rows)) {
            stopFetching();
        }
    } catch (...) {
        // Any failure releases the cursor before rethrowing, so allFetched() turns true and a
        // later fetchMore reads nothing.
        stopFetching();
        throw;
    }
    return !allFetched();
}

long long Query::execSQL() {
    return db_->connection().execute(sqlText(), params_);
}

const std::string& Query::sqlText() {
    return statement_->text(db_->dialect());
}

}  // namespace consumidor::db
