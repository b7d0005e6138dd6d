// The entry buffer, the switch between client and consumer entry, and cancel.

#include "entry/TfrmInfConsumidor.h"

namespace consumidor {

void TfrmInfConsumidor::AtualizaLabel() { lblInforma.setCaption(stCodigo); }

void TfrmInfConsumidor::MudaPesquisa() {
    if (TipoPesquisa == 1) {
        TipoPesquisa = 2;
        if (!keypadsDisabled()) {
            tcbPesquisa.setEnabled(true);
            tcbCorrigeConsumidor.setEnabled(true);
        }
        if (Saida(8).empty()) {
            stOrdemIdent = "1";
        }
        tcbCorrigeConsumidor.setEnabled(true);
        tcbPesquisa.setCaption(Msg("PESQ") + "\n" + Msg("CONS"));
        lblTexto.setCaption(Msg("CodCons"));
        lblInforma.setCaption("");
        stCodigo.clear();
        Leitor();
    } else {
        TipoPesquisa = 1;
        if (!keypadsDisabled()) {
            tcbPesquisa.setEnabled(true);
            tcbCorrigeConsumidor.setEnabled(false);
        }
        stOrdemIdent = "2";
        tcbPesquisa.setCaption(Msg("PESQ") + "\n" + Msg("CLI"));
        lblTexto.setCaption(Msg("CodClie"));
        for (platform::Control* c : {&lblInforma, &lblCodCliente, &lblCliente, &lblRazSocCli}) {
            c->setCaption("");
        }
        stCodigo.clear();
        stUltimoCracha.clear();
    }
}

void TfrmInfConsumidor::sbtCancelarClick() {
    CancelaSolicitado = true;
    ConsumidorValidado = false;
    pnlMecanicaBen.setVisible(false);
    BeneFechar = true;
    Close();
    stLeitorAtivo = "N";
    TipoPesquisa = 2;
}

}  // namespace consumidor
