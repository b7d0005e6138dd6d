#pragma once
// The statement catalogue: every named query and command of the form, with its text per
// dialect, embedded from db/statements/*.sql at build time.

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

// A parsed statement: its name and its text for each dialect that has one.
class StatementText {
public:
    StatementText(std::string name, std::string_view fileText);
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
