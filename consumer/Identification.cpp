// The Enter action: the one place where an entered code becomes a consumer. It tries the
// lookups in a fixed order until one finds rows, validates the consumer that query found and
// then accepts it (closing the form) or resets the entry.

#include "consumer/Identification.h"

#include "core/Text.h"
#include "form/ClientBinding.h"
#include "form/Guards.h"

namespace consumidor::consumer {

using core::Ajusta;
using core::formatText;

Identification::Identification(const form::FormParts& parts, const Neighbours& neighbours)
    : Subsystem(parts),
      neighbours_(neighbours),
      editor_(parts.services.database, parts.services.ui),
      adqVdCons_(parts.services.database, "adqVdCons"),
      adqVdConsCodE_(parts.services.database, "adqVdConsCodE"),
      adqVdConsZero_(parts.services.database, "adqVdConsZero"),
      adqVdConsTel_(parts.services.database, "adqVdConsTel"),
      adqBuscaConsumidor_(parts.services.database, "adqBuscaConsumidor"),
      adqTipoCons_(parts.services.database, "adqTipoCons"),
      adqTipoConsFili_(parts.services.database, "adqTipoConsFili"),
      qryClientePrin_(parts.services.database, "qryClientePrin"),
      adqPesqCons_(parts.services.database, "adqPesqCons"),
      acmInsCons_(parts.services.database, "acmInsCons") {
    // What Enter runs for a badge that is found and accepted: the lookup by code and the
    // consumer type's password rule. Made ready with the session, so that the first consumer
    // of the day is identified as quickly as the next.
    for (const db::Query* enterChain : {&adqVdCons_, &adqTipoCons_}) {
        parts.services.database.prepareWithEachSession(enterChain->name());
    }
}

void Identification::startCall() {
    stConsumidor_.clear();
    stCampoLocalizado_.clear();
    call_.stCliPesqCons.clear();
}

// The bindings every consumer lookup of the Enter chain shares.
void Identification::bindStandard(db::Query& query, const std::string& code) {
    query.setParam("P_CDFILIAL", params_.CDFILIAL);
    query.setParam("P_CDCONSUMIDOR", code);
    query.setParam("P_TCDCONSUMIDOR", std::string());
    form::bindChosenClient(query, call_);
    query.setParam("P_IDSITCONSUMI", call_.stSitConsumi);
}

// Opens a lookup with the standard bindings; when it finds rows it becomes the consumer
// source.
bool Identification::openLookup(db::Query& query, const std::string& code) {
    query.close();
    bindStandard(query, code);
    query.open();
    if (query.recordCount() == 0) {
        return false;
    }
    adqConsumidor_ = &query;
    return true;
}

// A badge whose text carries the consumer's identifier at fixed positions: the window is
// looked up, and when it names a consumer the entered code becomes that identifier.
bool Identification::findByBadgeWindow() {
    GravarLogConsumidor("Verifica posição inicial e final para a leitura do crachá");
    const int first = params_.NRPOSINICONS;
    const int last = params_.NRPOSFINCONS;
    if (first <= 0 || last <= 0 || first > last) {
        return false;
    }
    adqBuscaConsumidor_.close();
    adqBuscaConsumidor_.setParam("P_POSINI", std::int64_t{first});
    adqBuscaConsumidor_.setParam("P_TAMANHO", std::int64_t{last - first + 1});
    adqBuscaConsumidor_.setParam("P_CDIDCONSUMID", call_.stCodigo);
    adqBuscaConsumidor_.open();
    if (!adqBuscaConsumidor_.isEmpty()) {
        call_.stCodigo = adqBuscaConsumidor_.fieldByName("CDIDCONSUMID").asString();
    }
    GravarLogConsumidor("Retorno: " + call_.stCodigo);
    return true;
}

void Identification::resolveConsumerForEdit() {
    if (openLookup(adqVdCons_, call_.stCodigo) || openLookup(adqVdConsCodE_, call_.stCodigo)) {
        return;
    }
    findByBadgeWindow();
    openLookup(adqVdCons_, call_.stCodigo);
    adqConsumidor_ = &adqVdCons_;
}

// The lookup chain; the first query with rows becomes the consumer source. Returns without
// a source only when a badge service ended the Enter.
void Identification::resolveConsumerSource() {
    std::string& code = call_.stCodigo;
    if (call_.stModo == "CONSULTA_TEL" && openLookup(adqVdConsTel_, code)) {
        return;
    }
    if (openLookup(adqVdCons_, code) || openLookup(adqVdConsCodE_, code)) {
        return;
    }
    findByBadgeWindow();
    if (openLookup(adqVdCons_, code)) {
        return;
    }
    try {
        adqVdConsZero_.close();
        bindStandard(adqVdConsZero_, code);
        const bool fingerprint =
            params_.IDTIPOPROX == "8" && !neighbours_.readers.UltimaDigitalIdBio().empty();
        adqVdConsZero_.setParam("P_LEITORIDBIO", std::string(fingerprint ? "S" : "N"));
        adqVdConsZero_.open();
        adqConsumidor_ = &adqVdConsZero_;
        if (!adqVdConsZero_.isEmpty()) {
            code = adqVdConsZero_.fieldByName("CDIDCONSUMID").asString();
            return;
        }
    } catch (const std::exception& e) {
        // The leading-zero match is a convenience: its failure must not stop the sale.
        GravarLogConsumidor(std::string("Erro: ") + e.what());
        adqConsumidor_ = &adqVdConsZero_;
    }
    if (!call_.PosPesquisa) {
        resolveByBadgeServices();
    }
}

// A code no lookup knows may be a badge one of the external badge services knows.
void Identification::resolveByBadgeServices() {
    badgeapi::BadgeServices& services = neighbours_.badgeServices;
    if (services.crachaApiEnabled()) {
        adqConsumidor_ = services.ConsultaCrachaApi();
        return;
    }
    if (!services.seniorApiEnabled()) {
        return;
    }
    std::string matricula;
    if (!services.getConsApiSenior(call_.stCodigo, matricula)) {
        Aviso(Msg("Erro_Api"));
        call_.stCodigo.clear();
        controls_.lblInforma.setCaption("");
        adqConsumidor_ = nullptr;
        return;
    }
    call_.stCodigo = Ajusta(matricula, 21);
    openLookup(adqVdCons_, call_.stCodigo);
    adqConsumidor_ = &adqVdCons_;
}

void Identification::tcbEnterClick() {
    call_.FidelidadeVerificada = false;
    neighbours_.badgeServices.startEnter();
    if (package_.TipoPesquisa == 1) {
        neighbours_.clients.Vd_Cliente();
        return;
    }
    if (package_.TipoPesquisa != 2) {
        return;
    }
    if (call_.stCodigo.empty() && call_.stConsObrig == "A") {
        Aviso(Msg("Con_inf"));
        return;
    }
    {
        controls_.lblValidaCons.setVisible(true);
        ui().processMessages();
        const form::HiddenOnExit hideWhenDone(controls_.lblValidaCons);
        GravarLogConsumidor("Validando os Dados do Consumidor... ");
        GravarLogConsumidor(
            formatText("Filial: %s, CdConsumidor: %s, CdCliente: %s, IDSITCONSUMI: %s",
                       {params_.CDFILIAL, call_.stCodigo,
                        call_.clientKnown() ? call_.chosenClient() : "T", call_.stSitConsumi}));
        adqConsumidor_ = nullptr;
        resolveConsumerSource();
        if (adqConsumidor_ == nullptr) {
            return;  // a badge service refused the code and said so
        }
        Vd_Consumidor();
        offerEdit();
        call_.stSemEdicao.clear();
    }
    acceptOrReset();
}

// A consumer keyed and found may be edited at tills that allow it.
void Identification::offerEdit() {
    if (package_.stLeitorAtivo != "N" || !package_.consumerEditAllowed ||
        call_.stSemEdicao == "S") {
        return;
    }
    if (!Pergunta(Msg("EDT_CONS"))) {
        return;
    }
    CriaCadConsumidor();
}

void Identification::CriaCadConsumidor() {
    EditTarget target{controls_.lblInforma.caption(), call_.stChaveCliente};
    editor_.edit(target);
    call_.stChaveCliente = target.clientKey;
    controls_.lblInforma.setCaption(target.code);
}

void Identification::clearAcceptedConsumer() {
    call_.ConsumidorValidado = false;
    call_.stCodigo.clear();
    call_.Saida(8).clear();
    call_.stCliPesqCons.clear();
    for (platform::Control* c : {&controls_.lblInforma, &controls_.lblCliente,
                                 &controls_.lblCodCliente, &controls_.lblRazSocCli}) {
        c->setCaption("");
    }
}

// An accepted consumer still passes the loyalty check before the form closes; a nested
// Enter that already ran it leaves the flag set, so it runs once.
void Identification::acceptOrReset() {
    if (call_.ConsumidorValidado && !call_.FidelidadeVerificada) {
        if (neighbours_.loyalty.Vd_Fidelity(stConsumidor_)) {
            form_.Close();
        } else {
            clearAcceptedConsumer();
            call_.FidelidadeVerificada = true;
            showAfterPassword();
        }
        return;
    }
    call_.stCodigo.clear();
    controls_.lblInforma.setCaption("");
    showAfterPassword();
}

// The form stays open after the password entry hid it: the operator needs it back.
void Identification::showAfterPassword() {
    if (hiddenForPassword_) {
        hiddenForPassword_ = false;
        ui().showForm();
    }
}

}  // namespace consumidor::consumer
