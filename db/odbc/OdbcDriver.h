#pragma once
// Server databases through the ODBC driver manager (unixODBC): PostgreSQL, Microsoft SQL
// Server, Oracle, or any SQLite file an ODBC driver serves.
//
// Accepted connection strings: ODBC strings that name a driver or a data source, that is
// hold a "Driver=" or "DSN=" attribute (case-blind), such as
//   Driver={PostgreSQL Unicode};Server=db.example;Port=5432;Database=vendas;Uid=..;Pwd=..;
//   DSN=central;Uid=..;Pwd=..;

#include <memory>
#include <string>
#include <string_view>

#include "db/Connection.h"
#include "db/odbc/OdbcConnection.h"

namespace consumidor::db {

class OdbcDriver : public Driver {
public:
    // Its connections wait for the server at most this long.
    explicit OdbcDriver(OdbcTimeouts timeouts = {}) : timeouts_(timeouts) {}

    bool accepts(std::string_view connectionString) const override;
    // Returns an OdbcConnection; throws DataError when the server cannot be reached.
    std::unique_ptr<Connection> connect(const std::string& connectionString) override;

private:
    OdbcTimeouts timeouts_;
};

}  // namespace consumidor::db
