/*
 * Picks the benchmark's sample consumers from the database itself. sampleConsumers first reads the
 * code halfway through CONSUMIDOR in code order. Each later query then takes the first matching
 * row at or after that code. The contactless card is read before the two consumers, and any query
 * that finds nothing throws DataError with the kind it was looking for.
 */
#include "bench/SampleConsumers.h"

#include <cstdint>

namespace consumidor::bench {

namespace {

// The code half-way through the table.
constexpr const char* kMiddleCode =
    "SELECT CDCONSUMIDOR FROM CONSUMIDOR ORDER BY CDCONSUMIDOR LIMIT 1 OFFSET :P_SKIP";

constexpr const char* kRegular =
    "SELECT CONSUMIDOR.CDCLIENTE, CONSUMIDOR.CDCONSUMIDOR, CONSUMIDOR.CDIDCONSUMID, "
    "       CONSUMIDOR.CDEXCONSUMID "
    "  FROM CONSUMIDOR "
    "  JOIN CLIENFILIAL ON CLIENFILIAL.CDCLIENTE = CONSUMIDOR.CDCLIENTE "
    " WHERE CLIENFILIAL.CDFILIAL = '0001' AND CLIENFILIAL.IDPERMVENDAKVO = 'S' "
    "   AND CONSUMIDOR.CDCONSUMIDOR >= :P_FROM AND CONSUMIDOR.IDSITCONSUMI = '1' "
    "   AND CONSUMIDOR.CDEXCONSUMID IS NOT NULL AND CONSUMIDOR.CDIDCONSUMID NOT LIKE '0%' "
    " ORDER BY CONSUMIDOR.CDCONSUMIDOR LIMIT 1";

constexpr const char* kCardHolder =
    "SELECT CONSUMIDOR.CDCLIENTE, CONSUMIDOR.CDCONSUMIDOR, CONSUMIDOR.CDIDCONSUMID, "
    "       CONSUMIDOR.CDEXCONSUMID "
    "  FROM CONSUMIDOR "
    " WHERE CONSUMIDOR.CDCONSUMIDOR >= :P_FROM "
    "   AND length(CONSUMIDOR.CDIDCONSUMID) = 10 AND CONSUMIDOR.CDIDCONSUMID LIKE '0%' "
    "   AND EXISTS (SELECT 1 FROM MOVBENEFICIOCTR "
    "                WHERE MOVBENEFICIOCTR.CDCLIENTE = CONSUMIDOR.CDCLIENTE "
    "                  AND MOVBENEFICIOCTR.CDCONSUMIDOR = CONSUMIDOR.CDCONSUMIDOR) "
    " ORDER BY CONSUMIDOR.CDCONSUMIDOR LIMIT 1";

constexpr const char* kContactlessCard =
    "SELECT CDCARTAOMIFARE FROM CONSUMIDOR "
    " WHERE CDCONSUMIDOR >= :P_FROM AND CDCARTAOMIFARE IS NOT NULL "
    " ORDER BY CDCONSUMIDOR LIMIT 1";

// With consumers at 1,000,000, the query skips 500,000 rows and returns the 500,001st code. A
// count at or beyond twice the table's size skips every row, which leaves the result empty and
// raises the error.
std::string middleCode(db::Connection& connection, long long consumers) {
    core::DataSet rows =
        connection.query(kMiddleCode, {{"P_SKIP", static_cast<std::int64_t>(consumers / 2)}});
    if (rows.isEmpty()) {
        throw core::DataError("The benchmark database holds no consumers");
    }
    return rows.fieldByName("CDCONSUMIDOR").asString();
}

// Reads the four columns of a SampleConsumer from the first row of sql, bound with P_FROM. The
// argument what names the missing kind in the error message.
SampleConsumer firstFrom(db::Connection& connection, const char* sql, const std::string& from,
                         const char* what) {
    core::DataSet rows = connection.query(sql, {{"P_FROM", from}});
    if (rows.isEmpty()) {
        throw core::DataError(std::string("The benchmark database holds no ") + what);
    }
    return {rows.fieldByName("CDCLIENTE").asString(), rows.fieldByName("CDCONSUMIDOR").asString(),
            rows.fieldByName("CDIDCONSUMID").asString(),
            rows.fieldByName("CDEXCONSUMID").asString()};
}

}  // namespace

SampleConsumers sampleConsumers(db::Database& db, long long consumers) {
    db::Connection& connection = db.connection();
    // Every later query starts from this code, so all three samples lie at or past the middle of
    // the table.
    const std::string from = middleCode(connection, consumers);
    core::DataSet card = connection.query(kContactlessCard, {{"P_FROM", from}});
    if (card.isEmpty()) {
        throw core::DataError("The benchmark database holds no contactless card");
    }
    return {firstFrom(connection, kRegular, from, "regular consumer"),
            firstFrom(connection, kCardHolder, from, "loyalty card holder"),
            card.fieldByName("CDCARTAOMIFARE").asString()};
}

}  // namespace consumidor::bench
