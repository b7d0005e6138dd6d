/*
 * Builds the badge services' three named statements on the form's database and keeps the state the
 * lookups read. getDadosApiCracha fills the enabled flags, URLs and key from the branch's row;
 * startCall clears what the previous call left behind.
 */
#include "badgeapi/BadgeServices.h"

namespace consumidor::badgeapi {

BadgeServices::BadgeServices(const form::FormParts& parts)
    : Subsystem(parts),
      qryClientePrin_(parts.services.database, "qryClientePrin"),
      adqConsApiCracha_(parts.services.database, "adqConsApiCracha"),
      acmUpdCdIdConsumid_(parts.services.database, "acmUpdCdIdConsumid") {}

void BadgeServices::getDadosApiCracha(const std::string& filial) {
    try {
        qryClientePrin_.close();
        qryClientePrin_.setParam("P_CDFILIAL", filial);
        qryClientePrin_.open();
        IDUTLAPICRACHA_ = qryClientePrin_.fieldByName("IDUTLAPICRACHA").asString();
        CDURLAPICRACHA_ = qryClientePrin_.fieldByName("CDURLAPICRACHA").asString();
        CDAPIKEYCRACHA_ = qryClientePrin_.fieldByName("CDAPIKEYCRACHA").asString();
        IDUTLAPISENIOR_ = qryClientePrin_.fieldByName("IDUTLAPISENIOR").asString();
        CDURLAPISENIOR_ = qryClientePrin_.fieldByName("CDURLAPISENIOR").asString();
        // Only a URL that is set gets the slash, so that "buscar-cracha-ronda" appended later
        // joins it as a path; an empty URL stays empty.
        if (!CDURLAPISENIOR_.empty() && !CDURLAPISENIOR_.ends_with('/')) {
            CDURLAPISENIOR_ += '/';
        }
    } catch (const std::exception& e) {
        // Fields assigned before the throw keep their new values; the later ones keep their
        // earlier values.
        Aviso(e.what());
    }
}

void BadgeServices::startCall() {
    // Only the name and badge are cleared; the company and registration number stay until a lookup
    // writes them again.
    consumidorApi_.NomeApi.clear();
    consumidorApi_.CrachaApi.clear();
    ConsumidorViaApi_ = false;
}

}  // namespace consumidor::badgeapi
