#include "bench/AcceptedConsumers.h"

namespace consumidor::bench {

namespace {

core::DataSet openConsumer(db::Database& db, const std::string& alsoWhere) {
    return db.connection().query(
        "SELECT CONSUMIDOR.CDIDCONSUMID, CONSUMIDOR.CDCARTAOMIFARE FROM CONSUMIDOR "
        "JOIN CLIENFILIAL ON CLIENFILIAL.CDCLIENTE = CONSUMIDOR.CDCLIENTE "
        " AND CLIENFILIAL.CDFILIAL = '0001' AND CLIENFILIAL.IDPERMVENDAKVO = 'S' "
        "JOIN TIPOCONS ON TIPOCONS.CDTIPOCONS = CONSUMIDOR.CDTIPOCONS "
        " AND TIPOCONS.IDSOLSENHCONS = 'N' "
        "WHERE CONSUMIDOR.IDSITCONSUMI = '1' AND CONSUMIDOR.CDIDCONSUMID NOT LIKE '0%' "
        "  AND CONSUMIDOR.CDCONSUMIDOR >= '000000000000000500000'" +
            (alsoWhere.empty() ? std::string() : " AND " + alsoWhere) + " LIMIT 1",
        {});
}

std::string firstOf(core::DataSet rows, const char* field) {
    if (rows.isEmpty()) {
        throw core::DataError("The benchmark database holds no consumer a till accepts openly");
    }
    return rows.fieldByName(field).asString();
}

}  // namespace

ClientTable clientsOf(db::Database& db) {
    ClientTable table;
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

std::string openBadge(db::Database& db, const std::string& alsoWhere) {
    return firstOf(openConsumer(db, alsoWhere), "CDIDCONSUMID");
}

std::string openCard(db::Database& db) {
    return firstOf(openConsumer(db, "CONSUMIDOR.CDCARTAOMIFARE IS NOT NULL"), "CDCARTAOMIFARE");
}

}  // namespace consumidor::bench
