// Consumer search: the operator picks a client or a consumer from a list instead of typing
// a code. The pick is typed back into the form so the ordinary Enter validates it.

#include "consumer/Guards.h"
#include "consumer/SearchColumns.h"
#include "entry/TfrmInfConsumidor.h"
#include "core/Text.h"

namespace consumidor {

using core::EmptyString;
using core::formatText;

namespace {

// Above this many consumers the list is not loaded whole: the operator gives initials.
constexpr long long kLargeConsumerBase = 300000;

// Where the initials come back in the additional-information dialog's answers.
constexpr std::size_t kInitialsAnswer = 7;

}  // namespace

// True when the till's own sale screen is the tray-service one ("7"). A missing till row or
// any database error answers false: the quantity dialog then stays available.
bool TfrmInfConsumidor::getTipoVenda(const std::string& filial, const std::string& caixa,
                                     const std::string& loja) {
    try {
        adqVenBandeijao.close();
        adqVenBandeijao.setParam("P_FILIAL", filial);
        adqVenBandeijao.setParam("P_CAIXA", caixa);
        adqVenBandeijao.setParam("P_LOJA", loja);
        adqVenBandeijao.open();
        return !adqVenBandeijao.isEmpty() &&
               adqVenBandeijao.fieldByName("IDTPTELAVE").asString() == "7";
    } catch (const std::exception&) {
        return false;
    }
}

// More consumers than a list can reasonably hold; an error answers false.
bool TfrmInfConsumidor::Vd_GrandeQtdeCons() {
    try {
        adqQtdeCons.close();
        adqQtdeCons.setParam("P_CDFILIAL", CDFILIAL);
        adqQtdeCons.setParam("P_CDCLIENTE", chosenClient());
        adqQtdeCons.setParam("P_TCDCLIENTE", std::string(clientKnown() ? "" : "T"));
        adqQtdeCons.setParam("P_IDSITCONSUMI", stSitConsumi);
        adqQtdeCons.open();
        return adqQtdeCons.fieldByName("QTCONS").asInteger() > kLargeConsumerBase;
    } catch (const std::exception&) {
        return false;
    }
}

void TfrmInfConsumidor::tcbpesquisaClick() {
    stLeitorAtivo = "N";
    stCodigo.clear();
    lblInforma.setCaption("");
    if (TipoPesquisa == 1) {
        searchClient();
    } else {
        searchConsumer();
    }
}

void TfrmInfConsumidor::searchClient() {
    cdsPesqCliente = core::DataSet({{.name = "NRINSJURCLIE"},
                                  {.name = "NMRAZSOCCLIE", .size = 50},
                                  {.name = "CDCLIENTE", .size = 21},
                                  {.name = "IDTPIJURCLIE", .size = 1}});
    cdsPesqCliente.logChanges = false;
    for (cdsCliDeb.first(); !cdsCliDeb.eof(); cdsCliDeb.next()) {
        cdsPesqCliente.appendRow(std::vector<core::Value>{
            cdsCliDeb.fieldByName("NRINSJURCLIE").asString(),
            cdsCliDeb.fieldByName("NMRAZSOCCLIE").asString(),
            cdsCliDeb.fieldByName("CDCLIENTE").asString(),
            cdsCliDeb.fieldByName("IDTPIJURCLIE").asString()});
    }
    cdsPesqCliente.first();
    if (ui_.search(cdsPesqCliente, {Msg("CLI"), clientColumns()})) {
        PostText(cdsPesqCliente.fieldByName("NRINSJURCLIE").asString(), true, true);
    } else {
        stLeitorAtivo = "S";
    }
    cdsPesqCliente.close();
}

// Opens the list's query; without a large base the whole branch (or client) is listed.
db::Query* TfrmInfConsumidor::openConsumerList() {
    const std::string clientOrAll = clientKnown() ? chosenClient() : "T";
    if (Vd_GrandeQtdeCons()) {
        const std::vector<std::string> values = {"", "", "", "", "", "", IDESQUEMA, "",
                                                 "", "", "", "", "", "", "S"};
        const auto answers = ui_.additionalInfo(values);
        const std::string initials =
            answers && answers->size() > kInitialsAnswer ? (*answers)[kInitialsAnswer] : "";
        GravarLogConsumidor(
            formatText("Filial: %s, CdConsumidor: %s, CdCliente: %s, IDSITCONSUMI: %s",
                       {CDFILIAL, initials, clientOrAll, stSitConsumi}));
        if (EmptyString(initials)) {
            Aviso(Msg("INICIAIS_CONS_INF"));
            return nullptr;
        }
        adqConsIniciais.close();
        adqConsIniciais.setParam("P_CDFILIAL", CDFILIAL);
        adqConsIniciais.setParam("P_CDCONSUMIDOR", initials);
        adqConsIniciais.setParam("P_CDCLIENTE", chosenClient());
        adqConsIniciais.setParam("P_TCDCLIENTE", std::string(clientKnown() ? "" : "T"));
        adqConsIniciais.setParam("P_IDSITCONSUMI", stSitConsumi);
        adqConsIniciais.open();
        return &adqConsIniciais;
    }
    GravarLogConsumidor(formatText(
        "Filial: %s, CdConsumidor: %s, CdCliente: %s, IDEXCONSATFIL: %s, IDEXCONSATGER: %s",
        {CDFILIAL, "T", clientOrAll, IDEXCONSATFIL, IDEXCONSATGER}));
    db::Query& list = IDEXCONSATFIL == "S" && IDEXCONSATGER == "S" ? adqConsAt : adqCons;
    list.close();
    list.setParam("P_CDFILIAL", CDFILIAL);
    list.setParam("P_CDCONSUMIDOR", std::string());
    list.setParam("P_TCDCONSUMIDOR", std::string("T"));
    list.setParam("P_CDCLIENTE", chosenClient());
    list.setParam("P_TCDCLIENTE", std::string(clientKnown() ? "" : "T"));
    list.open();
    return &list;
}

void TfrmInfConsumidor::searchConsumer() {
    {
        lblValidaCons.setVisible(true);
        ui_.processMessages();
        const HiddenOnExit hideWhenListed(lblValidaCons);
        GravarLogConsumidor("Pesquisar Consumidor... ");
        db::Query* list = openConsumerList();
        if (list == nullptr) {
            return;
        }
        adqConsumidor = list;
        adqPesqConsumidor = list;
    }
    const FilterCleared clearFilterOnExit(adqPesqConsumidor);
    GravarLogConsumidor("Obtendo o cliente do consumidor.");
    core::DataSet& list = *adqPesqConsumidor;
    if (ui_.search(list, {Msg("CONS"), listColumns()})) {
        stCliPesqCons = list.fieldByName("CDCLIENTE").asString();
        stSemEdicao = "S";
        PosPesquisa = true;
        GravarLogConsumidor("Registro obtido: " + stCliPesqCons);
        PostText(list.fieldByName("CDCONSUMIDOR").asString(), true, true);
    }
    const bool shown = !lblInforma.caption().empty();
    spbCredPes.setEnabled(shown);
    if (!shown) {
        stLeitorAtivo = "S";
    }
}

}  // namespace consumidor
