#pragma once
// The lookups' client parameters, bound the one way every lookup takes them.

#include <string>

#include "db/Query.h"
#include "form/FormState.h"

namespace consumidor::form {

// P_CDCLIENTE is the chosen client; P_TCDCLIENTE is "T" (every client) while none is known.
inline void bindChosenClient(db::Query& query, const CallState& call) {
    query.setParam("P_CDCLIENTE", call.chosenClient());
    query.setParam("P_TCDCLIENTE", std::string(call.clientKnown() ? "" : "T"));
}

}  // namespace consumidor::form
