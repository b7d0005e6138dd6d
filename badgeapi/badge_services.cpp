// The external badge services asked for badges the database does not know.

#include "entry/TfrmInfConsumidor.h"

namespace consumidor {

// The badge lookup service is not reachable from this build: the operator is told to try
// again or use the search, as for any failed consultation, and the Enter ends.
TfrmInfConsumidor::RespostaApi TfrmInfConsumidor::ConsultaCrachaApi() {
    Aviso(Msg("Erro_Api"));
    stCodigo.clear();
    lblInforma.setCaption("");
    return RespostaApi::EncerrarEnter;
}

bool TfrmInfConsumidor::getConsApiSenior(const std::string& /*cracha*/,
                                          std::string& /*matricula*/) {
    return false;
}

}  // namespace consumidor
