#pragma once
// What a till needs to accept a consumer of a generated central database without a question:
// the host's client list, and a consumer the branch sells to, active, of a type that asks no
// password.

#include <string>

#include "db/Database.h"
#include "include/consumidor/PesqConsumidor.h"

namespace consumidor::bench {

// The host's client list: every client of the central database.
ClientTable clientsOf(db::Database& db);

// The badge (CDIDCONSUMID, stored without leading zeros) of such a consumer in the middle of
// the table. `alsoWhere`, when given, is one more condition on CONSUMIDOR the consumer meets.
std::string openBadge(db::Database& db, const std::string& alsoWhere = "");

// The contactless card (CDCARTAOMIFARE) of such a consumer.
std::string openCard(db::Database& db);

}  // namespace consumidor::bench
