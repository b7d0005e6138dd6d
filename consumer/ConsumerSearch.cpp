/*
 * tcbpesquisaClick clears the code and the caption, then shows either a client list or a consumer
 * list, chosen by TipoPesquisa. The client list is copied from the package's cdsCliDeb. The
 * consumer list comes from one of three queries: the initials query when Vd_GrandeQtdeCons reports
 * a large base, otherwise the active-only or the full list. A pick is posted back to the form as
 * text. stLeitorAtivo returns to "S" after a cancelled client search, or after a consumer search
 * that leaves lblInforma empty.
 */
#include "consumer/ConsumerSearch.h"

#include "consumer/SearchColumns.h"
#include "core/Text.h"
#include "form/ClientBinding.h"
#include "form/Guards.h"

namespace consumidor::consumer {

using core::EmptyString;
using core::formatText;

namespace {

// Above this many consumers the list is not loaded whole: the operator gives initials.
constexpr long long kLargeConsumerBase = 300000;

// Where the initials come back in the additional-information dialog's answers.
constexpr std::size_t kInitialsAnswer = 7;

}  // namespace

ConsumerSearch::ConsumerSearch(const form::FormParts& parts)
    : Subsystem(parts),
      adqQtdeCons_(parts.services.database, "adqQtdeCons"),
      adqCons_(parts.services.database, "adqConsLista"),
      adqConsAt_(parts.services.database, "adqConsAtLista"),
      adqConsIniciais_(parts.services.database, "adqConsIniciaisLista") {}

// Any exception answers false, so a failed count falls back to loading the whole list instead of
// asking for initials.
bool ConsumerSearch::Vd_GrandeQtdeCons() {
    try {
        adqQtdeCons_.close();
        adqQtdeCons_.setParam("P_CDFILIAL", params_.CDFILIAL);
        form::bindChosenClient(adqQtdeCons_, call_);
        adqQtdeCons_.setParam("P_IDSITCONSUMI", call_.stSitConsumi);
        adqQtdeCons_.open();
        // The comparison is strict: a count of exactly 300000 still loads the whole list, and
        // 300001 asks for initials.
        return adqQtdeCons_.fieldByName("QTCONS").asInteger() > kLargeConsumerBase;
    } catch (const std::exception&) {
        return false;
    }
}

void ConsumerSearch::tcbpesquisaClick() {
    package_.stLeitorAtivo = "N";
    call_.stCodigo.clear();
    controls_.lblInforma.setCaption("");
    if (package_.TipoPesquisa == 1) {
        searchClient();
    } else {
        searchConsumer();
    }
}

void ConsumerSearch::searchClient() {
    // The dataset is rebuilt on each search, so rows from an earlier search never remain.
    cdsPesqCliente_ = core::DataSet({{.name = "NRINSJURCLIE"},
                                     {.name = "NMRAZSOCCLIE", .size = 50},
                                     {.name = "CDCLIENTE", .size = 21},
                                     {.name = "IDTPIJURCLIE", .size = 1}});
    cdsPesqCliente_.logChanges = false;
    core::DataSet& clients = package_.cdsCliDeb;
    for (clients.first(); !clients.eof(); clients.next()) {
        cdsPesqCliente_.appendRow(
            std::vector<core::Value>{clients.fieldByName("NRINSJURCLIE").asString(),
                                     clients.fieldByName("NMRAZSOCCLIE").asString(),
                                     clients.fieldByName("CDCLIENTE").asString(),
                                     clients.fieldByName("IDTPIJURCLIE").asString()});
    }
    cdsPesqCliente_.first();
    // On a pick, the client's NRINSJURCLIE is posted, not its CDCLIENTE.
    if (ui().search(cdsPesqCliente_, {Msg("CLI"), clientColumns()})) {
        form_.PostText(cdsPesqCliente_.fieldByName("NRINSJURCLIE").asString(), true, true);
    } else {
        package_.stLeitorAtivo = "S";
    }
    cdsPesqCliente_.close();
}

db::Query* ConsumerSearch::openByInitials(const std::string& clientOrAll) {
    const std::vector<std::string> values = {"", "", "", "", "", "", params_.IDESQUEMA, "", "",
                                             "", "", "", "", "", "S"};
    // The answers may be missing or shorter than eight entries. Either case leaves the initials
    // empty, which ends with the INICIAIS_CONS_INF notice and a null list.
    const auto answers = ui().additionalInfo(values);
    // Trailing blanks are dropped: some servers ignore them when comparing and others do not,
    // and initials typed with a blank after them mean the same initials on every server.
    std::string initials =
        answers && answers->size() > kInitialsAnswer ? (*answers)[kInitialsAnswer] : "";
    // When the text is all blanks or empty, find_last_not_of gives npos and npos + 1 wraps to 0,
    // so everything is erased. For example, "AB  " becomes "AB".
    initials.erase(initials.find_last_not_of(' ') + 1);
    GravarLogConsumidor(formatText("Filial: %s, CdConsumidor: %s, CdCliente: %s, IDSITCONSUMI: %s",
                                   {params_.CDFILIAL, initials, clientOrAll, call_.stSitConsumi}));
    if (EmptyString(initials)) {
        Aviso(Msg("INICIAIS_CONS_INF"));
        return nullptr;
    }
    adqConsIniciais_.close();
    adqConsIniciais_.setParam("P_CDFILIAL", params_.CDFILIAL);
    adqConsIniciais_.setParam("P_CDCONSUMIDOR", initials);
    form::bindChosenClient(adqConsIniciais_, call_);
    adqConsIniciais_.setParam("P_IDSITCONSUMI", call_.stSitConsumi);
    adqConsIniciais_.openPaged(platform::kSearchPageRows);
    return &adqConsIniciais_;
}

db::Query* ConsumerSearch::openConsumerList() {
    // The chosen client, or "T" when none is known, appears only in the log lines. The queries get
    // the client through bindChosenClient.
    const std::string clientOrAll = call_.clientKnown() ? call_.chosenClient() : "T";
    if (Vd_GrandeQtdeCons()) {
        return openByInitials(clientOrAll);
    }
    GravarLogConsumidor(formatText(
        "Filial: %s, CdConsumidor: %s, CdCliente: %s, IDEXCONSATFIL: %s, IDEXCONSATGER: %s",
        {params_.CDFILIAL, "T", clientOrAll, params_.IDEXCONSATFIL, params_.IDEXCONSATGER}));
    // The active-only query is used only when both branch parameters are "S". Any other pair lists
    // through adqCons_.
    const bool activeOnly = params_.IDEXCONSATFIL == "S" && params_.IDEXCONSATGER == "S";
    db::Query& list = activeOnly ? adqConsAt_ : adqCons_;
    list.close();
    list.setParam("P_CDFILIAL", params_.CDFILIAL);
    list.setParam("P_CDCONSUMIDOR", std::string());
    list.setParam("P_TCDCONSUMIDOR", std::string("T"));
    form::bindChosenClient(list, call_);
    list.openPaged(platform::kSearchPageRows);
    return &list;
}

void ConsumerSearch::searchConsumer() {
    db::Query* list = nullptr;
    {
        controls_.lblValidaCons.setVisible(true);
        ui().processMessages();
        // The guard hides the validation label when this block exits, including the early return
        // on a null list.
        const form::HiddenOnExit hideWhenListed(controls_.lblValidaCons);
        GravarLogConsumidor("Pesquisar Consumidor... ");
        list = openConsumerList();
        // A null list means initials were not given. The earlier adqPesqConsumidor is left as it
        // was.
        if (list == nullptr) {
            return;
        }
        call_.adqPesqConsumidor = list;
    }
    const form::FilterCleared clearFilterOnExit(call_.adqPesqConsumidor);
    GravarLogConsumidor("Obtendo o cliente do consumidor.");
    const bool picked = ui().search(*list, {Msg("CONS"), listColumns(), list});
    // The rest of the list is not read: the pick is validated by its own lookups, which may
    // not run on some servers while the list's statement is still open.
    list->stopFetching();
    if (picked) {
        // The client is stored before the code is posted, so the Enter that validates the code can
        // use it. stSemEdicao "S" makes offerEdit skip the edit question. PosPesquisa keeps
        // resolveConsumerSource from consulting the badge services.
        call_.stCliPesqCons = list->fieldByName("CDCLIENTE").asString();
        call_.stSemEdicao = "S";
        call_.PosPesquisa = true;
        GravarLogConsumidor("Registro obtido: " + call_.stCliPesqCons);
        form_.PostText(list->fieldByName("CDCONSUMIDOR").asString(), true, true);
    }
    // The credit button is enabled only when a consumer caption is shown after the search.
    const bool shown = !controls_.lblInforma.caption().empty();
    controls_.spbCredPes.setEnabled(shown);
    if (!shown) {
        package_.stLeitorAtivo = "S";
    }
}

}  // namespace consumidor::consumer
