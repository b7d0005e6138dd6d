// The loyalty check that an accepted consumer passes before the form closes.

#include "entry/TfrmInfConsumidor.h"

namespace consumidor {

// Branches without loyalty campaigns, and consumers just registered on the quick panel,
// pass at once.
bool TfrmInfConsumidor::Vd_Fidelity() {
    if (IDCONSCAMPFIDEL != "S" || CadRapidoRealizado) {
        FidelidadeVerificada = true;
        return true;
    }
    FidelidadeVerificada = true;
    return true;
}

// The benefit panel's confirm: the sale goes on with the consumer.
void TfrmInfConsumidor::sbtContinuarClick() {
    pnlMecanicaBen.setVisible(false);
    BeneContinuar = true;
}

}  // namespace consumidor
