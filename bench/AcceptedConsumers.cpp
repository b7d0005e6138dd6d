/*
 * Finds inputs in a generated central database that a till accepts without a question. clientsOf
 * builds the client table from every CLIENTE row. Each badge or card finder adds its own condition
 * to openConsumer's shared query, and firstOf takes that field from the single row or throws. The
 * shared query asks for branch 0001 selling to the client, a consumer type that asks no password,
 * an active consumer and a consumer code from 500 upwards.
 */
#include "bench/AcceptedConsumers.h"

namespace consumidor::bench {

namespace {

// Badges stored without leading zeros, so that the typed badge is found as it stands.
constexpr const char* kUnpaddedBadge = "CONSUMIDOR.CDIDCONSUMID NOT LIKE '0%'";

// The caller's condition is pasted after AND as raw SQL, so it must be a complete boolean
// expression; LIMIT 1 keeps a single row.
core::DataSet openConsumer(db::Database& db, const std::string& where) {
    return db.connection().query(
        "SELECT CONSUMIDOR.CDIDCONSUMID, CONSUMIDOR.CDCARTAOMIFARE FROM CONSUMIDOR "
        "JOIN CLIENFILIAL ON CLIENFILIAL.CDCLIENTE = CONSUMIDOR.CDCLIENTE "
        " AND CLIENFILIAL.CDFILIAL = '0001' AND CLIENFILIAL.IDPERMVENDAKVO = 'S' "
        "JOIN TIPOCONS ON TIPOCONS.CDTIPOCONS = CONSUMIDOR.CDTIPOCONS "
        " AND TIPOCONS.IDSOLSENHCONS = 'N' "
        "WHERE CONSUMIDOR.IDSITCONSUMI = '1' "
        "  AND CONSUMIDOR.CDCONSUMIDOR >= '000000000000000500000' AND " +
            where + " LIMIT 1",
        {});
}

std::string firstOf(core::DataSet rows, const char* field) {
    if (rows.isEmpty()) {
        // No matching consumer at all is a broken benchmark database, not a case to measure, so it
        // throws rather than returning an empty text.
        throw core::DataError("The benchmark database holds no consumer a till accepts openly");
    }
    return rows.fieldByName(field).asString();
}

}  // namespace

ClientTable clientsOf(db::Database& db) {
    ClientTable table;
    // Each row must follow this column order: the code, an empty CDEXCLIENTE, "N" for
    // IDUTCRIPTCRACHA, the fantasy name in both name columns, a fixed tax number and "J".
    table.columns = {"CDCLIENTE",  "CDEXCLIENTE",  "IDUTCRIPTCRACHA", "NMRAZSOCCLIE",
                     "NMFANTCLIE", "NRINSJURCLIE", "IDTPIJURCLIE"};
    core::DataSet clients = db.connection().query("SELECT CDCLIENTE, NMFANTCLIE FROM CLIENTE", {});
    for (clients.first(); !clients.eof(); clients.next()) {
        const std::string code = clients.fieldByName("CDCLIENTE").asString();
        const std::string name = clients.fieldByName("NMFANTCLIE").asString();
        table.rows.push_back({code, "", "N", name, name, "11222333000181", "J"});
    }
    return table;
}

std::string openBadge(db::Database& db) {
    return firstOf(openConsumer(db, kUnpaddedBadge), "CDIDCONSUMID");
}

std::string openCard(db::Database& db) {
    // The card finder keeps the unpadded-badge rule and also requires a card, so the field read is
    // never null.
    return firstOf(openConsumer(db, std::string(kUnpaddedBadge) +
                                        " AND CONSUMIDOR.CDCARTAOMIFARE IS NOT NULL"),
                   "CDCARTAOMIFARE");
}

std::string openLoyaltyCard(db::Database& db) {
    // Unlike the other finders, this badge must be ten characters with a leading zero. It must
    // also be activated, not blocked, and have at least one MOVBENEFICIOCTR row for its client and
    // consumer.
    return firstOf(openConsumer(db,
                                "length(CONSUMIDOR.CDIDCONSUMID) = 10 "
                                "AND CONSUMIDOR.CDIDCONSUMID LIKE '0%' "
                                "AND CONSUMIDOR.DTBLOQUEIO IS NULL "
                                "AND CONSUMIDOR.DTATIVACAO IS NOT NULL "
                                "AND EXISTS (SELECT 1 FROM MOVBENEFICIOCTR "
                                "  WHERE MOVBENEFICIOCTR.CDCLIENTE = CONSUMIDOR.CDCLIENTE "
                                "    AND MOVBENEFICIOCTR.CDCONSUMIDOR = CONSUMIDOR.CDCONSUMIDOR)"),
                   "CDIDCONSUMID");
}

}  // namespace consumidor::bench
