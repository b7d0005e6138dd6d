/*
 * Parses each embedded statement file into per-dialect texts, then resolves "--<" includes once to
 * build the catalogue that statement() serves. The constructor splits a file at its "--@" lines,
 * and includeFrom expands include lines from unexpanded copies of the parsed statements. texts_ is
 * indexed by the Dialect's numeric value. Lookups of a statement, of a dialect's text and of a
 * schema script throw DataError when the item is absent.
 */
#include "db/StatementText.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>

#include "db/CoreTypes.h"
#include "db/SqlScanner.h"

namespace consumidor::db {

namespace {

constexpr std::array<Dialect, 4> allDialects = {Dialect::SQLite, Dialect::PostgreSQL,
                                                Dialect::MSSQL, Dialect::Oracle};
constexpr std::string_view sectionMarker = "--@";
constexpr std::string_view includeMarker = "--<";

// This relies on the four Dialect values being 0 to 3, the slots of texts_[4].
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

// Splits at every '\n'. Because the loop runs while start <= size, "a\n" gives "a" and an empty
// last line, and empty text gives one empty line.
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

std::map<std::string, StatementText, std::less<>> buildCatalogue() {
    std::map<std::string, StatementText, std::less<>> parsed;
    for (const auto& file : statementFiles()) {
        std::string name(file.name);
        parsed.emplace(name, StatementText(name, file.text));
    }
    // Includes resolve against parsed, which is never expanded. An included statement is therefore
    // always seen as written, one that itself names another is refused instead of expanded
    // further, and the order of the map's entries does not matter.
    std::map<std::string, StatementText, std::less<>> catalogue = parsed;
    for (auto& [name, entry] : catalogue) {
        entry.includeFrom([&parsed](std::string_view included) -> const StatementText& {
            auto it = parsed.find(included);
            if (it == parsed.end()) {
                throw DataError("Statement '" + std::string(included) + "' not found");
            }
            return it->second;
        });
    }
    return catalogue;
}

// The statement a "--< NAME" line names; empty for any other line.
std::string_view includedName(std::string_view line) {
    // The marker may be indented and the name is trimmed. A bare "--<" gives an empty name, so
    // that line stays as plain text.
    const std::string_view content = trimmed(line);
    return content.starts_with(includeMarker) ? trimmed(content.substr(includeMarker.size()))
                                              : std::string_view();
}

// Splits only at spaces, not tabs; a run of spaces yields no empty words.
std::vector<std::string_view> wordsOf(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find(' ', start), text.size());
        if (end > start) {
            words.push_back(text.substr(start, end - start));
        }
        start = end + 1;
    }
    return words;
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
    // Only a value outside the four enumerators gets here.
    return "unknown";
}

StatementText::StatementText(std::string name, std::string_view fileText) : name_(std::move(name)) {
    std::vector<Dialect> section;
    std::string body;
    // Text before the first "--@" line has an empty section and is dropped. Each body is trimmed
    // and copied into every dialect its section names.
    auto finishSection = [&] {
        for (Dialect d : section) {
            texts_[slotOf(d)] = std::string(trimmed(body));
        }
        body.clear();
    };
    for (std::string_view line : linesOf(fileText)) {
        std::string_view content = trimmed(line);
        if (!content.starts_with(sectionMarker)) {
            // The original line is kept with its indentation; only the marker test uses the
            // trimmed one.
            body.append(line).push_back('\n');
            continue;
        }
        finishSection();
        section.clear();
        for (std::string_view dialect : wordsOf(trimmed(content.substr(sectionMarker.size())))) {
            const std::optional<Dialect> d = dialectNamed(dialect);
            if (!d) {
                throw DataError("Statement '" + name_ + "': unknown dialect '" +
                                std::string(dialect) + "'");
            }
            // has(*d) catches a dialect an earlier section already filled: "--@ sqlite" followed
            // by "--@ sqlite oracle" throws, as does "--@ sqlite sqlite".
            if (has(*d) || std::find(section.begin(), section.end(), *d) != section.end()) {
                throw DataError("Statement '" + name_ + "': two texts for dialect '" +
                                std::string(dialect) + "'");
            }
            section.push_back(*d);
        }
        if (section.empty()) {
            throw DataError("Statement '" + name_ + "': a section names no dialect");
        }
    }
    // The last section ends with the file.
    finishSection();
}

void StatementText::includeFrom(const std::function<const StatementText&(std::string_view)>& find) {
    for (Dialect d : allDialects) {
        // A text with no include marker anywhere is left exactly as parsed.
        if (!has(d) || texts_[slotOf(d)].find(includeMarker) == std::string::npos) {
            continue;
        }
        std::string expanded;
        for (std::string_view line : linesOf(texts_[slotOf(d)])) {
            const std::string_view included = includedName(line);
            if (included.empty()) {
                expanded.append(line).push_back('\n');
                continue;
            }
            const StatementText& other = find(included);
            // Only one level of include is allowed: the included text must itself name no other
            // statement.
            if (!other.has(d) || other.text(d).find(includeMarker) != std::string::npos) {
                throw DataError("Statement '" + name_ + "': '" + std::string(included) +
                                "' has no plain " + std::string(dialectName(d)) +
                                " text to include");
            }
            expanded.append(other.text(d)).push_back('\n');
        }
        // The expansion is trimmed again, so an include on the first or last line leaves no blank
        // line.
        texts_[slotOf(d)] = std::string(trimmed(expanded));
    }
}

bool StatementText::has(Dialect d) const {
    // An empty text counts as absent, so a section holding only blanks gives its dialects no text.
    return !texts_[slotOf(d)].empty();
}

const std::string& StatementText::text(Dialect d) const {
    if (!has(d)) {
        throw DataError("Statement '" + name_ + "' has no text for " + std::string(dialectName(d)));
    }
    return texts_[slotOf(d)];
}

const StatementText& statement(std::string_view name) {
    // The catalogue is built once, on the first call. If building it throws, the static stays
    // uninitialised and the next call tries again.
    static const auto catalogue = buildCatalogue();
    auto it = catalogue.find(name);
    if (it == catalogue.end()) {
        throw DataError("Statement '" + std::string(name) + "' not found");
    }
    return it->second;
}

// "a = :x OR b = :x AND c = :y" gives x and y.
std::vector<std::string> parameterNames(std::string_view sql) {
    std::vector<std::string> names;
    for (auto& marker : parameterMarkers(sql)) {
        if (std::find(names.begin(), names.end(), marker.name) == names.end()) {
            names.push_back(std::move(marker.name));
        }
    }
    return names;
}

// A schema file is found by the exact dialect name, such as "sqlite".
std::string_view schemaScript(Dialect d) {
    for (const auto& file : schemaFiles()) {
        if (file.name == dialectName(d)) {
            return file.text;
        }
    }
    throw DataError("No database schema for " + std::string(dialectName(d)));
}

}  // namespace consumidor::db
