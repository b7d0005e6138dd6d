/*
 * Checks how statement files are split into sections per SQL dialect, how one statement's text is
 * spliced into another, how parameter markers are found in SQL, and that the whole catalogue of
 * statement files gives every dialect with matching parameters. Most tests build StatementText
 * objects from inline strings. The Catalogue tests go through statement(), statementFiles() and
 * schemaScript() instead. Every failure is expected as a DataError, and some tests also check that
 * its message names the statement or dialect at fault.
 */
#include "db/StatementText.h"

#include <algorithm>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace consumidor::db {
namespace {

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

// The four dialects that the catalogue test requires of every statement file; each one's parameter
// set is compared with the MSSQL one.
constexpr Dialect everyDialect[] = {Dialect::SQLite, Dialect::PostgreSQL, Dialect::MSSQL,
                                    Dialect::Oracle};

TEST(StatementText, SplitsSectionsByDialectAndTrimsThem) {
    // The comment line before the first '--@' marker belongs to no section. CRLF endings and the
    // blanks around a section are cut, as the expectations below show.
    StatementText s("adqExemplo",
                    "-- what the statement is for\n"
                    "--@ mssql\n"
                    "SELECT TOP 1 A\n  FROM T\n\n"
                    "--@ oracle\r\n"
                    "  SELECT A FROM T WHERE ROWNUM = 1  \r\n"
                    "--@ sqlite\n"
                    "SELECT A FROM T LIMIT 1\n");
    EXPECT_EQ(s.name(), "adqExemplo");
    // Inner line breaks and indentation are kept; only the trailing blank line and the final
    // newline are cut.
    EXPECT_EQ(s.text(Dialect::MSSQL), "SELECT TOP 1 A\n  FROM T");
    EXPECT_EQ(s.text(Dialect::Oracle), "SELECT A FROM T WHERE ROWNUM = 1");
    EXPECT_EQ(s.text(Dialect::SQLite), "SELECT A FROM T LIMIT 1");
    // PostgreSQL has no section, so has() is false and text() must throw rather than hand back an
    // empty text.
    EXPECT_FALSE(s.has(Dialect::PostgreSQL));
    try {
        s.text(Dialect::PostgreSQL);
        ADD_FAILURE() << "a missing dialect text was returned";
    } catch (const DataError& e) {
        // The message must name both the statement and the dialect, in lower case.
        EXPECT_THAT(e.what(), HasSubstr("adqExemplo"));
        EXPECT_THAT(e.what(), HasSubstr("postgresql"));
    }
}

TEST(StatementText, MalformedFilesAreRejected) {
    // Rejected in turn: an unknown dialect name, the same dialect in two sections, a dialect
    // repeated within one marker, and a marker with no dialect at all.
    EXPECT_THROW(StatementText("a", "--@ db2\nSELECT 1\n"), DataError);
    EXPECT_THROW(StatementText("a", "--@ sqlite\nSELECT 1\n--@ sqlite\nSELECT 2\n"), DataError);
    EXPECT_THROW(StatementText("a", "--@ sqlite oracle sqlite\nSELECT 1\n"), DataError);
    EXPECT_THROW(StatementText("a", "--@\nSELECT 1\n"), DataError);
}

// A section may serve several dialects, and a text may stand on another statement's text of
// the same dialect; a statement lacking that dialect, or itself built on another, is refused.
TEST(StatementText, IncludesAnotherStatementsTextOfTheSameDialect) {
    const StatementText base("adqBase",
                             "--@ sqlite\nSELECT A, B FROM T\n--@ oracle\nSELECT A, B FROM U\n");
    // One section serves both sqlite and oracle. Its '--< adqBase' line, indentation included, is
    // replaced by adqBase's text of the dialect being asked for.
    StatementText narrow("adqNarrow", "--@ sqlite oracle\nSELECT N.A FROM (\n  --< adqBase\n) N\n");
    // The lookup knows only adqBase and throws DataError for any other name, so an include of an
    // unknown statement fails through the lookup.
    const auto find = [&](std::string_view name) -> const StatementText& {
        if (name != "adqBase") {
            throw DataError("Statement '" + std::string(name) + "' not found");
        }
        return base;
    };
    // Includes are resolved only here, when includeFrom is given a lookup; after that, text()
    // returns the spliced result.
    narrow.includeFrom(find);
    EXPECT_EQ(narrow.text(Dialect::SQLite), "SELECT N.A FROM (\nSELECT A, B FROM T\n) N");
    EXPECT_EQ(narrow.text(Dialect::Oracle), "SELECT N.A FROM (\nSELECT A, B FROM U\n) N");

    // adqBase has no mssql text, so an mssql section that includes it must be refused.
    StatementText lacking("adqLacking", "--@ mssql\nSELECT * FROM (\n--< adqBase\n) X\n");
    EXPECT_THROW(lacking.includeFrom(find), DataError);
    // The lookup's own DataError for adqNone has to reach the caller unchanged.
    StatementText unknown("adqUnknown", "--@ sqlite\nSELECT * FROM (\n--< adqNone\n) X\n");
    EXPECT_THROW(unknown.includeFrom(find), DataError);
}

// One SQL text and the parameter names expected from it, in order of first appearance.
struct ParameterCase {
    const char* sql;
    std::vector<std::string> names;
};

TEST(ParameterNames, FindsMarkersOutsideQuotesAndComments) {
    // The cases cover quoted text (including a doubled quote), double-quoted identifiers, line and
    // block comments, '::' casts, a bracket pattern holding a comma, a lone colon, and names
    // starting with a digit. A repeated marker is listed once. An unterminated quote hides the
    // rest of the text.
    const ParameterCase cases[] = {
        {"SELECT * FROM T WHERE A = :P_A AND B = :P_B", {"P_A", "P_B"}},
        {"WHERE (S = :P_IDSITCONSUMI OR :P_IDSITCONSUMI = 'T') AND C = :P_C",
         {"P_IDSITCONSUMI", "P_C"}},
        {"WHERE A = ':P_NO' AND B = 'it''s :P_NO2' AND C = :P_YES", {"P_YES"}},
        {"SELECT \"odd:P_NO\" FROM T WHERE X = :X1", {"X1"}},
        {"SELECT A -- :P_NO\nFROM T WHERE B = :P_B /* :P_NO2\n */", {"P_B"}},
        {"SELECT A::text, B::varchar(10) FROM T WHERE C = :P_C::int", {"P_C"}},
        {"WHERE PATINDEX('%[a-z,1-9]%', UPPER(:P_COD)) > 0", {"P_COD"}},
        {"SELECT 1 : 2, ':' || :_x9", {"_x9"}},
        {"WHERE A = :9NOT AND B = 'unterminated :P_NO", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        // ElementsAreArray also checks the order; the SQL is printed when a case fails.
        EXPECT_THAT(parameterNames(c.sql), ElementsAreArray(c.names)) << c.sql;
    }
}

TEST(Catalogue, UnknownStatementIsNamed) {
    try {
        // statement() looks the name up in the catalogue and must throw, naming the statement it
        // could not find.
        statement("adqNaoExiste");
        ADD_FAILURE() << "an unknown statement was found";
    } catch (const DataError& e) {
        EXPECT_THAT(e.what(), HasSubstr("adqNaoExiste"));
    }
}

// Every statement runs on every dialect with the same parameters, so that the form binds
// one set of names whatever database it is connected to.
TEST(Catalogue, EveryStatementHasEveryDialectWithTheSameParameters) {
    // Without this guard an empty catalogue would pass the loop below without checking anything.
    ASSERT_FALSE(statementFiles().empty());
    for (const auto& file : statementFiles()) {
        const StatementText& s = statement(file.name);
        // Sorted, so the dialects may name their markers in different orders and still match.
        auto names = [&](Dialect d) {
            auto list = parameterNames(s.text(d));
            std::sort(list.begin(), list.end());
            return list;
        };
        for (Dialect d : everyDialect) {
            // ASSERT ends the test at the first missing dialect, because text() would throw for
            // it.
            ASSERT_TRUE(s.has(d)) << file.name << " lacks " << dialectName(d);
            // MSSQL is the reference set of names for the other three dialects.
            EXPECT_EQ(names(d), names(Dialect::MSSQL)) << file.name << " " << dialectName(d);
        }
    }
}

TEST(Catalogue, SchemaScriptPerDialect) {
    // Only SQLite has a schema script here; asking for Oracle's must throw.
    EXPECT_THAT(std::string(schemaScript(Dialect::SQLite)),
                HasSubstr("CREATE TABLE IF NOT EXISTS CONSUMIDOR"));
    EXPECT_THROW(schemaScript(Dialect::Oracle), DataError);
}

}  // namespace
}  // namespace consumidor::db
