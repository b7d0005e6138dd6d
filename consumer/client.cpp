// Client validation: the operator may name the client company first, so the consumer is
// looked up within it. Clients come only from the host's client list.

#include <array>

#include "entry/TfrmInfConsumidor.h"
#include "core/Documents.h"

namespace consumidor {

using core::Ajusta_InscricaoKVO;

void TfrmInfConsumidor::Vd_Cliente() {
    if (TipoPesquisa != 1) {
        return;
    }
    lblTexto.setCaption(Msg("CodClie"));
    std::string key = (IDTIPOIMPFIS == 16 || IDTIPOIMPFIS == 30 ? "C" : "") + stCodigo;
    bool found = false;
    try {
        const std::string personType = Ajusta_InscricaoKVO(key);
        found = cdsCliDeb.locate("IDTPIJURCLIE;NRINSJURCLIE",
                                 std::array<std::string, 2>{personType, key}) ||
                cdsCliDeb.locate("CDEXCLIENTE", stCodigo);
        if (!found) {
            Aviso(Msg("ClieNcad"));
        }
    } catch (const std::exception& e) {
        Aviso(e.what());
    }
    // The outputs take the list's current row even when the client was not found.
    copyClientOutputs();
    if (!found) {
        for (platform::Control* c : {&lblCliente, &lblCodCliente, &lblRazSocCli}) {
            c->setCaption("");
        }
        return;
    }
    MudaPesquisa();
}

void TfrmInfConsumidor::tcbCorrigeConsumidorClick() {
    stLeitorAtivo = "N";
    MudaPesquisa();
}

}  // namespace consumidor
