// The reference central server and the till's client of the central protocol, both over TLS
// on loopback: passwords read and written, consumers brought into the till's database, the
// methods the tills announce; and at the server every malformed, oversized, unauthorised or
// SQL-shaped request refused with a clear status, nothing written, the server serving on.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "CentralServerFixture.h"
#include "db/sqlite/SqliteDriver.h"
#include "platform/central/HttpsCentralServices.h"

namespace consumidor {
namespace {

using platform::central::HttpsCentralServices;
using ::testing::HasSubstr;

// Runs the reference central server and the till's HTTPS client against each other over loopback
// TLS, one fresh fixture per test. The central database is seeded with Otto, and the till database
// is a separate SQLite file built from the same schema. The client reaches the server through the
// fixture's curl, which trusts only the generated certificate. raw() goes around the client with
// httplib to send requests the client never builds. Tests check both the answers and the rows,
// read directly from either database file. kAna is a consumer the central knows but holds no
// password for.
const platform::CentralConsumer kAna{"0001", "000001", "000000000000000001234"};

class CentralServerTest : public ::testing::Test {
protected:
    // The till database opens through a SqliteDriver and a lambda that gives its URL, so it
    // connects only when first used.
    CentralServerTest()
        : central(dir.path()),
          tillFile(dir / "till.db"),
          till({std::make_shared<db::SqliteDriver>()},
               [this] { return "sqlite:" + tillFile.string(); }),
          client(central.curl, till,
                 {.address = central.server->url(), .token = test::kCentralToken}) {
        // The till file gets the schema and identification data but no extra rows, so Otto exists
        // only at the central.
        test::makeCentralDatabase(tillFile, "");
        // A server that refuses a body before reading it closes the connection under the
        // client's write: a broken pipe is an answer here, not the end of the test program.
        signal(SIGPIPE, SIG_IGN);
    }

    std::string tillValue(const std::string& select) {
        auto rows = db::SqliteConnection(tillFile.string()).query(select, {});
        return rows.isEmpty() ? "<none>" : rows.fieldByName("V").asString();
    }

    // A raw request, for what the till's client never sends.
    httplib::Result raw(const std::string& path, const std::string& body,
                        const std::string& authorization = std::string("Bearer ") +
                                                           test::kCentralToken) {
        // A new loopback client per call, trusting only the fixture's certificate, so TLS is
        // verified as the till's client does.
        httplib::SSLClient http("127.0.0.1", central.server->port());
        http.set_ca_cert_path(central.certificate.certificate.c_str());
        httplib::Headers headers;
        // An empty authorization sends no header at all; the "no token" case relies on this.
        if (!authorization.empty()) {
            headers.emplace("Authorization", authorization);
        }
        // The result is false when no HTTP answer arrived, which callers assert before reading the
        // status.
        return http.Post(path.c_str(), headers, body, "application/json");
    }

    // Members are built in this order: the folder exists before the central uses it, and the
    // central's curl and URL exist before the client takes them, so reordering these fields breaks
    // construction.
    test::TempDir dir;
    test::CentralServerFixture central;
    std::filesystem::path tillFile;
    db::Database till;
    HttpsCentralServices client;
};

TEST_F(CentralServerTest, PasswordIsReadAndWrittenAtTheCentral) {
    // An empty string means a known consumer with no password, whereas std::nullopt means no such
    // consumer.
    EXPECT_EQ(client.readPassword(kAna), "");  // none stored yet
    EXPECT_TRUE(client.updatePassword(kAna, "v1:scrambled"));
    EXPECT_EQ(client.readPassword(kAna), "v1:scrambled");
    // Read from the central file itself, so this proves the write reached the server and not only
    // the client.
    EXPECT_EQ(central.centralValue("SELECT CDSENHACONS AS V FROM CONSUMIDOR WHERE CDCONSUMIDOR = "
                                   "'000000000000000001234'"),
              "v1:scrambled");
    const platform::CentralConsumer nobody{"0001", "000001", "nobody"};
    EXPECT_EQ(client.readPassword(nobody), std::nullopt);
    EXPECT_FALSE(client.updatePassword(nobody, "v1:x"));
}

TEST_F(CentralServerTest, ConsultationBringsTheConsumerIntoTheTill) {
    const auto answer =
        client.consultConsumer({.branch = "0001", .code = "8888", .client = "", .situation = "T"});
    // An answer comes back even for an unknown code; consumerBroughtIn tells whether a row was
    // copied.
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->consumerBroughtIn);
    // Joining three columns with "|" checks name, limit and birth date in one query.
    EXPECT_EQ(tillValue("SELECT NMCONSUMIDOR || '|' || VRLIMDEBCONS || '|' || DTNASCCONS AS V "
                        "FROM CONSUMIDOR WHERE CDCONSUMIDOR = '000000000000000008888'"),
              "Otto Online|123.5|1990-05-17 00:00:00");
    // Asked again, the till's row is brought up to date rather than duplicated.
    ASSERT_TRUE(client.consultConsumer({.branch = "0001", .code = "8888", .situation = "T"}));
    EXPECT_EQ(tillValue("SELECT COUNT(*) AS V FROM CONSUMIDOR WHERE CDIDCONSUMID = '8888'"), "1");

