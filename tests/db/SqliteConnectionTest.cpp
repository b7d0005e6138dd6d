#include "db/sqlite/SqliteConnection.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "db/SqliteDatabase.h"
#include "db/sqlite/SqliteDriver.h"

namespace consumidor::db {
namespace {

using namespace std::chrono;
using ::testing::HasSubstr;

class SqliteConnectionTest : public ::testing::Test {
protected:
    Connection& c() { return central.db().connection(); }

    // The statement names :P_IDSITCONSUMI twice; the value 'T' matches every situation.
    long long situationCount(const Params& params) {
        return c()
            .query(
                "SELECT COUNT(*) AS N FROM CONSUMIDOR "
                "WHERE (IDSITCONSUMI = :P_IDSITCONSUMI OR :P_IDSITCONSUMI = 'T')",
                params)
            .fieldByName("N")
            .asInteger();
    }

    test::SqliteDatabase central;
};

TEST_F(SqliteConnectionTest, NameUsedTwiceCarriesOneValue) {
    central.run(
        "INSERT INTO CONSUMIDOR (CDCLIENTE, CDCONSUMIDOR, IDSITCONSUMI) VALUES "
        "('1', 'A', '1'), ('1', 'B', '2')");
    // The rows have situations '1' and '2', so '1' counts one row and 'T' counts both.
    EXPECT_EQ(situationCount({{"P_IDSITCONSUMI", std::string("1")}}), 1);
    EXPECT_EQ(situationCount({{"P_IDSITCONSUMI", std::string("T")}}), 2);
    // A reused statement keeps no value from its previous run: unbound is null.
    EXPECT_EQ(situationCount({}), 0);
}

// The awkward text holds a quote, a semicolon, a comment marker, a newline and an accent. It is
// stored verbatim because it travels as a bound value. The extra parameter "UNUSED" is ignored.
// The integer 250 reads back as the float 250.0, so the field's type, not the bound value's,
// decides the result. The date-time keeps its microseconds.
TEST_F(SqliteConnectionTest, ValuesRoundTripWithTheirTypes) {
    const DateTime created = local_days{2024y / 2 / 29} + 13h + 5min + 7s + 250us;
    const std::string awkward = "O'Neil; DROP TABLE X --\nJosé";
    Params params = {{"CDCONSUMIDOR", awkward}, {"NMCONSUMIDOR", Value{}},
                     {"VRLIMDEBCONS", 0.1},     {"VRMAXDEBCONS", std::int64_t{250}},
                     {"DTCRIACONS", created},   {"UNUSED", std::string("ignored")}};
    EXPECT_EQ(c().execute("INSERT INTO CONSUMIDOR (CDCLIENTE, CDCONSUMIDOR, NMCONSUMIDOR, "
                          "VRLIMDEBCONS, VRMAXDEBCONS, DTCRIACONS) VALUES ('1', :CDCONSUMIDOR, "
                          ":NMCONSUMIDOR, :VRLIMDEBCONS, :VRMAXDEBCONS, :DTCRIACONS)",
                          params),
              1);
    DataSet row = c().query(
        "SELECT CDCONSUMIDOR, NMCONSUMIDOR, VRLIMDEBCONS, VRMAXDEBCONS, "
        "DTCRIACONS FROM CONSUMIDOR",
        {});
    ASSERT_EQ(row.recordCount(), 1);
    EXPECT_EQ(row.fieldByName("CDCONSUMIDOR").asString(), awkward);
    EXPECT_TRUE(row.fieldByName("NMCONSUMIDOR").isNull());
    EXPECT_EQ(row.fieldByName("VRLIMDEBCONS").value(), Value{0.1});
    EXPECT_EQ(row.fieldByName("VRMAXDEBCONS").value(), Value{250.0});
    EXPECT_EQ(row.fieldByName("DTCRIACONS").value(), Value{created});
}

struct TypeCase {
    const char* column;
    FieldType type;
    int size;
};

// Declared types map as follows: VARCHAR(n) and CHARACTER VARYING(n) give Text of size n.
// NUMERIC(10,2) gives Float of size 10. TIMESTAMP and DATE give DateTime, and BOOLEAN gives
// Boolean. Expression columns take their type from the value: COUNT(*) gives Integer, 2.5 gives
// Float and 'z' gives Text.
TEST_F(SqliteConnectionTest, FieldTypesFollowDeclaredTypes) {
    central.run(
        "CREATE TABLE TIPOS (A VARCHAR(21), B INTEGER, C REAL, D NUMERIC(10,2), E TIMESTAMP, "
        "F DATE, G BOOLEAN, H TEXT, I CHARACTER VARYING(5), J DOUBLE PRECISION);"
        "INSERT INTO TIPOS VALUES ('x', 1, 1.5, 2, '2024-01-01', '2024-01-02', 1, 't', 'c', 3)");
    DataSet rows = c().query(
        "SELECT A, B, C, D, E, F, G, H, I, J, COUNT(*) AS K, 2.5 AS L, 'z' AS M FROM TIPOS", {});
    const TypeCase cases[] = {
        {"A", FieldType::Text, 21},   {"B", FieldType::Integer, 0},  {"C", FieldType::Float, 0},
        {"D", FieldType::Float, 10},  {"E", FieldType::DateTime, 0}, {"F", FieldType::DateTime, 0},
        {"G", FieldType::Boolean, 0}, {"H", FieldType::Text, 0},     {"I", FieldType::Text, 5},
        {"J", FieldType::Float, 0},   {"K", FieldType::Integer, 0},  {"L", FieldType::Float, 0},
        {"M", FieldType::Text, 0},
    };
    for (const auto& t : cases) {
        const FieldDef& def = rows.fieldByName(t.column).def();
        EXPECT_EQ(def.type, t.type) << t.column;
        EXPECT_EQ(def.size, t.size) << t.column;
    }
    DataSet none = c().query("SELECT MAX(B) AS N FROM TIPOS WHERE B > 5", {});
    EXPECT_EQ(none.fields()[0].type, FieldType::Text);  // no row to tell the type from
    EXPECT_TRUE(none.fieldByName("N").isNull());
}

// A kept statement describes its columns once; an expression column still takes its type
// from each run's first row, and a schema change that SQLite prepares the text anew for is
// described anew.
TEST_F(SqliteConnectionTest, KeptStatementFollowsEachRunsRowsAndSchemaChanges) {
    // Column B has no declared type, so its field type comes from whatever value the row holds.
    central.run("CREATE TABLE MUDA (A INTEGER, B)");
    const std::string everything = "SELECT * FROM MUDA";
    const std::string byKey = "SELECT B FROM MUDA WHERE A = :A";
    central.run("INSERT INTO MUDA VALUES (1, 'texto'), (2, 7)");
    // The same kept statement reports Text for the row holding 'texto' and Integer for the row
    // holding 7.
    EXPECT_EQ(c().query(byKey, {{"A", std::int64_t{1}}}).fields()[0].type, FieldType::Text);
    EXPECT_EQ(c().query(byKey, {{"A", std::int64_t{2}}}).fields()[0].type, FieldType::Integer);
    EXPECT_EQ(c().query(everything, {}).fields().size(), 2u);
    // After the column is added, the same SELECT * text yields three fields, the new one sized 8
    // from VARCHAR(8).
    central.run("ALTER TABLE MUDA ADD COLUMN C VARCHAR(8)");
    const DataSet widened = c().query(everything, {});
    ASSERT_EQ(widened.fields().size(), 3u);
    EXPECT_EQ(widened.fields()[2].name, "C");
    EXPECT_EQ(widened.fields()[2].size, 8);
}

// A missing table's error carries SQLite's message. execute refuses text holding two statements. A
// duplicate key throws and leaves the table at one row.
TEST_F(SqliteConnectionTest, ErrorsCarryTheDatabasesMessage) {
    try {
        c().query("SELECT * FROM NAOEXISTE", {});
        ADD_FAILURE() << "a missing table was queried";
    } catch (const DataError& e) {
        EXPECT_THAT(e.what(), HasSubstr("no such table: NAOEXISTE"));
    }
    EXPECT_THROW(c().execute("DELETE FROM CAIXA; DELETE FROM FILIAL", {}), DataError);
    central.run("INSERT INTO FILIAL (CDFILIAL) VALUES ('1')");
    EXPECT_THROW(c().execute("INSERT INTO FILIAL (CDFILIAL) VALUES ('1')", {}), DataError);
    EXPECT_EQ(central.count("FILIAL"), 1);
}

// Every session runs in write-ahead logging with foreign keys enforced.
TEST_F(SqliteConnectionTest, SessionSettingsAreApplied) {
    EXPECT_EQ(c().query("PRAGMA journal_mode", {}).field(0).asString(), "wal");
    EXPECT_EQ(c().query("PRAGMA foreign_keys", {}).field(0).asInteger(), 1);
}

// The second insert breaks the key, so the transaction rolls back its first insert and rethrows
// the DataError; a later transaction commits normally.
TEST_F(SqliteConnectionTest, RolledBackTransactionLeavesNoRow) {
    auto insert = [&](const char* code) {
        c().execute("INSERT INTO FILIAL (CDFILIAL) VALUES (:C)", {{"C", std::string(code)}});
    };
    EXPECT_THROW(central.db().transaction([&] {
        insert("1");
        insert("1");  // duplicate key
    }),
                 DataError);
    EXPECT_EQ(central.count("FILIAL"), 0);
    central.db().transaction([&] { insert("2"); });
    EXPECT_EQ(central.count("FILIAL"), 1);
}

// Accepted strings have an "sqlite:" prefix (any case) with a non-empty rest, or a path ending in
// .db, .db3 or .sqlite (any case). ODBC-style strings and other extensions are refused. pathOf
// strips the prefix and leaves a bare path as is.
TEST(SqliteDriver, RecognisesItsConnectionStrings) {
    const std::pair<const char*, bool> cases[] = {
        {"sqlite:/var/lib/consumidor/central", true},
        {"SQLite::memory:", true},
        {"/opt/pdv/dados/central.db", true},
        {"CENTRAL.DB3", true},
        {"dados/central.sqlite", true},
        {"sqlite:", false},
        {"Driver={SQLite3};Database=/opt/central.db", false},
        {"Driver={PostgreSQL Unicode};Server=127.0.0.1;Database=central;", false},
        {"/opt/pdv/central.txt", false},
        {"", false},
    };
    SqliteDriver driver;
    for (const auto& [text, accepted] : cases) {
        EXPECT_EQ(driver.accepts(text), accepted) << text;
    }
    EXPECT_EQ(SqliteDriver::pathOf("sqlite:/a/b"), "/a/b");
    EXPECT_EQ(SqliteDriver::pathOf("/a/b.db"), "/a/b.db");
}

// When the parent directory is missing, the driver reports the database as not found, with the
// path.
TEST(SqliteDriver, UnopenableFileFailsTheConnect) {
    test::TempDir dir;
    std::string path = (dir.path() / "missing" / "central.db").string();
    Database db({std::make_shared<SqliteDriver>()}, [&] { return path; });
    try {
        db.connection();
        ADD_FAILURE() << "opened a file in a missing directory";
    } catch (const DataError& e) {
        EXPECT_EQ(std::string(e.what()), "Banco de dados não encontrado: " + path);
    }
    EXPECT_FALSE(db.connected());
}

// A directory at the path passes the existence check, so SQLite's "unable to open" message comes
// through, naming the path.
TEST(SqliteDriver, PathThatIsNoFileFailsTheConnect) {
    test::TempDir dir;
    const std::string path = (dir.path() / "central.db").string();
    std::filesystem::create_directory(path);
    Database db({std::make_shared<SqliteDriver>()}, [&] { return path; });
    try {
        db.connection();
        ADD_FAILURE() << "opened a directory";
    } catch (const DataError& e) {
        EXPECT_THAT(e.what(), HasSubstr("unable to open"));
        EXPECT_THAT(e.what(), HasSubstr(path));
    }
    EXPECT_FALSE(db.connected());
}

// The prefixed and the bare path fail alike, and the failed connect creates neither the file nor
// its -wal companion.
TEST(SqliteDriver, MissingFileFailsTheConnectAndStaysMissing) {
    test::TempDir dir;
    const std::string path = (dir.path() / "central.db").string();
    const std::string connectionStrings[] = {"sqlite:" + path, path};
    for (const std::string& connectionString : connectionStrings) {
        Database db({std::make_shared<SqliteDriver>()}, [&] { return connectionString; });
        try {
            db.connection();
            ADD_FAILURE() << "opened a missing file through " << connectionString;
        } catch (const DataError& e) {
            EXPECT_EQ(std::string(e.what()), "Banco de dados não encontrado: " + path);
        }
        EXPECT_FALSE(db.connected());
        EXPECT_FALSE(std::filesystem::exists(path));
        EXPECT_FALSE(std::filesystem::exists(path + "-wal"));
    }
}

// ":memory:" names no file, so the not-found check does not stop it.
TEST(SqliteDriver, InMemoryDatabaseStillOpens) {
    Database db({std::make_shared<SqliteDriver>()}, [] { return std::string("sqlite::memory:"); });
    db.connection().execute("CREATE TABLE T (X INTEGER)", {});
    EXPECT_EQ(db.connection().query("SELECT COUNT(*) AS N FROM T", {}).field(0).asInteger(), 0);
}

// By default a missing file is refused; CreateWhenMissing creates it, after which the default mode
// opens it.
TEST(SqliteConnection, CreatesAMissingFileOnlyWhenAskedTo) {
    test::TempDir dir;
    const std::string path = (dir.path() / "new.db").string();
    EXPECT_THROW(SqliteConnection{path}, DataError);
    EXPECT_FALSE(std::filesystem::exists(path));
    SqliteConnection(path, SqliteConnection::OpenMode::CreateWhenMissing)
        .executeScript("CREATE TABLE T (X INTEGER)");
    EXPECT_TRUE(std::filesystem::exists(path));
    SqliteConnection existing(path);
    EXPECT_EQ(existing.query("SELECT COUNT(*) AS N FROM T", {}).field(0).asInteger(), 0);
}

// Opens the database of a directory that takes no new files, as a user other than root (who
// writes anywhere), and prints what the connect reported.
void connectAsOrdinaryUser(const std::string& path) {
    // The group is changed before the user, because once the process is no longer root it may not
    // change its group. Failure exits with 2 so the death test sees a code other than 0.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
        std::fprintf(stderr, "cannot leave root\n");
        std::exit(2);
    }
    Database db({std::make_shared<SqliteDriver>()}, [&] { return "sqlite:" + path; });
    try {
        db.connection().query("SELECT COUNT(*) AS N FROM FILIAL", {});
        std::fprintf(stderr, "opened\n");
    } catch (const DataError& e) {
        std::fprintf(stderr, "%s\n", e.what());
    }
    // Both outcomes exit 0, so the test tells them apart only by what was printed to stderr.
    std::exit(0);
}

// EXPECT_EXIT runs connectAsOrdinaryUser in a child process, so dropping root does not affect
// later tests. With the folder at 0555 and the file at 0666, an ordinary user can read the file
// but cannot create -wal and -shm. The driver must then say so in its own message, naming the
// folder and both files.
TEST(SqliteDriverDeathTest, ReadOnlyDirectorySaysWriteAheadLoggingNeedsIt) {
    test::TempDir dir;
    const std::filesystem::path home = dir.path() / "home";
    std::filesystem::create_directory(home);
    const std::string path = (home / "consumidor.db").string();
    // A database already in write-ahead logging, closed cleanly (no -wal or -shm left).
    {
        // The file and table are created first, then the Database connection puts the file into
        // write-ahead logging and inserts a row. Leaving the block closes both before permissions
        // change.
        Database db({std::make_shared<SqliteDriver>()}, [&] { return "sqlite:" + path; });
        SqliteConnection(path, SqliteConnection::OpenMode::CreateWhenMissing)
            .executeScript("CREATE TABLE FILIAL (CDFILIAL TEXT)");
        db.connection().execute("INSERT INTO FILIAL (CDFILIAL) VALUES ('0001')", {});
    }
    // With no -shm left over, the reopen has to create it in the folder.
    ASSERT_FALSE(std::filesystem::exists(path + "-shm"));
    ::chmod(dir.path().c_str(), 0755);
    ::chmod(path.c_str(), 0666);
    ::chmod(home.c_str(), 0555);
    EXPECT_EXIT(connectAsOrdinaryUser(path), ::testing::ExitedWithCode(0),
                "O banco de dados .*consumidor.db não pode ser aberto: a pasta .*home não "
                "permite gravação, e o SQLite precisa criar nela os arquivos consumidor.db-wal "
                "e consumidor.db-shm");
    ::chmod(home.c_str(), 0755);
}

}  // namespace
}  // namespace consumidor::db
