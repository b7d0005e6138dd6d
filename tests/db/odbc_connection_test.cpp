/*
 * Tests the ODBC adapter's connections: which connection strings the driver takes, how a server's
 * reported name picks a dialect, how failures to connect and failing statements are reported, and
 * what happens after a session is lost. The first tests need no PostgreSQL server; the fixtures
 * derived from PostgresTest work on the database the fixture sets up. Error checks compare the
 * message against the password written into the connection string, so that the password never
 * shows in it. The reconnect tests end the session from a second connection and expect one failing
 * statement, after which the next statement connects anew, except inside a transaction.
 */
#include "db/odbc/OdbcConnection.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>

#include "db/odbc/OdbcDialect.h"
#include "db/odbc/OdbcDriver.h"
#include "db/odbc_server.h"
#include "support/TempDir.h"

namespace consumidor::db {
namespace {

using test::PostgresTest;
using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::Not;

// A string is taken when it has a Driver or DSN key, whatever its case and spaces around it, even
// after a piece with no equals sign; a key inside a braced value does not count, and plain paths,
// sqlite: strings and the empty string are refused.
TEST(OdbcDriver, AcceptsStringsThatNameADriverOrADataSource) {
    const std::pair<const char*, bool> cases[] = {
        {"Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=5432;Database=vendas;", true},
        {"dsn=central;Uid=caixa;Pwd=x", true},
        {" Uid=caixa ; DRIVER = {FreeTDS};Server=s", true},
        {"stray;Driver={FreeTDS}", true},
        {"Server=s;Pwd={a;Driver=b};Uid=u", false},  // braces hide what looks like a key
        {"Server=s;Uid=caixa;Pwd=x", false},
        {"sqlite:/var/lib/consumidor/central.db", false},
        {"/var/lib/consumidor/central.db", false},
        {"", false},
    };
    OdbcDriver driver;
    for (const auto& [text, accepted] : cases) {
        // Streaming the text names the case that failed.
        EXPECT_EQ(driver.accepts(text), accepted) << text;
    }
}

// Oracle is recognised in either case; names with no dialect, such as MySQL or an empty name, give
// nullopt.
TEST(OdbcDriver, ServersAreRecognisedByTheNameTheyReport) {
    const std::pair<const char*, std::optional<Dialect>> cases[] = {
        {"PostgreSQL", Dialect::PostgreSQL},
        {"Microsoft SQL Server", Dialect::MSSQL},
        {"Oracle", Dialect::Oracle},
        {"ORACLE", Dialect::Oracle},
        {"SQLite", Dialect::SQLite},
        {"MySQL", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [name, dialect] : cases) {
        EXPECT_EQ(dialectOfServer(name), dialect) << name;
    }
}

// Nothing here needs a server: the driver manager answers for unknown drivers and sources.
TEST(OdbcDriver, UnusableConnectionStringsGiveAClearErrorWithoutTheirCredentials) {
    // Each string carries Pwd=segredo, so that the error can be checked for leaving it out.
    const std::pair<const char*, const char*> cases[] = {
        {"DSN=nao_existe;Uid=caixa;Pwd=segredo", "Data source name not found"},
        {"Driver={Driver Inexistente};Uid=caixa;Pwd=segredo", "Driver Inexistente"},
    };
    for (const auto& [text, reason] : cases) {
        try {
            // Reaching the next line means the connect succeeded, which fails the test; an
            // exception other than DataError also fails it.
            OdbcDriver().connect(text);
            ADD_FAILURE() << "connected with " << text;
        } catch (const DataError& e) {
            EXPECT_THAT(e.what(), AllOf(HasSubstr("Cannot connect to the database"),
                                        HasSubstr(reason), Not(HasSubstr("segredo"))));
        }
    }
}

// A second driver, needing no server: a SQLite file through the SQLite3 ODBC driver.
TEST(OdbcDriver, RecognisesSqliteAndSetsTheSessionUp) {
    consumidor::test::TempDir dir;
    OdbcConnection c("Driver=SQLite3;Database=" + (dir / "central.db").string() + ";");
    EXPECT_EQ(c.dialect(), Dialect::SQLite);
    c.applySessionSettings();
    EXPECT_EQ(c.query("PRAGMA foreign_keys", {}).field(0).asInteger(), 1);
    EXPECT_EQ(c.query("PRAGMA busy_timeout", {}).field(0).asInteger(), 5000);
}

class OdbcConnectionTest : public PostgresTest {};

TEST_F(OdbcConnectionTest, RecognisesPostgreSqlAndSetsTheSessionUp) {
    EXPECT_EQ(db().dialect(), Dialect::PostgreSQL);
    DataSet settings = c().query(
        "SELECT current_setting('DateStyle') AS DATESTYLE, "
        "current_setting('client_encoding') AS ENCODING",
        {});
    EXPECT_EQ(settings.fieldByName("DATESTYLE").asString(), "ISO, YMD");
    EXPECT_EQ(settings.fieldByName("ENCODING").asString(), "UTF8");
}

TEST_F(OdbcConnectionTest, WrongPasswordIsReportedWithoutIt) {
    // Only the value after Pwd= is replaced, up to the next semicolon, so the rest of the string
    // still reaches the same server.
    std::string wrong =
        std::regex_replace(test::postgresServer(), std::regex("Pwd=[^;]*"), "Pwd=senha-errada-123");
    try {
        OdbcConnection connection(wrong);
        ADD_FAILURE() << "connected with a wrong password";
    } catch (const DataError& e) {
        EXPECT_THAT(e.what(), AllOf(HasSubstr("password authentication failed"),
                                    Not(HasSubstr("senha-errada-123"))));
    }
}

TEST_F(OdbcConnectionTest, StatementErrorCarriesTheServersMessageAndTheSessionGoesOn) {
    // The same backend id before and after the failed statement shows the error neither broke the
    // connection nor reconnected.
    std::int64_t session = sessionId();
    try {
        c().query("SELECT CDCLIENTE FROM TABELA_INEXISTENTE", {});
        ADD_FAILURE() << "a missing table was read";
    } catch (const DataError& e) {
        // PostgreSQL folds the unquoted name to lower case, and 42P01 is its SQLSTATE for an
        // undefined table.
        EXPECT_THAT(e.what(), AllOf(HasSubstr("tabela_inexistente"), HasSubstr("does not exist"),
                                    HasSubstr("42P01")));
    }
    EXPECT_FALSE(c().broken());
    EXPECT_EQ(sessionId(), session);
}

// Ends the database's session from another one, as a server restart or an administrator
// would, and waits until it is gone.
class OdbcReconnectTest : public PostgresTest {
protected:
    void endSession(std::int64_t session) {
        OdbcConnection administrator(test::postgresServer());
        // The administrator connection is separate from the fixture's one and is closed at the end
        // of this method; the 5000 ms argument makes the server wait for the backend to end.
        administrator.query("SELECT pg_terminate_backend(:PID, 5000) AS DONE", {{"PID", session}});
    }
};

TEST_F(OdbcReconnectTest, StatementAfterALostSessionFailsAndTheNextOneConnectsAnew) {
    int connects = 0;
    // Counts each connect from here on; the test expects two.
    db().beforeConnect = [&connects] { ++connects; };
    std::int64_t first = sessionId();
    endSession(first);

    try {
        // The first statement on the lost session fails with the server's message instead of being
        // retried on a new connection.
        c().query("SELECT 1 AS ONE", {});
        ADD_FAILURE() << "a statement ran on a lost session";
    } catch (const DataError& e) {
        EXPECT_THAT(e.what(), HasSubstr("terminating connection"));
    }
    EXPECT_EQ(c().query("SELECT 1 AS ONE", {}).fieldByName("ONE").asInteger(), 1);
    EXPECT_NE(sessionId(), first);
    EXPECT_EQ(connects, 2);
    EXPECT_EQ(db().dialect(), Dialect::PostgreSQL);
}

// Moving to a new connection halfway would lose the rows written before the loss and write
// the rest outside the transaction.
TEST_F(OdbcReconnectTest, TransactionNeverMovesToANewConnection) {
    const std::string insert = "INSERT INTO CLIENTE (CDCLIENTE) VALUES (:C)";
    // Inside the transaction, each statement after the loss must fail too, and the transaction as
    // a whole throws DataError.
    EXPECT_THROW(db().transaction([&] {
        c().execute(insert, {{"C", std::string("1")}});
        endSession(sessionId());
        EXPECT_THROW(c().execute(insert, {{"C", std::string("2")}}), DataError);
        c().execute(insert, {{"C", std::string("3")}});
    }),
                 DataError);
    // No row is left: the first one went with the ended session, and the third was never written
    // on a new connection.
    EXPECT_EQ(central().count("CLIENTE"), 0);
    // Outside a transaction, a statement connects anew and its row stays.
    c().execute(insert, {{"C", std::string("4")}});
    EXPECT_EQ(central().count("CLIENTE"), 1);
}

}  // namespace
}  // namespace consumidor::db
