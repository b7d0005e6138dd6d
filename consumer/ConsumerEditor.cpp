#include "consumer/ConsumerEditor.h"

#include <array>
#include <exception>
#include <optional>
#include <vector>

#include "core/Text.h"
#include "db/Query.h"

namespace consumidor::consumer {

namespace {

constexpr char kPrinterClientPrefix = 'C';

// One edited column, its caption and its width in characters (the column's width).
struct Field {
    const char* column;
    const char* caption;
    int maxLength;
};

constexpr std::array<Field, 8> kFields = {{
    {"NMCONSUMIDOR", "Nome", 50},
    {"NRTELECONS", "Telefone", 25},
    {"NRTELE2CONS", "Telefone 2", 25},
    {"NRCELULARCONS", "Celular", 25},
    {"DSEMAILCONS", "E-mail", 50},
    {"DSENDECONS", "Endereço", 50},
    {"DSCOMPLENDECONS", "Complemento", 100},
    {"NRCEPCONS", "CEP", 15},
}};

// The client key as given, then without the fiscal printer's letter.
std::vector<std::string> clientCandidates(const std::string& key) {
    std::vector<std::string> candidates{key};
    if (key.size() > 1 && key.front() == kPrinterClientPrefix) {
        candidates.push_back(key.substr(1));
    }
    return candidates;
}

// The screen opened on the consumer the target names; empty when none matches. Throws on a
// database error.
std::optional<platform::ConsumerEditRequest> load(db::Database& database,
                                                  const EditTarget& target) {
    db::Query query(database, "qryEdicaoConsumidor");
    query.setParam("P_CODIGO", target.code);
    for (const std::string& client : clientCandidates(target.clientKey)) {
        query.close();
        query.setParam("P_CDCLIENTE", client);
        query.open();
        if (query.isEmpty()) {
            continue;
        }
        platform::ConsumerEditRequest request;
        request.consumer = query.fieldByName("CDCONSUMIDOR").asString();
        request.client = query.fieldByName("CDCLIENTE").asString();
        for (const Field& field : kFields) {
            request.fields.push_back({field.column, field.caption, field.maxLength,
                                      query.fieldByName(field.column).asString()});
        }
        return request;
    }
    return std::nullopt;
}

// Writes the screen's values to the consumer's row and marks it changed; the number of rows
// written. Throws on a database error.
long long save(db::Database& database, const platform::ConsumerEditRequest& request) {
    db::Query command(database, "acmEdicaoConsumidor");
    for (const platform::ConsumerField& field : request.fields) {
        // An emptied field is stored as null, as the other screens leave unknown data.
        command.setParam("P_" + field.column,
                         field.value.empty() ? core::Value() : core::Value(field.value));
    }
    command.setParam("P_CDCLIENTE", request.client);
    command.setParam("P_CDCONSUMIDOR", request.consumer);
    return command.execSQL();
}

}  // namespace

ConsumerEditor::ConsumerEditor(db::Database& database, platform::Ui& ui)
    : database_(database), ui_(ui) {}

bool ConsumerEditor::edit(EditTarget& target) {
    const std::string notFound = "Consumidor " + target.code + " não encontrado para edição.";
    std::optional<platform::ConsumerEditRequest> request;
    try {
        request = load(database_, target);
    } catch (const std::exception& e) {
        ui_.message({std::string("Não foi possível ler o consumidor: ") + e.what()});
        return false;
    }
    if (!request) {
        ui_.message({notFound});
        return false;
    }
    while (ui_.editConsumer(*request)) {
        for (platform::ConsumerField& field : request->fields) {
            field.value = core::AllTrim(field.value);
        }
        long long written = 0;
        try {
            written = save(database_, *request);
        } catch (const std::exception& e) {
            // The screen opens again on what was typed, so nothing typed is lost.
            request->error = std::string("Não foi possível gravar: ") + e.what();
            continue;
        }
        if (written == 0) {
            // The row went away since it was read: nothing was stored.
            ui_.message({notFound});
            return false;
        }
        return true;
    }
    return false;
}

}  // namespace consumidor::consumer
