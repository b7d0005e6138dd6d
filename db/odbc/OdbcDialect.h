#pragma once
// What differs between the database servers reached through ODBC: which dialect of the
// statement catalogue a server speaks, and how a new session is set up for the statements.

#include <optional>
#include <string_view>
#include <vector>

#include "db/Connection.h"
#include "db/CoreTypes.h"

namespace consumidor::db {

// The dialect of a server by the product name it reports (SQL_DBMS_NAME), compared
// case-blind ("PostgreSQL", "Microsoft SQL Server", "Oracle", "SQLite"); nothing for a
// server the catalogue holds no texts for.
std::optional<Dialect> dialectOfServer(std::string_view productName);

// The statements run once on a new session: date-times written and read as ISO text, text
// exchanged as UTF-8, and the standard treatment of nulls and quoting the statements assume.
std::vector<std::string_view> sessionSettings(Dialect dialect);

// Throws DataError naming the encoding when a PostgreSQL server's encoding is neither UTF8 nor
// one byte per character: the initials search bounds its ranges with the encoding's highest
// character, which those encodings do not let a statement name.
void requireSupportedEncoding(std::string_view serverEncoding);

// PostgreSQL reports unquoted column names folded to lower case, where the other servers
// report the upper-case names the statements and the form use: on PostgreSQL a name without
// capitals goes back to upper case. A name holding a capital was quoted and stays as it is.
void restoreNameCase(Dialect dialect, std::vector<FieldDef>& fields);

}  // namespace consumidor::db
