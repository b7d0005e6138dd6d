// Another program holding the embedded database's write lock (a second till writing, a backup
// tool, an administrator's sqlite3 session left in a transaction): the module's write waits
// for the lock a bounded while, then fails with SQLite's notice, and the transaction it
// belonged to leaves nothing behind. Once the lock is let go, writing works again.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <thread>

#include "db/SqliteDatabase.h"

namespace consumidor::db {
namespace {

using ::testing::HasSubstr;

// A second connection to the file holding its write lock for as long as it lives.
class WriteLock {
public:
    explicit WriteLock(const std::string& path) {
        EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ~WriteLock() {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
    }
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;

private:
    sqlite3* db_ = nullptr;
};

TEST(SqliteLockedDatabase, AWriteWaitsBoundedlyFailsWithTheNoticeAndLeavesNothingWritten) {
    test::SqliteDatabase central;
    Connection& c = central.db().connection();
    c.execute("INSERT INTO CLIENTE (CDCLIENTE) VALUES ('1')", {});
    {
        WriteLock held(central.path());
        try {
            central.db().transaction([&] {
                c.execute("UPDATE CLIENTE SET NMFANTCLIE = 'changed' WHERE CDCLIENTE = '1'", {});
                c.execute("INSERT INTO CLIENTE (CDCLIENTE) VALUES ('2')", {});
            });
            ADD_FAILURE() << "a transaction wrote past another connection's lock";
        } catch (const DataError& e) {
            EXPECT_THAT(e.what(), HasSubstr("database is locked"));
        }
        // Reading goes on while another connection writes.
        EXPECT_EQ(central.count("CLIENTE"), 1);
    }
    EXPECT_EQ(central.count("CLIENTE"), 1);
    EXPECT_EQ(c.query("SELECT COUNT(*) AS N FROM CLIENTE WHERE NMFANTCLIE IS NULL", {})
                  .fieldByName("N")
                  .asInteger(),
              1);
    c.execute("INSERT INTO CLIENTE (CDCLIENTE) VALUES ('2')", {});
    EXPECT_EQ(central.count("CLIENTE"), 2);
}

// Several tills opening the file at the same moment: one of them may hold it locked for an
// instant (recovering the write-ahead log, changing the journal mode). Opening waits for the
// lock as every statement does, from the first statement on, instead of failing the call.
TEST(SqliteLockedDatabase, OpeningWaitsForALockHeldForAnInstant) {
    test::SqliteDatabase central;
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open_v2(central.path().c_str(), &holder, SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    // In exclusive locking mode a write-ahead-logged database is closed to every other
    // connection, readers included, until the holder lets go.
    ASSERT_EQ(sqlite3_exec(holder,
                           "PRAGMA locking_mode=EXCLUSIVE; BEGIN IMMEDIATE; "
                           "INSERT INTO CLIENTE (CDCLIENTE) VALUES ('1'); COMMIT;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    std::thread release([holder] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_close(holder);
    });
    try {
        SqliteConnection opened(central.path(), SqliteConnection::OpenMode::Existing);
        opened.applySessionSettings();
        EXPECT_EQ(
            opened.query("SELECT COUNT(*) AS N FROM CLIENTE", {}).fieldByName("N").asInteger(), 1);
    } catch (const DataError& e) {
        ADD_FAILURE() << "opening failed instead of waiting: " << e.what();
    }
    release.join();
}

}  // namespace
}  // namespace consumidor::db
