/*
 * Puts four POST endpoints on an httplib server and sends every request down one path. A
 * pre-routing handler records the start time and refuses any request without the bearer token.
 * Then route parses the body as a JSON object, borrows a pooled database and calls the endpoint
 * member, and the logger writes one access-log line per response. Endpoints check members with
 * text, whose BadRequest is answered 400; any other exception is logged as a database error and
 * answered 500. A Reply carries its own status, so an endpoint answers 404 without throwing.
 */
#include "central/CentralApi.h"

#include <chrono>
#include <stdexcept>

#include "core/Text.h"
#include "db/Query.h"
#include "platform/central/RowJson.h"

namespace consumidor::central {

namespace {

using Json = nlohmann::json;

// A request that breaks the protocol: answered 400 with the reason.
class BadRequest : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The body of every error reply: a fixed machine code plus a readable message.
Json error(const std::string& code, const std::string& message) {
    return {{"error", code}, {"message", message}};
}

// A text member of the request, present and at most maxLength bytes.
std::string text(const Json& request, const char* name, std::size_t maxLength = 100) {
    const auto member = request.find(name);
    if (member == request.end() || !member->is_string()) {
        throw BadRequest(std::string("member \"") + name + "\" must be a text");
    }
    std::string value = member->get<std::string>();
    // The limit counts bytes, not characters: sixty accented letters such as "ç" take 120 bytes
    // and fail the default limit of 100.
    if (value.size() > maxLength) {
        throw BadRequest(std::string("member \"") + name + "\" is longer than " +
                         std::to_string(maxLength) + " bytes");
    }
    return value;
}

// Invalid UTF-8, for instance from a database value, is replaced so serializing a reply never
// throws inside a handler.
void send(httplib::Response& response, int status, const Json& body) {
    response.status = status;
    response.set_content(body.dump(-1, ' ', false, Json::error_handler_t::replace),
                         "application/json");
}

// Names the statuses httplib sets on its own; any other, such as 500, becomes "error".
const char* errorCode(int status) {
    switch (status) {
        case 400:
            return "bad_request";
        case 401:
            return "unauthorized";
        case 404:
            return "not_found";
        case 413:
            return "payload_too_large";
        default:
            return "error";
    }
}

// Per thread, so requests served at once on different worker threads keep separate start times;
// the pre-routing handler sets it and the logger reads it for the same request.
thread_local std::chrono::steady_clock::time_point requestStart;

// Braced initializers run left to right, so a missing "client" is reported before a missing
// "consumer", and no query runs if either is absent.
db::Params consumerKey(const Json& request) {
    return {{"CDCLIENTE", text(request, "client")}, {"CDCONSUMIDOR", text(request, "consumer")}};
}

}  // namespace

// Only references are kept: the pool, token and log must outlive this object and the server it is
// installed on.
CentralApi::CentralApi(DatabasePool& pool, const BearerToken& token, AccessLog& log)
    : pool_(pool), token_(token), log_(log) {}

void CentralApi::install(httplib::Server& server) {
    server.set_pre_routing_handler(
        [this](const httplib::Request& request, httplib::Response& response) {
            requestStart = std::chrono::steady_clock::now();
            // An absent header comes back as an empty text, which lacks the "Bearer " prefix, so
            // it is refused exactly like a wrong token.
            if (token_.admits(request.get_header_value("Authorization"))) {
                // Unhandled lets httplib go on to the routes registered below.
                return httplib::Server::HandlerResponse::Unhandled;
            }
            response.set_header("WWW-Authenticate", "Bearer");
            send(response, 401, error("unauthorized", "missing or wrong bearer token"));
            return httplib::Server::HandlerResponse::Handled;
        });
    // Statuses the library sets itself (unknown path, body too large) get a JSON body too.
    server.set_error_handler([](const httplib::Request&, httplib::Response& response) {
        // Only an empty body is filled, so the JSON error the token check or an endpoint already
        // set is kept.
        if (response.body.empty()) {
            // A 404 for an unknown path, for example, gets {"error":"not_found","message":"status
            // 404"}.
            send(response, response.status,
                 error(errorCode(response.status), "status " + std::to_string(response.status)));
        }
    });
    server.set_logger([this](const httplib::Request& request, const httplib::Response& response) {
        // Measured from the time stamp the pre-routing handler stored on this thread.
        const auto elapsed = std::chrono::steady_clock::now() - requestStart;
        log_.write({{"remote", request.remote_addr},
                    {"method", request.method},
                    {"path", request.path},
                    {"status", response.status},
                    {"ms", std::chrono::duration<double, std::milli>(elapsed).count()},
                    {"bytes_in", request.body.size()},
                    {"bytes_out", response.body.size()}});
    });
    // Every path is registered for POST only; other methods get httplib's own status, given a JSON
    // body by the error handler.
    route(server, "/v1/consumers/consult", &CentralApi::consult);
    route(server, "/v1/passwords/read", &CentralApi::readPassword);
    route(server, "/v1/passwords/update", &CentralApi::updatePassword);
    route(server, "/v1/methods", &CentralApi::runMethod);
}

void CentralApi::route(httplib::Server& server, const char* path, Endpoint endpoint) {
    server.Post(path, [this, endpoint](const httplib::Request& request,
                                       httplib::Response& response) {
        // The non-throwing parse turns malformed JSON into a discarded value; arrays and scalars
        // are refused as well, so endpoints may call find on the body.
        const Json body = Json::parse(request.body, nullptr, false);
        if (body.is_discarded() || !body.is_object()) {
            send(response, 400, error("bad_request", "the body is not a JSON object"));
            return;
        }
        try {
            Reply reply;
            // The endpoint runs inside the pool's callback, so the connection goes back to the
            // pool even when the endpoint throws; reply is assigned only on success.
            pool_.with([&](db::Database& database) { reply = (this->*endpoint)(body, database); });
            send(response, reply.status, reply.body);
        } catch (const BadRequest& e) {
            send(response, 400, error("bad_request", e.what()));
        } catch (const std::exception& e) {
            // The database's message stays in the server's log; the till only learns that
            // the server could not serve it.
            log_.write(
                {{"event", "database_error"}, {"path", request.path}, {"message", e.what()}});
            send(response, 500, error("database_error", "the central database failed"));
        }
    });
}

// The consumers of the branch the code names, by the tills' own lookups: identifier or code
// first, then the external code. Each is answered with its whole row.
CentralApi::Reply CentralApi::consult(const Json& request, db::Database& database) {
    const std::string branch = text(request, "branch");
    const std::string code = text(request, "code");
    const std::string client = text(request, "client");
    const std::string situation = text(request, "situation");
    // Any other value, the empty text included, is refused before the database is touched.
    if (situation != "1" && situation != "T") {
        throw BadRequest("member \"situation\" must be \"1\" or \"T\"");
    }
    Json consumers = Json::array();
    // The second statement runs only when the first produced no consumer that still has a
    // CONSUMIDOR row; the break below ends the loop after the first that does.
    for (const char* statement : {"adqVdCons", "adqVdConsCodE"}) {
        db::Query lookup(database, statement);
        lookup.setParam("P_CDFILIAL", branch);
        lookup.setParam("P_CDCONSUMIDOR", code);
        lookup.setParam("P_TCDCONSUMIDOR", std::string());
        lookup.setParam("P_CDCLIENTE", client);
        // "T" exactly when core::EmptyString holds for client: client "" gives "T", client "42"
        // gives "".
        lookup.setParam("P_TCDCLIENTE", std::string(core::EmptyString(client) ? "T" : ""));
        lookup.setParam("P_IDSITCONSUMI", situation);
        lookup.open();
        for (lookup.first(); !lookup.eof(); lookup.next()) {
            // Each hit is re-read from CONSUMIDOR by its key so the answer carries every column of
            // the row; both key values are bound, not spliced.
            core::DataSet row = database.connection().query(
                "SELECT * FROM CONSUMIDOR WHERE CDCLIENTE = :CDCLIENTE AND "
                "CDCONSUMIDOR = :CDCONSUMIDOR",
                {{"CDCLIENTE", lookup.fieldByName("CDCLIENTE").value()},
                 {"CDCONSUMIDOR", lookup.fieldByName("CDCONSUMIDOR").value()}});
            // A lookup hit with no CONSUMIDOR row is skipped rather than answered as an empty
            // object.
            if (!row.isEmpty()) {
                consumers.push_back(platform::central::rowToJson(row));
            }
        }
        if (!consumers.empty()) {
            break;
        }
    }
    // No match still answers 200, with an empty array rather than a 404.
    return {200, {{"consumers", consumers}}};
}

CentralApi::Reply CentralApi::readPassword(const Json& request, db::Database& database) {
    // Called only for its check: "branch" must be a text, though the query does not use it.
    text(request, "branch");
    core::DataSet row = database.connection().query(
        "SELECT CDSENHACONS FROM CONSUMIDOR WHERE CDCLIENTE = :CDCLIENTE AND "
        "CDCONSUMIDOR = :CDCONSUMIDOR",
        consumerKey(request));
    if (row.isEmpty()) {
        return {404, error("consumer_not_found", "no such consumer")};
    }
    const core::Field password = row.fieldByName("CDSENHACONS");
    // A NULL password is answered as JSON null, distinct from an empty text.
    return {200, {{"password", password.isNull() ? Json(nullptr) : Json(password.asString())}}};
}

CentralApi::Reply CentralApi::updatePassword(const Json& request, db::Database& database) {
    text(request, "branch");
    db::Params params = consumerKey(request);
    // Checked after the key, so a request lacking both client and password reports the client.
    params.emplace_back("CDSENHACONS", text(request, "password"));
    long long changed = 0;
    // The count is captured by reference and read after transaction returns.
    database.transaction([&] {
        changed = database.connection().execute(
            "UPDATE CONSUMIDOR SET CDSENHACONS = :CDSENHACONS WHERE CDCLIENTE = :CDCLIENTE AND "
            "CDCONSUMIDOR = :CDCONSUMIDOR",
            params);
    });
    // When execute reports zero rows, the answer is the same 404 readPassword gives.
    if (changed == 0) {
        return {404, error("consumer_not_found", "no such consumer")};
    }
    return {200, {{"updated", true}}};
}

// The methods the tills announce: a consumer registered at a till, a password changed there.
// The reference server keeps them in its log.
CentralApi::Reply CentralApi::runMethod(const Json& request, db::Database&) {
    const std::string module = text(request, "module");
    const std::string method = text(request, "method");
    const bool known = (module == "Cli_Rev04000" && method == "SetCons") ||
                       (module == "Cli_Rev00400" && method == "setAlteraSenhaConsumidor");
    // Unknown pairs are answered 404 before textA and textB are read, so those members are
    // required, and limited to 4096 bytes, only for the two known methods.
    if (!known) {
        return {404, error("unknown_method", "unknown method " + module + "." + method)};
    }
    // The texts may carry a scrambled password: only their sizes are kept.
    log_.write({{"event", "method"},
                {"module", module},
                {"method", method},
                {"textA_bytes", text(request, "textA", 4096).size()},
                {"textB_bytes", text(request, "textB", 4096).size()}});
    // Success always carries an empty message text.
    return {200, {{"message", ""}}};
}

}  // namespace consumidor::central
