/*
 * Sends the till's requests to the central server as JSON POSTs and reads the answers back. Every
 * request goes through post, which adds the bearer token and the configured time limit and turns a
 * failed exchange into an empty answer. Each public call then checks the status and the members it
 * needs, and reads any other answer as a failure. consultConsumer also hands the consumers it gets
 * to storeConsumers, which writes them into the CONSUMIDOR table inside one database transaction.
 */
#include "platform/central/HttpsCentralServices.h"

#include <stdexcept>

#include "platform/central/RowJson.h"

namespace consumidor::platform::central {

namespace {

nlohmann::json consumerJson(const CentralConsumer& consumer) {
    return {
        {"branch", consumer.branch}, {"client", consumer.client}, {"consumer", consumer.consumer}};
}

// The answer's body as JSON; an answer that is not JSON reads as an empty object, so the
// members asked for are missing and the call fails as for any other bad answer.
nlohmann::json answerJson(const HttpsResponse& response) {
    // The trailing false makes parse return a discarded value instead of throwing, so a body that
    // is not JSON never raises an exception here.
    nlohmann::json body = nlohmann::json::parse(response.body, nullptr, false);
    return body.is_object() ? body : nlohmann::json::object();
}

std::string joined(const std::vector<std::string>& parts, const std::string& separator) {
    std::string text;
    for (const std::string& part : parts) {
        // The separator goes before every part except the first, so {"A", "B"} with ", " gives "A,
        // B".
        text += (text.empty() ? "" : separator) + part;
    }
    return text;
}

}  // namespace

HttpsCentralServices::HttpsCentralServices(Https& https, db::Database& database,
                                           CentralSettings settings)
    : https_(https), database_(database), settings_(std::move(settings)) {}

std::optional<HttpsResponse> HttpsCentralServices::post(const std::string& base,
                                                        const std::string& path,
                                                        const nlohmann::json& body) {
    std::string address = base;
    while (address.ends_with('/')) {
        address.pop_back();
    }
    try {
        return https_.request({.url = address + path,
                               .method = "POST",
                               .body = body.dump(),
                               .headers = {"Content-Type: application/json",
                                           "Authorization: Bearer " + settings_.token},
                               .timeout = settings_.timeout,
                               .logFolder = settings_.logFolder});
    } catch (const std::runtime_error&) {
        return std::nullopt;  // the exchange log says why
    }
}

std::optional<std::string> HttpsCentralServices::readPassword(const CentralConsumer& consumer) {
    const auto answer = post(settings_.address, "/v1/passwords/read", consumerJson(consumer));
    // A transport failure and any status other than 200 both read as "no answer", the same as a
    // malformed body.
    if (!answer || answer->status != 200) {
        return std::nullopt;
    }
    const nlohmann::json body = answerJson(*answer);
    const auto password = body.find("password");
    if (password == body.end() || !(password->is_string() || password->is_null())) {
        return std::nullopt;
    }
    // A JSON null password becomes empty text, which the caller can tell apart from the nothing
    // that signals a failed call.
    return password->is_null() ? std::string() : password->get<std::string>();
}

bool HttpsCentralServices::updatePassword(const CentralConsumer& consumer,
                                          const std::string& scrambled) {
    nlohmann::json request = consumerJson(consumer);
    request["password"] = scrambled;
    const auto answer = post(settings_.address, "/v1/passwords/update", request);
    // A missing "updated" member reads as false, so only an explicit true from a 200 answer counts
    // as stored.
    return answer && answer->status == 200 && answerJson(*answer).value("updated", false);
}

std::optional<OnlineConsultationResult> HttpsCentralServices::consultConsumer(
    const OnlineConsultation& request) {
    // The request's own address overrides the configured one, and an empty address falls back to
    // the settings.
    const std::string& base = request.address.empty() ? settings_.address : request.address;
    const auto answer = post(base, "/v1/consumers/consult",
                             {{"branch", request.branch},
                              {"code", request.code},
                              {"client", request.client},
                              {"situation", request.situation}});
    if (!answer || answer->status != 200) {
        return std::nullopt;
    }
    const nlohmann::json body = answerJson(*answer);
    const auto consumers = body.find("consumers");
    if (consumers == body.end() || !consumers->is_array()) {
        return std::nullopt;
    }
    storeConsumers(*consumers);
    // consumerBroughtIn is true when the array held at least one consumer, and that consumer is
    // already stored by the time this returns.
    return OnlineConsultationResult{.consumerBroughtIn = !consumers->empty()};
}

// Each consumer's columns the till's table has are written, as a new row or over the row of
// the same client and code; all of them or none.
void HttpsCentralServices::storeConsumers(const nlohmann::json& consumers) {
    // An empty array opens no transaction at all.
    if (consumers.empty()) {
        return;
    }
    database_.transaction([&] {
        db::Connection& connection = database_.connection();
        // Because 1 = 0 selects no rows, this query returns only the table's columns and their
        // types, which decide which members are written and how each is converted.
        const core::DataSet shape = connection.query("SELECT * FROM CONSUMIDOR WHERE 1 = 0", {});
        for (const nlohmann::json& consumer : consumers) {
            // Each entry must carry both key members before any of its columns are read. The throw
            // ends the transaction, so the consumers already written in this call are not kept.
            if (!consumer.is_object() || !consumer.contains("CDCLIENTE") ||
                !consumer.contains("CDCONSUMIDOR")) {
                throw core::DataError("Servidor central: consumidor sem cliente ou código");
            }
            db::Params params;
            std::vector<std::string> columns;
            std::vector<std::string> markers;
            std::vector<std::string> assignments;
            for (const core::FieldDef& def : shape.fields()) {
                const auto member = consumer.find(def.name);
                if (member == consumer.end()) {
                    // Members with no matching column are ignored, and a column the member lacks
                    // stays out of both statements, so an UPDATE leaves that column as it was.
                    continue;
                }
                try {
                    params.emplace_back(def.name, valueForColumn(*member, def.type));
                } catch (const std::invalid_argument& e) {
                    // The conversion error is rethrown with the column's name in front, giving for
                    // example "Servidor central: CDCLIENTE: value of the wrong kind: true".
                    throw core::DataError("Servidor central: " + def.name + ": " + e.what());
                }
                columns.push_back(def.name);
                markers.push_back(":" + def.name);
                assignments.push_back(def.name + " = :" + def.name);
            }
            const std::string key =
                " WHERE CDCLIENTE = :CDCLIENTE AND CDCONSUMIDOR = :CDCONSUMIDOR";
            // The existence check uses the same parameters as the write, so the key values it
            // compares are the ones the server sent.
            const bool exists =
                !connection.query("SELECT CDCONSUMIDOR FROM CONSUMIDOR" + key, params).isEmpty();
            connection.execute(exists ? "UPDATE CONSUMIDOR SET " + joined(assignments, ", ") + key
                                      : "INSERT INTO CONSUMIDOR (" + joined(columns, ", ") +
                                            ") VALUES (" + joined(markers, ", ") + ")",
                               params);
        }
    });
}

std::string HttpsCentralServices::runMethod(const std::string& method, const std::string& module,
                                            const std::string& textA, const std::string& textB) {
    const auto answer =
        post(settings_.address, "/v1/methods",
             {{"module", module}, {"method", method}, {"textA", textA}, {"textB", textB}});
    if (!answer) {
        // Without an answer the method's result is this text naming the server, not an exception.
        return "Servidor central não respondeu (" + settings_.address + ").";
    }
    const nlohmann::json body = answerJson(*answer);
    const auto message = body.find("message");
    const bool told = message != body.end() && message->is_string();
    if (answer->status == 200 && told) {
        return message->get<std::string>();
    }
    // Any other case is reported as a refusal. A status of 500 without a text message gives "...:
    // status 500", and so does a 200 answer whose message is missing or not a string.
    return "Servidor central recusou " + module + "." + method + ": " +
           (told ? message->get<std::string>() : "status " + std::to_string(answer->status));
}

}  // namespace consumidor::platform::central
