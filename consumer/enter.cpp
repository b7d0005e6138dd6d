// The Enter action: the one place where an entered code becomes a consumer. It tries the
// lookups in a fixed order until one finds rows, validates the consumer that query found and
// then accepts it (closing the form) or resets the entry.

#include "consumer/ConsumerEditor.h"
#include "consumer/Guards.h"
#include "entry/TfrmInfConsumidor.h"
#include "core/Text.h"

namespace consumidor {

using core::Ajusta;
using core::EmptyString;
using core::formatText;

bool TfrmInfConsumidor::clientKnown() const { return !EmptyString(chosenClient()); }

// The bindings every consumer lookup of the Enter chain shares.
void TfrmInfConsumidor::bindStandard(db::Query& query, const std::string& code) {
    query.setParam("P_CDFILIAL", CDFILIAL);
    query.setParam("P_CDCONSUMIDOR", code);
    query.setParam("P_TCDCONSUMIDOR", std::string());
    query.setParam("P_CDCLIENTE", chosenClient());
    query.setParam("P_TCDCLIENTE", std::string(clientKnown() ? "" : "T"));
    query.setParam("P_IDSITCONSUMI", stSitConsumi);
}

// Opens a lookup with the standard bindings; when it finds rows it becomes the consumer
// source.
bool TfrmInfConsumidor::openLookup(db::Query& query, const std::string& code) {
    query.close();
    bindStandard(query, code);
    query.open();
    if (query.recordCount() == 0) {
        return false;
    }
    adqConsumidor = &query;
    return true;
}

// A badge whose text carries the consumer's identifier at fixed positions: the window is
// looked up, and when it names a consumer the entered code becomes that identifier.
bool TfrmInfConsumidor::findByBadgeWindow() {
    GravarLogConsumidor("Verifica posição inicial e final para a leitura do crachá");
    if (NRPOSINICONS <= 0 || NRPOSFINCONS <= 0 || NRPOSINICONS > NRPOSFINCONS) {
        return false;
    }
    adqBuscaConsumidor.close();
    adqBuscaConsumidor.setParam("P_POSINI", std::int64_t{NRPOSINICONS});
    adqBuscaConsumidor.setParam("P_TAMANHO", std::int64_t{NRPOSFINCONS - NRPOSINICONS + 1});
    adqBuscaConsumidor.setParam("P_CDIDCONSUMID", stCodigo);
    adqBuscaConsumidor.open();
    if (!adqBuscaConsumidor.isEmpty()) {
        stCodigo = adqBuscaConsumidor.fieldByName("CDIDCONSUMID").asString();
    }
    GravarLogConsumidor("Retorno: " + stCodigo);
    return true;
}

// The lookup chain; the first query with rows becomes the consumer source. Returns without
// a source only when a badge service ended the Enter.
void TfrmInfConsumidor::resolveConsumerSource() {
    if (stModo == "CONSULTA_TEL" && openLookup(adqVdConsTel, stCodigo)) {
        return;
    }
    if (openLookup(adqVdCons, stCodigo) || openLookup(adqVdConsCodE, stCodigo)) {
        return;
    }
    findByBadgeWindow();
    if (openLookup(adqVdCons, stCodigo)) {
        return;
    }
    try {
        adqVdConsZero.close();
        bindStandard(adqVdConsZero, stCodigo);
        const bool fingerprint = IDTIPOPROX == "8" && !UltimaDigitalIdBio.empty();
        adqVdConsZero.setParam("P_LEITORIDBIO", std::string(fingerprint ? "S" : "N"));
        adqVdConsZero.open();
        adqConsumidor = &adqVdConsZero;
        if (!adqVdConsZero.isEmpty()) {
            stCodigo = adqVdConsZero.fieldByName("CDIDCONSUMID").asString();
            return;
        }
    } catch (const std::exception& e) {
        // The leading-zero match is a convenience: its failure must not stop the sale.
        GravarLogConsumidor(std::string("Erro: ") + e.what());
        adqConsumidor = &adqVdConsZero;
    }
    if (!PosPesquisa && IDUTLAPICRACHA == "S") {
        if (ConsultaCrachaApi() == RespostaApi::EncerrarEnter) {
            adqConsumidor = nullptr;
        }
        return;
    }
    if (!PosPesquisa && IDUTLAPISENIOR == "S") {
        MatriculaApi.clear();
        if (!getConsApiSenior(stCodigo, MatriculaApi)) {
            Aviso(Msg("Erro_Api"));
            stCodigo.clear();
            lblInforma.setCaption("");
            adqConsumidor = nullptr;
            return;
        }
        stCodigo = Ajusta(MatriculaApi, 21);
        openLookup(adqVdCons, stCodigo);
        adqConsumidor = &adqVdCons;
    }
}

void TfrmInfConsumidor::tcbEnterClick() {
    FidelidadeVerificada = false;
    ConsumidorViaApi = false;
    if (TipoPesquisa == 1) {
        Vd_Cliente();
        return;
    }
    if (TipoPesquisa != 2) {
        return;
    }
    if (stCodigo.empty() && stConsObrig == "A") {
        Aviso(Msg("Con_inf"));
        return;
    }
    {
        lblValidaCons.setVisible(true);
        ui_.processMessages();
        const HiddenOnExit hideWhenDone(lblValidaCons);
        GravarLogConsumidor("Validando os Dados do Consumidor... ");
        GravarLogConsumidor(formatText("Filial: %s, CdConsumidor: %s, CdCliente: %s, IDSITCONSUMI: %s",
                                       {CDFILIAL, stCodigo, clientKnown() ? chosenClient() : "T",
                                        stSitConsumi}));
        adqConsumidor = nullptr;
        resolveConsumerSource();
        if (adqConsumidor == nullptr) {
            return;  // a badge service refused the code and said so
        }
        Vd_Consumidor();
        offerEdit();
        stSemEdicao.clear();
    }
    acceptOrReset();
}

// A consumer keyed and found may be edited at tills that allow it.
void TfrmInfConsumidor::offerEdit() {
    if (stLeitorAtivo != "N" || IDPEREDTCONSFCXA != "S" || stSemEdicao == "S") {
        return;
    }
    if (!Pergunta(Msg("EDT_CONS"))) {
        return;
    }
    consumer::EditTarget target{lblInforma.caption(), stChaveCliente};
    consumer::ConsumerEditor(adcConsumidor, ui_).edit(target);
    stChaveCliente = target.clientKey;
    lblInforma.setCaption(target.code);
}

void TfrmInfConsumidor::clearAcceptedConsumer() {
    ConsumidorValidado = false;
    stCodigo.clear();
    Saida(8).clear();
    stCliPesqCons.clear();
    for (platform::Control* c : {&lblInforma, &lblCliente, &lblCodCliente, &lblRazSocCli}) {
        c->setCaption("");
    }
}

// An accepted consumer still passes the loyalty check before the form closes; a nested
// Enter that already ran it leaves the flag set, so it runs once.
void TfrmInfConsumidor::acceptOrReset() {
    if (ConsumidorValidado && !FidelidadeVerificada) {
        if (Vd_Fidelity()) {
            Close();
        } else {
            clearAcceptedConsumer();
            FidelidadeVerificada = true;
            showAfterPassword();
        }
        return;
    }
    stCodigo.clear();
    lblInforma.setCaption("");
    showAfterPassword();
}

// The form stays open after the password entry hid it: the operator needs it back.
void TfrmInfConsumidor::showAfterPassword() {
    if (hiddenForPassword_) {
        hiddenForPassword_ = false;
        ui_.showForm();
    }
}

}  // namespace consumidor