    const auto unknown =
        client.consultConsumer({.branch = "0001", .code = "4242", .situation = "T"});
    ASSERT_TRUE(unknown);
    EXPECT_FALSE(unknown->consumerBroughtIn);
}

// An empty reply means the method was taken; an unknown method's reply names its module and
// method.
TEST_F(CentralServerTest, MethodsAnnouncedByTheTillsAreTaken) {
    EXPECT_EQ(client.runMethod("SetCons", "Cli_Rev04000", "000001", "8888"), "");
    EXPECT_EQ(client.runMethod("setAlteraSenhaConsumidor", "Cli_Rev00400", "1234", "OK"), "");
    EXPECT_THAT(client.runMethod("dropTables", "Cli_Rev00400", "", ""),
                HasSubstr("unknown method Cli_Rev00400.dropTables"));
}

TEST_F(CentralServerTest, AWrongTokenIsRefused) {
    HttpsCentralServices intruder(central.curl, till,
                                  {.address = central.server->url(), .token = "guess"});
    EXPECT_EQ(intruder.readPassword(kAna), std::nullopt);
    EXPECT_FALSE(intruder.updatePassword(kAna, "v1:evil"));
    // COALESCE turns a NULL password into 'none', showing the refused write stored nothing.
    EXPECT_EQ(central.centralValue("SELECT COALESCE(CDSENHACONS, 'none') AS V FROM CONSUMIDOR "
                                   "WHERE CDCONSUMIDOR = '000000000000000001234'"),
              "none");
}

TEST_F(CentralServerTest, BadRequestsGetAClearStatusAndChangeNothing) {
    const std::string sqlShaped = "' OR '1'='1";
    struct Case {
        const char* name;
        std::string path;
        std::string body;
        std::string authorization;
        int status;
    };
    const std::string bearer = std::string("Bearer ") + test::kCentralToken;
    // Oversized is 200 KiB of spaces. The SQL-shaped update gets 404, not a database error,
    // because the quotes are matched as literal codes.
    const Case cases[] = {
        {"no token", "/v1/passwords/read", R"({"branch":"0001","client":"000001","consumer":"1"})",
         "", 401},
        {"wrong token", "/v1/passwords/read", "{}", "Bearer nope", 401},
        {"other scheme", "/v1/passwords/read", "{}", std::string("Basic ") + test::kCentralToken,
         401},
        {"malformed JSON", "/v1/passwords/update", "{\"branch\":", bearer, 400},
        {"not an object", "/v1/passwords/update", "[1,2]", bearer, 400},
        {"member of the wrong kind", "/v1/passwords/update",
         R"({"branch":"0001","client":1,"consumer":"x","password":"y"})", bearer, 400},
        {"bad situation", "/v1/consumers/consult",
         R"({"branch":"0001","code":"8888","client":"","situation":"X"})", bearer, 400},
        {"oversized body", "/v1/passwords/update", std::string(200 * 1024, ' '), bearer, 413},
        {"unknown endpoint", "/v2/everything", "{}", bearer, 404},
        {"SQL-shaped update", "/v1/passwords/update",
         R"({"branch":"0001","client":")" + sqlShaped + R"(","consumer":")" + sqlShaped +
             R"(","password":"pwned"})",
         bearer, 404},
    };
    for (const Case& c : cases) {
        const auto result = raw(c.path, c.body, c.authorization);
        // ASSERT stops the loop at the first transport failure and prints httplib's error name
        // with the case.
        ASSERT_TRUE(result) << c.name << ": " << httplib::to_string(result.error());
        EXPECT_EQ(result->status, c.status) << c.name;
        // Parsing without exceptions yields a discarded value for a non-JSON body, so the check
        // below fails instead of throwing.
        const auto body = nlohmann::json::parse(result->body, nullptr, false);
        EXPECT_TRUE(body.is_object() && body.contains("error")) << c.name << ": " << result->body;
    }
    // A SQL-shaped code in a consultation is answered 200 with no consumers rather than matching
    // every row.
    const auto consulted = raw("/v1/consumers/consult", R"({"branch":"0001","code":")" + sqlShaped +
                                                            R"(","client":"","situation":"T"})");
    ASSERT_TRUE(consulted);
    EXPECT_EQ(consulted->status, 200);
    EXPECT_EQ(nlohmann::json::parse(consulted->body)["consumers"].size(), 0u);
    // No case above, the SQL-shaped update included, left any password at the central.
    EXPECT_EQ(central.centralValue("SELECT COUNT(*) AS V FROM CONSUMIDOR WHERE CDSENHACONS IS NOT "
                                   "NULL"),
              "0");
    // Still serving.
    EXPECT_EQ(client.readPassword(kAna), "");
}

