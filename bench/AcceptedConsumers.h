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
// the table.
std::string openBadge(db::Database& db);

// The contactless card (CDCARTAOMIFARE) of such a consumer.
std::string openCard(db::Database& db);

// The loyalty card (CDIDCONSUMID, ten digits with its leading zeros) of such a consumer holding
// benefits, activated and not blocked: the card check shows its benefit panel without a notice.
std::string openLoyaltyCard(db::Database& db);

}  // namespace consumidor::bench
