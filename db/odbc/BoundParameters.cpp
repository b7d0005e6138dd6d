#include "db/odbc/BoundParameters.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>

#include "db/odbc/OdbcDiagnostics.h"
#include "db/odbc/OdbcTimestamp.h"

namespace consumidor::db {

struct ParameterSlot {
    std::int64_t integer = 0;
    double floating = 0;
    unsigned char bit = 0;
    SQL_TIMESTAMP_STRUCT timestamp{};
    SQLLEN indicator = 0;
};

namespace {

// Longer texts go as long text: some servers cap a plain VARCHAR parameter (8,000 bytes on
// SQL Server).
constexpr std::size_t longTextFrom = 4000;
constexpr SQLULEN timestampDigits = 26;  // "yyyy-mm-dd hh:mm:ss.ffffff"
constexpr SQLSMALLINT timestampScale = 6;

const Value* valueNamed(const Params& params, const std::string& name) {
    auto it = std::find_if(params.begin(), params.end(),
                           [&name](const auto& p) { return p.first == name; });
    return it == params.end() ? nullptr : &it->second;
}

// The SQLBindParameter call of one value kind.
struct Binding {
    SQLSMALLINT cType;
    SQLSMALLINT sqlType;
    SQLULEN columnSize;
    SQLSMALLINT scale;
    const void* buffer;
    SQLLEN bufferLength;
};

// What a value binds as. A null is bound as a null text, which every server converts to the
// type the statement needs.
struct BindingOf {
    ParameterSlot& slot;

    Binding operator()(std::monostate) const {
        slot.indicator = SQL_NULL_DATA;
        return {SQL_C_CHAR, SQL_VARCHAR, 1, 0, nullptr, 0};
    }
    Binding operator()(const std::string& s) const {
        slot.indicator = static_cast<SQLLEN>(s.size());
        SQLSMALLINT sqlType = s.size() < longTextFrom ? SQL_VARCHAR : SQL_LONGVARCHAR;
        return {SQL_C_CHAR, sqlType, std::max<SQLULEN>(s.size(), 1), 0, s.data(), slot.indicator};
    }
    Binding operator()(std::int64_t i) const {
        slot.integer = i;
        return {SQL_C_SBIGINT, SQL_BIGINT, 0, 0, &slot.integer, 0};
    }
    Binding operator()(double d) const {
        slot.floating = d;
        return {SQL_C_DOUBLE, SQL_DOUBLE, 0, 0, &slot.floating, 0};
    }
    Binding operator()(bool b) const {
        slot.bit = b ? 1 : 0;
        return {SQL_C_BIT, SQL_BIT, 1, 0, &slot.bit, 0};
    }
    Binding operator()(DateTime t) const {
        slot.timestamp = toTimestamp(t);
        return {SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, timestampDigits,
                timestampScale,       &slot.timestamp,    sizeof slot.timestamp};
    }
};

}  // namespace

BoundParameters::BoundParameters(const OdbcHandle& statement, const std::vector<std::string>& names,
                                 const Params& params)
    : statement_(statement), slots_(names.size()) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        ParameterSlot& slot = slots_[i];
        const Value* value = valueNamed(params, names[i]);
        Binding b = value != nullptr ? std::visit(BindingOf{slot}, *value)
                                     : BindingOf{slot}(std::monostate{});
        // Input parameters only: the driver reads the buffer and never writes it.
        SQLRETURN rc = SQLBindParameter(
            statement.get(), static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT, b.cType, b.sqlType,
            b.columnSize, b.scale, const_cast<void*>(b.buffer), b.bufferLength, &slot.indicator);
        check(rc, statement, "Cannot bind parameter '" + names[i] + "'");
    }
}

BoundParameters::~BoundParameters() {
    SQLFreeStmt(statement_.get(), SQL_RESET_PARAMS);
}

}  // namespace consumidor::db
