// The branch's badge-service settings.

#include "entry/TfrmInfConsumidor.h"

namespace consumidor {

namespace {

std::string withTrailingSlash(std::string url) {
    if (!url.empty() && url.back() != '/') {
        url += '/';
    }
    return url;
}

}  // namespace

// Loaded once per process with the parameters. An error is shown and the set-up goes on
// with the services switched off.
void TfrmInfConsumidor::getDadosApiCracha(const std::string& filial) {
    try {
        qryClientePrin.close();
        qryClientePrin.setParam("P_CDFILIAL", filial);
        qryClientePrin.open();
        IDUTLAPICRACHA = qryClientePrin.fieldByName("IDUTLAPICRACHA").asString();
        CDURLAPICRACHA = qryClientePrin.fieldByName("CDURLAPICRACHA").asString();
        CDAPIKEYCRACHA = qryClientePrin.fieldByName("CDAPIKEYCRACHA").asString();
        IDUTLAPISENIOR = qryClientePrin.fieldByName("IDUTLAPISENIOR").asString();
        CDURLAPISENIOR = withTrailingSlash(qryClientePrin.fieldByName("CDURLAPISENIOR").asString());
    } catch (const std::exception& e) {
        Aviso(e.what());
    }
}

}  // namespace consumidor
