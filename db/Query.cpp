#include "db/Query.h"

#include <algorithm>

#include "db/CoreTypes.h"

namespace consumidor::db {

namespace {

constexpr Dialect allDialects[] = {Dialect::SQLite, Dialect::PostgreSQL, Dialect::MSSQL,
                                   Dialect::Oracle};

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
    auto bound = std::find_if(params_.begin(), params_.end(),
                              [&](const auto& p) { return p.first == *declared; });
    if (bound != params_.end()) {
        bound->second = std::move(value);
    } else {
        params_.emplace_back(*declared, std::move(value));
    }
}

void Query::open() {
    close();
    DataSet rows = db_->connection().query(sqlText(), params_);
    assign(std::move(rows));
}

long long Query::execSQL() {
    return db_->connection().execute(sqlText(), params_);
}

const std::string& Query::sqlText() {
    return statement_->text(db_->dialect());
}

}  // namespace consumidor::db
