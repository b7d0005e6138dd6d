#pragma once
// A central database in SQLite, the reference server serving it over TLS on loopback, and the
// till-side client of the central protocol on libcurl trusting the server's certificate.

#include <memory>
#include <string>

#include "db/StatementText.h"
#include "db/sqlite/SqliteConnection.h"
#include "platform/curl/CurlHttps.h"
#include "support/CentralServerProcess.h"
#include "support/TempDir.h"
#include "support/TestData.h"
#include "support/TlsTestServer.h"

namespace consumidor::test {

constexpr const char* kCentralToken = "c3ntral-t0ken";

// Otto is known only at the central server.
constexpr const char* kOttoAtTheCentral =
    "INSERT INTO CONSUMIDOR (CDCLIENTE, CDCONSUMIDOR, CDIDCONSUMID, NMCONSUMIDOR, IDSITCONSUMI,"
    " CDTIPOCONS, CDCCUSCLIE, VRLIMDEBCONS, DTNASCCONS) VALUES ('000001',"
    " '000000000000000008888', '8888', 'Otto Online', '1', '01', 'ADM', 123.5,"
    " '1990-05-17 00:00:00');";

inline void makeCentralDatabase(const std::filesystem::path& file, const std::string& extra) {
    db::SqliteConnection connection(file.string(),
                                    db::SqliteConnection::OpenMode::CreateWhenMissing);
    connection.executeScript(std::string(db::schemaScript(db::Dialect::SQLite)));
    connection.executeScript(testDataText("identification.sql"));
    connection.executeScript(extra);
}

class CentralServerFixture {
public:
    explicit CentralServerFixture(const std::filesystem::path& folder,
                                  const std::string& centralData = kOttoAtTheCentral)
        : certificate(makeCertificate(folder / "tls")),
          centralFile(folder / "central-server.db"),
          accessLog(folder / "access.log"),
          curl({.caFile = certificate.certificate}) {
        makeCentralDatabase(centralFile, centralData);
        server = std::make_unique<CentralServerProcess>(
            CentralServerProcess::Settings{.program = CONSUMIDOR_CENTRAL_PROGRAM,
                                           .certificate = certificate.certificate,
                                           .key = certificate.key,
                                           .database = "sqlite:" + centralFile.string(),
                                           .token = kCentralToken,
                                           .accessLog = accessLog});
    }

    // A value of the central database; the query's one column is named V.
    std::string centralValue(const std::string& select) const {
        auto rows = db::SqliteConnection(centralFile.string()).query(select, {});
        return rows.isEmpty() ? "<none>" : rows.fieldByName("V").asString();
    }

    TestCertificate certificate;
    std::filesystem::path centralFile;
    std::filesystem::path accessLog;
    platform::curl::CurlHttps curl;
    std::unique_ptr<CentralServerProcess> server;
};

}  // namespace consumidor::test
