#pragma once
// Reading SQL text the way a server does where it matters to us: quoted text ('...' and
// "..."), line comments and block comments are opaque, so a ':' or ';' inside them is data,
// and "::" is a PostgreSQL type cast rather than a parameter.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace consumidor::db {

// One ":NAME" marker of a statement text.
struct ParameterMarker {
    std::size_t offset = 0;  // of the ':'
    std::size_t length = 0;  // the ':' and the name
    std::string name;        // without the ':'
};

// Every ":NAME" marker of a text, in order, a name used twice appearing twice.
std::vector<ParameterMarker> parameterMarkers(std::string_view sql);

// The statements of a script, split at each ';' that is SQL code, trimmed; pieces holding
// nothing but blanks and comments are left out.
std::vector<std::string> splitStatements(std::string_view script);

}  // namespace consumidor::db
