#include "badgeapi/BadgeServices.h"

namespace consumidor::badgeapi {

BadgeServices::BadgeServices(const form::FormParts& parts)
    : Subsystem(parts), qryClientePrin_(parts.services.database, "qryClientePrin") {}

void BadgeServices::getDadosApiCracha(const std::string& filial) {
    try {
        qryClientePrin_.close();
        qryClientePrin_.setParam("P_CDFILIAL", filial);
        qryClientePrin_.open();
        IDUTLAPICRACHA_ = qryClientePrin_.fieldByName("IDUTLAPICRACHA").asString();
        IDUTLAPISENIOR_ = qryClientePrin_.fieldByName("IDUTLAPISENIOR").asString();
    } catch (const std::exception& e) {
        Aviso(e.what());
    }
}

void BadgeServices::startCall() {
    consumidorApi_.NomeApi.clear();
    consumidorApi_.CrachaApi.clear();
    ConsumidorViaApi_ = false;
}

// The badge lookup service is not reachable from this build: the operator is told to try
// again or use the search, as for any failed consultation, and the Enter ends.
BadgeServices::RespostaApi BadgeServices::ConsultaCrachaApi() {
    Aviso(Msg("Erro_Api"));
    call_.stCodigo.clear();
    controls_.lblInforma.setCaption("");
    return RespostaApi::EncerrarEnter;
}

// The HR badge service is not reachable from this build: it knows no badge.
bool BadgeServices::getConsApiSenior(const std::string& /*cracha*/, std::string& matricula) {
    matricula.clear();
    consumidorApi_.MatriculaApi = matricula;
    return false;
}

}  // namespace consumidor::badgeapi
