#include "db/Database.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <type_traits>

#include "db/Query.h"

namespace consumidor::db {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// A driver whose connections record what the database asks of them.
struct Recorder {
    std::vector<std::string> events;
    int failuresLeft = 0;  // connects that fail before one succeeds
};

class RecordingConnection : public Connection {
public:
    explicit RecordingConnection(Recorder& r) : r_(r) {}
    ~RecordingConnection() override { r_.events.push_back("close"); }
    Dialect dialect() const override { return Dialect::SQLite; }
    DataSet query(const std::string&, const Params&) override {
        r_.events.push_back("query");
        return DataSet(std::vector<FieldDef>{});
    }
    long long execute(const std::string&, const Params&) override {
        r_.events.push_back("execute");
        return 1;
    }
    void applySessionSettings() override { r_.events.push_back("session"); }
    void prepareAhead(const std::string& sql) override {
        r_.events.push_back("prepare " + sql.substr(0, sql.find('\n')));
        if (sql.find("IDSOLSENHCONS,") != std::string::npos) {
            throw DataError("no such table");
        }
    }
    void begin() override { r_.events.push_back("begin"); }
    void commit() override { r_.events.push_back("commit"); }
    void rollback() override { r_.events.push_back("rollback"); }

private:
    Recorder& r_;
};

class RecordingDriver : public Driver {
public:
    explicit RecordingDriver(Recorder& r) : r_(r) {}
    bool accepts(std::string_view s) const override { return s.starts_with("fake:"); }
    std::unique_ptr<Connection> connect(const std::string&) override {
        r_.events.push_back("connect");
        if (r_.failuresLeft > 0) {
            --r_.failuresLeft;
            throw DataError("server unreachable");
        }
        return std::make_unique<RecordingConnection>(r_);
    }

private:
    Recorder& r_;
};

class DatabaseTest : public ::testing::Test {
protected:
    DatabaseTest() : db({std::make_shared<RecordingDriver>(r)}, [this] { return source(); }) {
        db.beforeConnect = [this] { r.events.push_back("before"); };
        db.afterConnect = [this] { r.events.push_back("after"); };
    }

    std::string source() {
        r.events.push_back("source");
        return connectionString;
    }

