/*
 * Finds the client a till entered and copies its identity into the call's outputs and three
 * labels. Vd_Cliente acts only when the search type is 1: it tries the adjusted registration
 * number with its person type, then the external code, and warns when neither matches.
 */
#include "consumer/ClientSelection.h"

#include <array>

#include "core/Documents.h"

namespace consumidor::consumer {

void ClientSelection::Vd_Cliente() {
    if (package_.TipoPesquisa != 1) {
        return;
    }
    controls_.lblTexto.setCaption(Msg("CodClie"));
    std::string key = params_.clientKey(call_.stCodigo);
    core::DataSet& clients = package_.cdsCliDeb;
    bool found = false;
    try {
        const std::string personType = core::Ajusta_InscricaoKVO(key);
        // The external code is tried only when the registration lookup fails; an exception from
        // either is shown as a warning and leaves found false.
        found = clients.locate("IDTPIJURCLIE;NRINSJURCLIE",
                               std::array<std::string, 2>{personType, key}) ||
                clients.locate("CDEXCLIENTE", call_.stCodigo);
        if (!found) {
            Aviso(Msg("ClieNcad"));
        }
    } catch (const std::exception& e) {
        Aviso(e.what());
    }
    // The outputs take the list's current row even when the client was not found.
    copyClientOutputs();
    // Only the labels are cleared; the outputs keep what copyClientOutputs wrote, and MudaPesquisa
    // is not called.
    if (!found) {
        for (platform::Control* c :
             {&controls_.lblCliente, &controls_.lblCodCliente, &controls_.lblRazSocCli}) {
            c->setCaption("");
        }
        return;
    }
    keyboard_.MudaPesquisa();
}

// Warns with the same message as Vd_Cliente when the code is absent.
bool ClientSelection::locateClientRow(const std::string& key) {
    if (package_.cdsCliDeb.locate("CDCLIENTE", key)) {
        return true;
    }
    Aviso(Msg("ClieNcad"));
    return false;
}

void ClientSelection::copyClientOutputs() {
    const core::DataSet& clients = package_.cdsCliDeb;
    form::Outputs& out = call_.Saida;
    out(8) = clients.fieldByName("CDCLIENTE").asString();
    out(9) = clients.fieldByName("NMRAZSOCCLIE").asString();
    out(10) = clients.fieldByName("NMFANTCLIE").asString();
    out(3) = core::FormatMaskText(core::PictPess(clients.fieldByName("IDTPIJURCLIE").asString()),
                                  clients.fieldByName("NRINSJURCLIE").asString());
    controls_.lblCliente.setCaption(out(9));
    controls_.lblRazSocCli.setCaption(out(9));
    controls_.lblCodCliente.setCaption(out(8));
}

}  // namespace consumidor::consumer
