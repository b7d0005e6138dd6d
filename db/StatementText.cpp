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
    for (auto& marker : parameterMarkers(sql)) {
        if (std::find(names.begin(), names.end(), marker.name) == names.end()) {
            names.push_back(std::move(marker.name));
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
