#pragma once
// ODBC knows only positional "?" markers. A statement's ":NAME" markers become "?", and the
// names are kept per position, so a name written at several places binds its one value at
// each of them.

#include <string>
#include <string_view>
#include <vector>

namespace consumidor::db {

struct PositionalSql {
    std::string text;                // the statement with "?" for every marker
    std::vector<std::string> names;  // the name behind each "?", in order
};

PositionalSql toPositional(std::string_view sql);

}  // namespace consumidor::db
