#pragma once
// The statement catalogue: every named query and command of the form, with its text per
// dialect, embedded from db/statements/*.sql at build time.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/EmbeddedFile.h"
#include "db/Connection.h"

namespace consumidor::db {

using core::EmbeddedFile;

// The embedded db/statements/*.sql files, one per component name (generated).
const std::vector<EmbeddedFile>& statementFiles();
// The embedded db/schema/*.sql scripts, one per dialect name (generated).
const std::vector<EmbeddedFile>& schemaFiles();
// The schema script of a dialect; throws DataError when there is none.
std::string_view schemaScript(Dialect d);

// A parsed statement: its name and its text for each dialect that has one. A section opens
// with "--@" and the dialects it serves ("--@ sqlite postgresql" gives both the same text).
// A line "--< NAME" in a text stands for the whole text of the statement NAME in the same
// dialect, so that a statement built on another (a narrower projection of its rows) repeats
// none of its joins and conditions.
class StatementText {
public:
    StatementText(std::string name, std::string_view fileText);
    // Replaces each "--< NAME" line with the text find(NAME) holds for the same dialect;
    // throws DataError when that statement lacks the dialect or itself names another.
    void includeFrom(const std::function<const StatementText&(std::string_view)>& find);
    const std::string& name() const { return name_; }
    // The text for a dialect; throws DataError when the statement has none for it.
    const std::string& text(Dialect d) const;
    bool has(Dialect d) const;

private:
    std::string name_;
    std::string texts_[4];
};

// The catalogue entry of a component name; throws DataError for an unknown name.
const StatementText& statement(std::string_view name);

// Names of the ":NAME" markers of a text, in order of first appearance, skipping quoted
// text and comments.
std::vector<std::string> parameterNames(std::string_view sql);

}  // namespace consumidor::db
