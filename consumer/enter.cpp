// The Enter action: where an entered code becomes a consumer.

#include "entry/TfrmInfConsumidor.h"

namespace consumidor {

void TfrmInfConsumidor::tcbEnterClick() {
    FidelidadeVerificada = false;
    ConsumidorViaApi = false;
    if (TipoPesquisa != 2) {
        return;
    }
    if (stCodigo.empty() && stConsObrig == "A") {
        Aviso(Msg("Con_inf"));
        return;
    }
}

}  // namespace consumidor
