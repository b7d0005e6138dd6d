#include "db/odbc/OdbcDialect.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace consumidor::db {

namespace {

bool containsIgnoringCase(std::string_view text, std::string_view part) {
    auto lower = [](unsigned char c) { return std::tolower(c); };
    return !std::ranges::search(text, part, {}, lower, lower).empty();
}

}  // namespace

std::optional<Dialect> dialectOfServer(std::string_view productName) {
    static constexpr std::array<std::pair<std::string_view, Dialect>, 4> products = {{
        {"PostgreSQL", Dialect::PostgreSQL},
        {"SQL Server", Dialect::MSSQL},
        {"Oracle", Dialect::Oracle},
        {"SQLite", Dialect::SQLite},
    }};
    for (const auto& [name, dialect] : products) {
        if (containsIgnoringCase(productName, name)) {
            return dialect;
        }
    }
    return std::nullopt;
}

std::vector<std::string_view> sessionSettings(Dialect dialect) {
    switch (dialect) {
        case Dialect::PostgreSQL:
            // Every statement of the catalogue is written so that its generic plan serves it
            // from the indexes whatever the switches hold (each switch picks one of guarded
            // halves, never an OR with a parameter in it), which the plan test checks on a
            // generated database. Planning each execution anew then only costs: it took
            // milliseconds per lookup where running it takes a few hundred microseconds.
            // Parallel workers are left out: a generic plan costs the half a switch leaves
            // idle as if it ran, and starting workers for a lookup took some 15 ms.
            return {"SET datestyle TO ISO, YMD", "SET client_encoding TO 'UTF8'",
                    "SET plan_cache_mode TO force_generic_plan",
                    "SET max_parallel_workers_per_gather TO 0"};
        case Dialect::MSSQL:
            // What the original statements were written against: ymd literals, and the ANSI
            // behaviour of nulls, padding and quoted identifiers.
            return {"SET DATEFORMAT ymd",
                    "SET ANSI_NULLS ON",
                    "SET ANSI_PADDING ON",
                    "SET ANSI_WARNINGS ON",
                    "SET CONCAT_NULL_YIELDS_NULL ON",
                    "SET QUOTED_IDENTIFIER ON"};
        case Dialect::Oracle:
            return {"ALTER SESSION SET NLS_DATE_FORMAT = 'YYYY-MM-DD HH24:MI:SS'",
                    "ALTER SESSION SET NLS_TIMESTAMP_FORMAT = 'YYYY-MM-DD HH24:MI:SS.FF6'",
                    "ALTER SESSION SET NLS_NUMERIC_CHARACTERS = '.,'"};
        case Dialect::SQLite:
            return {"PRAGMA foreign_keys = ON", "PRAGMA busy_timeout = 5000"};
    }
    return {};
}

void requireSupportedEncoding(std::string_view serverEncoding) {
    const bool multiByte = serverEncoding.starts_with("EUC_") || serverEncoding == "MULE_INTERNAL";
    if (multiByte) {
        throw DataError("O banco PostgreSQL usa a codificação " + std::string(serverEncoding) +
                        ", que o módulo não aceita: use UTF8 ou uma codificação de um byte por "
                        "caractere (LATIN1, WIN1252).");
    }
}

void restoreNameCase(Dialect dialect, std::vector<FieldDef>& fields) {
    if (dialect != Dialect::PostgreSQL) {
        return;
    }
    for (FieldDef& field : fields) {
        if (std::ranges::none_of(field.name, [](unsigned char c) { return std::isupper(c); })) {
            std::ranges::transform(field.name, field.name.begin(), [](unsigned char c) {
                return static_cast<char>(std::toupper(c));
            });
        }
    }
}

}  // namespace consumidor::db