// The log is read only after stop(), so it holds just these two requests.
TEST_F(CentralServerTest, TheAccessLogHasOneJsonLinePerRequestWithoutSecrets) {
    client.updatePassword(kAna, "v1:secret-password");
    raw("/v1/nothing", "{}", "Bearer wrong-token");
    central.server->stop();
    std::ifstream in(central.accessLog);
    std::vector<nlohmann::json> entries;
    std::string all;
    for (std::string line; std::getline(in, line);) {
        all += line + "\n";
        entries.push_back(nlohmann::json::parse(line));
    }
    ASSERT_EQ(entries.size(), 2u) << all;
    EXPECT_EQ(entries[0]["path"], "/v1/passwords/update");
    EXPECT_EQ(entries[0]["status"], 200);
    // /v1/nothing with a bad token logs 401, not 404: the token is checked before the path is
    // routed.
    EXPECT_EQ(entries[1]["status"], 401);
    for (const char* secret : {"secret-password", "wrong-token", test::kCentralToken}) {
        EXPECT_THAT(all, ::testing::Not(HasSubstr(secret))) << secret;
    }
}

TEST_F(CentralServerTest, RestartBetweenTwoCallsAndCleanStopOnSigterm) {
    EXPECT_TRUE(client.updatePassword(kAna, "v1:before"));
    // The database file outlives the restart, so the password written before is read back after
    // it.
    central.server->restart();
    EXPECT_EQ(client.readPassword(kAna), "v1:before");
    // Zero is the process's exit status after stopping.
    EXPECT_EQ(central.server->stop(), 0);
    EXPECT_EQ(client.readPassword(kAna), std::nullopt);  // down: no answer
}

TEST(CentralProgramTest, HelpDescribesTheOptions) {
    const std::string command = std::string(CONSUMIDOR_CENTRAL_PROGRAM) + " --help";
    FILE* out = popen(command.c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::string text;
    char buffer[512];
    // fread returns 0 at end of output, which ends the loop; pclose then gives the program's exit
    // status.
    while (const std::size_t n = fread(buffer, 1, sizeof buffer, out)) {
        text.append(buffer, n);
    }
    EXPECT_EQ(pclose(out), 0);
    EXPECT_THAT(text, HasSubstr("Usage: consumidor-central"));
    EXPECT_THAT(text, HasSubstr("--token-file"));
}

}  // namespace
}  // namespace consumidor