    Recorder r;
    std::string connectionString = "fake:Uid=caixa;Pwd=segredo";
    Database db;
};

TEST_F(DatabaseTest, FirstStatementConnectsOnceInOrder) {
    EXPECT_FALSE(db.connected());
    Query q(db, "qryClientePrin");
    q.setParam("P_CDFILIAL", std::string("0001"));
    q.open();
    q.open();
    Query(db, "adqValCampanha").execSQL();
    EXPECT_TRUE(db.connected());
    EXPECT_THAT(r.events, ElementsAre("before", "source", "connect", "session", "after", "query",
                                      "query", "execute"));
}

TEST_F(DatabaseTest, FailedConnectLeavesItClosedAndTheNextStatementTriesAgain) {
    r.failuresLeft = 1;
    EXPECT_THROW(db.connection(), DataError);
    EXPECT_FALSE(db.connected());
    db.connection();
    EXPECT_TRUE(db.connected());
    EXPECT_THAT(r.events, ElementsAre("before", "source", "connect", "before", "source", "connect",
                                      "session", "after"));
}

// Within one host call the statements after a failed connect fail at once with its error;
// the next call tries again.
TEST_F(DatabaseTest, WithinACallAFailedConnectIsTriedOnce) {
    r.failuresLeft = 2;
    for (int call = 0; call < 2; ++call) {
        db.startCall();
        for (int statement = 0; statement < 3; ++statement) {
            try {
                db.connection();
                ADD_FAILURE() << "connected while the server is unreachable";
            } catch (const DataError& e) {
                EXPECT_THAT(e.what(), HasSubstr("server unreachable"));
            }
        }
    }
    db.startCall();
    db.connection();
    EXPECT_TRUE(db.connected());
    EXPECT_THAT(r.events, ElementsAre("before", "source", "connect", "before", "source", "connect",
                                      "before", "source", "connect", "session", "after"));
}

// A connect that succeeded leaves no failure behind for a later loss within the call.
TEST_F(DatabaseTest, FailedConnectOfAnEarlierCallIsForgotten) {
    r.failuresLeft = 1;
    db.startCall();
    EXPECT_THROW(db.connection(), DataError);
    db.startCall();
    db.connection();
    db.connection();
    EXPECT_THAT(r.events, ElementsAre("before", "source", "connect", "before", "source", "connect",
                                      "session", "after"));
}

// A disconnected database is as one never used: the next statement connects with the hooks
// and the session settings, and the previous session is closed first.
TEST_F(DatabaseTest, DisconnectClosesAndTheNextStatementConnectsAnew) {
    db.disconnect();  // nothing to close yet
    Query q(db, "qryClientePrin");
    q.open();
    db.disconnect();
    EXPECT_FALSE(db.connected());
    q.open();
    EXPECT_TRUE(db.connected());
    EXPECT_THAT(r.events,
                ElementsAre("before", "source", "connect", "session", "after", "query", "close",
                            "before", "source", "connect", "session", "after", "query"));
}

// Statements named for every session are made ready right after the session settings, on
// every new session, each once however often it was named; one that cannot be made ready
// (here the password lookup's) neither stops the connect nor the others.
TEST_F(DatabaseTest, StatementsNamedForEachSessionAreMadeReadyAfterItsSettings) {
    for (const char* name : {"adqTipoCons", "qryClientePrin", "adqTipoCons"}) {
        db.prepareWithEachSession(name);
    }
    auto prepared = [this] {
        std::vector<std::string> lines;
        for (const std::string& event : r.events) {
            lines.push_back(event.starts_with("prepare ") ? "prepare" : event);
        }
        r.events.clear();
        return lines;
    };
    db.connection();
    EXPECT_THAT(prepared(), ElementsAre("before", "source", "connect", "session", "prepare",
                                        "prepare", "after"));
    db.disconnect();
    db.connection();
    EXPECT_THAT(prepared(), ElementsAre("close", "before", "source", "connect", "session",
                                        "prepare", "prepare", "after"));
}

TEST_F(DatabaseTest, DisconnectInsideATransactionIsRefusedAndKeepsTheSession) {
    db.transaction([&] {
        EXPECT_THROW(db.disconnect(), DataError);
        db.connection().execute("x", {});
    });
    EXPECT_TRUE(db.connected());
    EXPECT_THAT(std::vector<std::string>(r.events.begin() + 5, r.events.end()),
                ElementsAre("begin", "execute", "commit"));
}

TEST_F(DatabaseTest, FailingAfterConnectHookLeavesItClosed) {
    db.afterConnect = [] { throw DataError("session refused"); };
    EXPECT_THROW(db.connection(), DataError);
    EXPECT_FALSE(db.connected());
}

TEST_F(DatabaseTest, UnusableConnectionStringsFailWithoutRepeatingThem) {
    for (std::string s : {"", "odbc:Uid=caixa;Pwd=segredo"}) {
        connectionString = s;
        try {
            db.connection();
            ADD_FAILURE() << "connected with '" << s << "'";
        } catch (const DataError& e) {
            EXPECT_THAT(e.what(), Not(HasSubstr("segredo")));
        }
        EXPECT_FALSE(db.connected());
    }
}

TEST_F(DatabaseTest, TransactionCommitsOrRollsBackAndRethrows) {
    db.transaction([&] { db.connection().execute("x", {}); });
    EXPECT_THROW(db.transaction([] { throw std::runtime_error("flow failed"); }),
                 std::runtime_error);
    EXPECT_THAT(std::vector<std::string>(r.events.begin() + 5, r.events.end()),
                ElementsAre("begin", "execute", "commit", "begin", "rollback"));
}

TEST_F(DatabaseTest, QueryRefusesParametersItsStatementLacks) {
    Query q(db, "adqVenBandeijao");
    q.setParam("p_filial", std::string("1"));  // names compare case-blind
    EXPECT_EQ(q.params().front().first, "P_FILIAL");
    try {
        q.setParam("P_CDFILIAL", std::string("1"));
        ADD_FAILURE() << "an unknown parameter was accepted";
    } catch (const DataError& e) {
        EXPECT_THAT(e.what(), HasSubstr("Parameter 'P_CDFILIAL' not found"));
        EXPECT_THAT(e.what(), HasSubstr("adqVenBandeijao"));
    }
    EXPECT_FALSE(db.connected());  // checking names needs no database
}

// Whether a DataSet can be built from, or assigned, a `From`.
template <typename From>
constexpr bool convertsIntoDataSet =
    std::is_constructible_v<DataSet, From> || std::is_assignable_v<DataSet&, From>;

// A query never converts into a plain DataSet, which would keep its rows and drop its
// statement and parameters; it still copies and moves as a query, and a dataset takes its rows
// through assign().
static_assert(!convertsIntoDataSet<Query&> && !convertsIntoDataSet<const Query&> &&
              !convertsIntoDataSet<Query&&> && !convertsIntoDataSet<const Query&&>);
static_assert(!std::is_convertible_v<Query, DataSet>);
// A connection that cannot keep a statement open hands its result over a page at a time.
TEST(ConnectionCursor, AConnectionWithoutCursorsHandsItsRowsOverAPageAtATime) {
    class FiveRows : public RecordingConnection {
    public:
        using RecordingConnection::RecordingConnection;
        DataSet query(const std::string&, const Params&) override {
            DataSet rows({{.name = "N", .type = FieldType::Integer}});
            for (std::int64_t n = 1; n <= 5; ++n) {
                rows.appendRow(std::vector<Value>{n});
            }
            return rows;
        }
    };
    Recorder recorder;
    FiveRows connection(recorder);
    const std::unique_ptr<RowCursor> cursor = connection.openCursor("SELECT N", {});
    DataSet into(cursor->fields());
    std::vector<bool> more;
    for (int page = 0; page < 3; ++page) {
        more.push_back(cursor->fetch(into, 2));
    }
    EXPECT_THAT(more, ::testing::ElementsAre(true, true, false));
    std::vector<std::int64_t> read;
    for (into.first(); !into.eof(); into.next()) {
        read.push_back(into.fieldByName("N").asInteger());
    }
    EXPECT_THAT(read, ::testing::ElementsAre(1, 2, 3, 4, 5));
}

static_assert(std::is_copy_constructible_v<Query> && std::is_move_constructible_v<Query>);
static_assert(requires(DataSet rows, const Query& query) { rows.assign(query); });

}  // namespace
}  // namespace consumidor::db
