/*
 * Loads and saves the eight edited consumer columns through two named database commands. load
 * tries each client candidate in turn with the same code and fills a record from the first one
 * that returns a row. save writes the values back with the client and consumer keys read from that
 * row, so the key that actually matched is used.
 */
#include "platform/qt/ConsumerRecord.h"

#include <vector>

#include "db/Query.h"

namespace consumidor::platform::qt {

namespace {

constexpr char kPrinterClientPrefix = 'C';

// The client key as given, then without the fiscal printer's letter.
std::vector<std::string> clientCandidates(const std::string& key) {
    std::vector<std::string> candidates{key};
    // "C123" gives {"C123", "123"}; a lone "C" is tried only as given.
    if (key.size() > 1 && key.front() == kPrinterClientPrefix) {
        candidates.push_back(key.substr(1));
    }
    return candidates;
}

}  // namespace

const std::array<ConsumerRecord::Field, ConsumerRecord::kFieldCount>& ConsumerRecord::fields() {
    // Built once, on the first call; the position of each entry is its index into values_.
    static const std::array<Field, kFieldCount> kFields = {{
        {"NMCONSUMIDOR", "Nome", 50},
        {"NRTELECONS", "Telefone", 25},
        {"NRTELE2CONS", "Telefone 2", 25},
        {"NRCELULARCONS", "Celular", 25},
        {"DSEMAILCONS", "E-mail", 50},
        {"DSENDECONS", "Endereço", 50},
        {"DSCOMPLENDECONS", "Complemento", 100},
        {"NRCEPCONS", "CEP", 15},
    }};
    return kFields;
}

std::optional<ConsumerRecord> ConsumerRecord::load(db::Database& database,
                                                   const std::string& clientKey,
                                                   const std::string& code) {
    db::Query query(database, "qryEdicaoConsumidor");
    query.setParam("P_CODIGO", code);
    for (const std::string& client : clientCandidates(clientKey)) {
        // Closing before the parameter changes lets the same query run again for the next
        // candidate.
        query.close();
        query.setParam("P_CDCLIENTE", client);
        query.open();
        if (!query.isEmpty()) {
            ConsumerRecord record;
            record.client_ = query.fieldByName("CDCLIENTE").asString();
            record.consumer_ = query.fieldByName("CDCONSUMIDOR").asString();
            for (std::size_t i = 0; i < kFieldCount; ++i) {
                record.values_[i] = query.fieldByName(fields()[i].column).asString();
            }
            return record;
        }
    }
    return std::nullopt;
}

void ConsumerRecord::save(db::Database& database) const {
    db::Query command(database, "acmEdicaoConsumidor");
    // Each column's parameter is its name prefixed with P_, such as P_NMCONSUMIDOR.
    for (std::size_t i = 0; i < kFieldCount; ++i) {
        const std::string& v = values_[i];
        // An emptied field is stored as null, as the other screens leave unknown data.
        command.setParam(std::string("P_") + fields()[i].column,
                         v.empty() ? core::Value() : core::Value(v));
    }
    // The keys come from the loaded row, not from the form's key.
    command.setParam("P_CDCLIENTE", client_);
    command.setParam("P_CDCONSUMIDOR", consumer_);
    command.execSQL();
}

}  // namespace consumidor::platform::qt
