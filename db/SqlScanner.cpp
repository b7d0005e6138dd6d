/*
 * Scans SQL text left to right and skips each opaque run (quoted text, line comment, block
 * comment) whole, so markers and semicolons are seen only in SQL code. parameterMarkers and
 * splitStatements share that skipping through pastOpaque and differ only in what they do with the
 * code characters between runs.
 */
#include "db/SqlScanner.h"

#include <cctype>

#include "db/CoreTypes.h"

namespace consumidor::db {

namespace {

// Only ASCII letters and '_' start a name, so ":1" is no marker, and a name ends at any non-ASCII
// byte.
bool isIdentifierStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool isIdentifierChar(char c) {
    return isIdentifierStart(c) || (c >= '0' && c <= '9');
}

// Position just past a quoted run that opens at `pos` with `quote`; a doubled quote inside is
// the quote character itself. An unterminated run ends with the text.
std::size_t pastQuoted(std::string_view sql, std::size_t pos, char quote) {
    for (std::size_t i = pos + 1; i < sql.size(); ++i) {
        if (sql[i] != quote) {
            continue;
        }
        // In 'it''s' the doubled quote skips its second half and scanning goes on; the last quote
        // returns its position plus one.
        if (i + 1 < sql.size() && sql[i + 1] == quote) {
            ++i;
            continue;
        }
        return i + 1;
    }
    return sql.size();
}

std::size_t pastLineComment(std::string_view sql, std::size_t pos) {
    std::size_t end = sql.find('\n', pos);
    return end == std::string_view::npos ? sql.size() : end + 1;
}

std::size_t pastBlockComment(std::string_view sql, std::size_t pos) {
    std::size_t end = sql.find("*/", pos + 2);
    return end == std::string_view::npos ? sql.size() : end + 2;
}

// Position just past the quoted text or comment that starts at `pos`; `pos` itself when
// the character there is SQL code.
std::size_t pastOpaque(std::string_view sql, std::size_t pos) {
    char c = sql[pos];
    // At the text's last character next is '\0', so a trailing '-' or '/' counts as code.
    char next = pos + 1 < sql.size() ? sql[pos + 1] : '\0';
    if (c == '\'' || c == '"') {
        return pastQuoted(sql, pos, c);
    }
    if (c == '-' && next == '-') {
        return pastLineComment(sql, pos);
    }
    if (c == '/' && next == '*') {
        return pastBlockComment(sql, pos);
    }
    return pos;
}

std::size_t pastIdentifier(std::string_view sql, std::size_t pos) {
    while (pos < sql.size() && isIdentifierChar(sql[pos])) {
        ++pos;
    }
    return pos;
}

}  // namespace

std::vector<ParameterMarker> parameterMarkers(std::string_view sql) {
    std::vector<ParameterMarker> markers;
    std::size_t pos = 0;
    while (pos < sql.size()) {
        if (std::size_t end = pastOpaque(sql, pos); end != pos) {
            pos = end;
        } else if (sql.substr(pos).starts_with("::")) {
            pos += 2;  // a type cast, not a parameter
        } else if (sql[pos] == ':' && pos + 1 < sql.size() && isIdentifierStart(sql[pos + 1])) {
            std::size_t nameEnd = pastIdentifier(sql, pos + 1);
            // For "WHERE id = :id" this records offset 11, length 3 and name "id".
            markers.push_back(
                {pos, nameEnd - pos, std::string(sql.substr(pos + 1, nameEnd - pos - 1))});
            pos = nameEnd;
        } else {
            ++pos;
        }
    }
    return markers;
}

std::vector<std::string> splitStatements(std::string_view script) {
    std::vector<std::string> statements;
    std::size_t start = 0;
    bool holdsCode = false;
    // A piece is kept, trimmed, only when it held code, and the next piece starts just past the
    // ';'. A comment inside a kept piece stays in its text.
    auto finish = [&](std::size_t end) {
        if (holdsCode) {
            statements.emplace_back(trimmed(script.substr(start, end - start)));
        }
        start = end + 1;
        holdsCode = false;
    };
    std::size_t pos = 0;
    while (pos < script.size()) {
        if (std::size_t end = pastOpaque(script, pos); end != pos) {
            // A string literal is code but a comment is not, so a piece holding only "-- note" is
            // left out.
            holdsCode = holdsCode || script[pos] == '\'' || script[pos] == '"';
            pos = end;
            continue;
        }
        if (script[pos] == ';') {
            finish(pos);
        } else if (!std::isspace(static_cast<unsigned char>(script[pos]))) {
            holdsCode = true;
        }
        ++pos;
    }
    // The text after the last ';' becomes a statement only if it holds code: "a; b;" gives "a" and
    // "b".
    finish(script.size());
    return statements;
}

}  // namespace consumidor::db
