// A row that breaks a primary or unique key is reported as DuplicateKey by every backend, and
// only such a row: callers tell "the code is taken" from other failures the same way on the
// embedded database and on a server.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/Connection.h"
#include "db/odbc/OdbcDiagnostics.h"
#include "support/CentralDatabase.h"

namespace consumidor::db {
namespace {

class DuplicateKeyTest : public consumidor::test::BackendTest {
protected:
    // One branch and a unique index on NMFILIAL let each case break exactly one key: the primary
    // key through the code, the index through the name.
    void SetUp() override {
        central().run(
            "INSERT INTO FILIAL (CDFILIAL, NMFILIAL) VALUES ('0001', 'Centro');"
            "CREATE UNIQUE INDEX IX_TEST_FILIAL_NOME ON FILIAL (NMFILIAL)");
    }
    long long insertBranch(const std::string& code, const Value& name) {
        // Binds the code and name as named parameters and returns execute's result, which the last
        // check expects to be 1 for one row written.
        return central().db().connection().execute(
            "INSERT INTO FILIAL (CDFILIAL, NMFILIAL) VALUES (:C, :N)", {{"C", code}, {"N", name}});
    }
};

TEST_P(DuplicateKeyTest, APrimaryOrUniqueKeyTakenAlreadyIsADuplicateKey) {
    const struct {
        const char* name;
        std::string code;
        Value branchName;
    } cases[] = {
        {"primary key", "0001", Value(std::string("Outra"))},
        {"unique index", "0002", Value(std::string("Centro"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            insertBranch(c.code, c.branchName);
            ADD_FAILURE() << "the row was written";
        } catch (const DuplicateKey& e) {
            EXPECT_NE(std::string(e.what()), "");
        }
        // The count stays at 1 after each rejected insert, so the failed row left nothing behind.
        EXPECT_EQ(central().count("FILIAL"), 1);
    }
    // After both rejections, a row with a fresh code and name still goes in, so the connection
    // stays usable.
    EXPECT_EQ(insertBranch("0002", Value(std::string("Outra"))), 1);
}

// Other failures must still be DataError but not DuplicateKey. The empty DataError handler accepts
// them silently.
TEST_P(DuplicateKeyTest, OtherFailuresAreNoDuplicateKey) {
    const struct {
        const char* name;
        const char* sql;
    } cases[] = {
        {"null in a key column", "INSERT INTO FILIAL (CDFILIAL, NMFILIAL) VALUES (NULL, 'X')"},
        {"no such table", "INSERT INTO NAOEXISTE (X) VALUES (1)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            central().db().connection().execute(c.sql, {});
            ADD_FAILURE() << "the statement ran";
        } catch (const DuplicateKey& e) {
            ADD_FAILURE() << "reported as a duplicate key: " << e.what();
        } catch (const DataError&) {
        }
    }
}

INSTANTIATE_BACKENDS(DuplicateKeyTest);

TEST(OdbcDuplicateKey, TheServersUniqueViolationsAndNothingElse) {
    const struct {
        const char* name;
        // Each record is a state, a message and a native error number.
        std::vector<OdbcDiagnostic> diagnostics;
        bool duplicate;
    } cases[] = {
        {"PostgreSQL unique violation", {{"23505", "duplicate key value", 7}}, true},
        {"SQL Server key constraint", {{"01000", "note", 0}, {"23000", "Violation", 2627}}, true},
        {"SQL Server unique index", {{"23000", "Cannot insert duplicate key row", 2601}}, true},
        {"Oracle unique constraint", {{"23000", "ORA-00001: unique constraint", 1}}, true},
        {"PostgreSQL foreign key", {{"23503", "violates foreign key constraint", 7}}, false},
        {"PostgreSQL not null", {{"23502", "null value in column", 7}}, false},
        {"SQL Server foreign key", {{"23000", "conflicted with the FOREIGN KEY", 547}}, false},
        {"SQL Server null", {{"23000", "Cannot insert the value NULL", 515}}, false},
        {"integrity class without the server's number", {{"23000", "violation", 0}}, false},
        {"connection lost", {{"08S01", "communication link failure", 0}}, false},
        {"no records", {}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isDuplicateKey(c.diagnostics), c.duplicate) << c.name;
    }
}

}  // namespace
}  // namespace consumidor::db
