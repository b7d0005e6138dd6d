#pragma once
// The endpoints of the central protocol (docs/central-protocol.md) on an HTTPS server: the
// bearer token checked before anything else, JSON bodies checked member by member, every
// value bound (never spliced into SQL), every write in a transaction, and a JSON error with a
// clear status for anything else.

#include <httplib.h>

#include <nlohmann/json.hpp>

#include "central/AccessLog.h"
#include "central/BearerToken.h"
#include "central/DatabasePool.h"

namespace consumidor::central {

class CentralApi {
public:
    CentralApi(DatabasePool& pool, const BearerToken& token, AccessLog& log);
    void install(httplib::Server& server);

    // What an endpoint answers.
    struct Reply {
        int status = 200;
        nlohmann::json body;
    };

private:
    using Endpoint = Reply (CentralApi::*)(const nlohmann::json&, db::Database&);
    void route(httplib::Server& server, const char* path, Endpoint endpoint);

    Reply consult(const nlohmann::json& request, db::Database& database);
    Reply readPassword(const nlohmann::json& request, db::Database& database);
    Reply updatePassword(const nlohmann::json& request, db::Database& database);
    Reply runMethod(const nlohmann::json& request, db::Database& database);

    DatabasePool& pool_;
    const BearerToken& token_;
    AccessLog& log_;
};

}  // namespace consumidor::central
