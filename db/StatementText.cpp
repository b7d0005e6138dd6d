#include "db/StatementText.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>

#include "db/Text.h"

namespace consumidor::db {

namespace {

constexpr std::array<Dialect, 4> allDialects = {Dialect::SQLite, Dialect::PostgreSQL,
                                                Dialect::MSSQL, Dialect::Oracle};
constexpr std::string_view sectionMarker = "--@";

std::size_t slotOf(Dialect d) {
    return static_cast<std::size_t>(d);
}

std::optional<Dialect> dialectNamed(std::string_view name) {
    for (Dialect d : allDialects) {
        if (dialectName(d) == name) {
            return d;
        }
    }
    return std::nullopt;
}

std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = std::min(text.find('\n', start), text.size());
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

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

std::map<std::string, StatementText, std::less<>> buildCatalogue() {
    std::map<std::string, StatementText, std::less<>> catalogue;
    for (const auto& file : statementFiles()) {
        std::string name(file.name);
        catalogue.emplace(name, StatementText(name, file.text));
    }
    return catalogue;
}

}  // namespace

std::string_view dialectName(Dialect d) {
    switch (d) {
        case Dialect::SQLite:
            return "sqlite";
        case Dialect::PostgreSQL:
            return "postgresql";
        case Dialect::MSSQL:
            return "mssql";
        case Dialect::Oracle:
            return "oracle";
    }
    return "unknown";
}

StatementText::StatementText(std::string name, std::string_view fileText) : name_(std::move(name)) {
    std::optional<Dialect> section;
    std::string body;
    auto finishSection = [&] {
        if (section) {
            texts_[slotOf(*section)] = std::string(trimmed(body));
        }
        body.clear();
    };
    for (std::string_view line : linesOf(fileText)) {
        std::string_view content = trimmed(line);
        if (!content.starts_with(sectionMarker)) {
            body.append(line).push_back('\n');
            continue;
        }
        finishSection();
        std::string_view dialect = trimmed(content.substr(sectionMarker.size()));
        section = dialectNamed(dialect);
        if (!section) {
            throw DataError("Statement '" + name_ + "': unknown dialect '" + std::string(dialect) +
                            "'");
        }
        if (has(*section)) {
            throw DataError("Statement '" + name_ + "': two texts for dialect '" +
                            std::string(dialect) + "'");
        }
    }
    finishSection();
}

bool StatementText::has(Dialect d) const {
    return !texts_[slotOf(d)].empty();
}

const std::string& StatementText::text(Dialect d) const {
    if (!has(d)) {
        throw DataError("Statement '" + name_ + "' has no text for " + std::string(dialectName(d)));
    }
    return texts_[slotOf(d)];
}

const StatementText& statement(std::string_view name) {
    static const auto catalogue = buildCatalogue();
    auto it = catalogue.find(name);
    if (it == catalogue.end()) {
        throw DataError("Statement '" + std::string(name) + "' not found");
    }
    return it->second;
}

std::vector<std::string> parameterNames(std::string_view sql) {
    std::vector<std::string> names;
    std::size_t pos = 0;
    while (pos < sql.size()) {
        char c = sql[pos];
        char next = pos + 1 < sql.size() ? sql[pos + 1] : '\0';
        if (c == '\'' || c == '"') {
            pos = pastQuoted(sql, pos, c);
        } else if (c == '-' && next == '-') {
            pos = pastLineComment(sql, pos);
        } else if (c == '/' && next == '*') {
            pos = pastBlockComment(sql, pos);
        } else if (c == ':' && next == ':') {
            pos += 2;  // a type cast, not a parameter
        } else if (c == ':' && isIdentifierStart(next)) {
            std::size_t end = pos + 1;
            while (end < sql.size() && isIdentifierChar(sql[end])) {
                ++end;
            }
            std::string name(sql.substr(pos + 1, end - pos - 1));
            if (std::find(names.begin(), names.end(), name) == names.end()) {
                names.push_back(std::move(name));
            }
            pos = end;
        } else {
            ++pos;
        }
    }
    return names;
}

std::string_view schemaScript(Dialect d) {
    for (const auto& file : schemaFiles()) {
        if (file.name == dialectName(d)) {
            return file.text;
        }
    }
    throw DataError("No database schema for " + std::string(dialectName(d)));
}

}  // namespace consumidor::db
