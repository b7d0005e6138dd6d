// Consumer validation: from the code and the consumer source Enter chose to an accepted
// consumer whose data fill the outputs, or to one of the not-found outcomes.

#include <array>

#include "consumer/Identification.h"
#include "consumer/SearchColumns.h"
#include "core/Documents.h"
#include "core/Text.h"
#include "form/Guards.h"
#include "form/SilentAbort.h"

namespace consumidor::consumer {

using core::Ajusta;
using core::EmptyString;
using core::formatText;

namespace {

// The consumer outputs and the columns they carry.
struct ConsumerOutput {
    int output;
    const char* column;
};
constexpr std::array<ConsumerOutput, 21> kConsumerOutputs = {{
    {5, "CDCONSUMIDOR"},    {6, "NMCONSUMIDOR"},   {21, "NRCPFRESPCON"},  {7, "CDCCUSCLIE"},
    {11, "IDVERSALDCON"},   {12, "VRAVIDEBCONS"},  {13, "VRLIMDEBCONS"},  {16, "VRMAXDEBCONS"},
    {14, "CDIDCONSUMID"},   {15, "CDTIPOCONS"},    {17, "VRAVICREDCONS"}, {18, "VRLIMCREDCONS"},
    {19, "VRMAXCREDCONS"},  {20, "IDTPVENDACONS"}, {2, "IDIMPCPFCUPOM"},  {22, "DSENDECONS"},
    {23, "CDRESERVAPH"},    {24, "DTCHECKINPH"},   {25, "DTCHECKOUTPH"},  {26, "CDEXCONSUMID"},
    {27, "DSOBSHOSPEDEPH"},
}};

}  // namespace

void Identification::Vd_Consumidor() {
    call_.ConsumidorValidado = false;
    GravarLogConsumidor("Rotina de validação do consumidor.");
    GravarLogConsumidor(formatText("stIdcriptoCons = %s; stCliPesqCons = %s",
                                   {params_.IDCRIPTOCONS, call_.stCliPesqCons}));
    resolveCode();
    consultOnline();
    const bool sourceOpen = adqConsumidor_ != nullptr && adqConsumidor_->active();
    if (sourceOpen && !locateConsumer() &&
        applyNotFoundRules(clientKnownToValidation()) == Desfecho::Encerrar) {
        return;
    }
    const form::FilterCleared clearFilterOnExit(call_.adqPesqConsumidor);
    const Estreitamento narrowed = narrowToOneConsumer();
    if (narrowed == Estreitamento::Encerrar) {
        return;
    }
    if (narrowed == Estreitamento::Seguir && (!situationAllowsSale() || !passwordCheck())) {
        return;
    }
    if (writeOutputs()) {
        call_.ConsumidorValidado = true;
    }
}

// The code validation works with: decoded through the reader library or the second badge
// decoding where the terminal says so, otherwise the code as entered.
void Identification::resolveCode() {
    stCrachaDescripto_.clear();
    if (params_.IDCRIPTOCONS == "1" && EmptyString(call_.stCliPesqCons)) {
        decodeThroughReaderLibrary();
    } else if (params_.IDTIPOPROX == "6" && call_.stCodigo.empty()) {
        stConsumidor_ = neighbours_.readers.fingerprintConsumer();
    } else {
        stConsumidor_ = call_.stCodigo;
    }
    if (params_.IDCRIPTOCONS != "2") {
        return;
    }
    const bool decode =
        !call_.clientKnown() ||
        package_.cdsCliDeb.locate("CDCLIENTE;IDUTCRIPTCRACHA",
                                  std::array<std::string, 2>{call_.chosenClient(), "S"});
    if (decode) {
        try {
            stCrachaDescripto_ = neighbours_.readers.DescriptografaRUD(stConsumidor_);
        } catch (const std::exception&) {
            stCrachaDescripto_.clear();
        }
    }
    if (!openLookup(adqVdCons_, call_.stCodigo)) {
        openLookup(adqVdCons_, stCrachaDescripto_);
    }
    adqConsumidor_ = &adqVdCons_;
}

// The badge decoded by the reader kind's decoding library. A library that answers "ERRO"
// leaves the badge to be looked up as read; one that cannot decode it leaves no code.
void Identification::decodeThroughReaderLibrary() {
    GravarLogConsumidor("Descriptografia utilizando dll DCVT32");
    platform::BadgeReaders& readers = *services_.peripherals.badgeReaders;
    readers.open("1");
    GravarLogConsumidor("InstanciaFuncoes_Leitor('1')");
    GravarLogConsumidor(formatText("stDir = %s; stCodigo: %s", {params_.DSDIRCAD, call_.stCodigo}));
    // The function set is closed once, after the outcome is logged, whether the library
    // decoded the badge or not.
    stConsumidor_ = readers.decode(params_.DSDIRCAD, call_.stCodigo).value_or("");
    GravarLogConsumidor(
        formatText("LeitorDescriptoDll - Retorno: stConsumidor = %s; stDsDirCad = %s stBuffer = %s",
                   {stConsumidor_, params_.DSDIRCAD, call_.stCodigo}));
    readers.close("1");
    if (stConsumidor_ == "ERRO") {
        stConsumidor_ = call_.stCodigo;
    }
    openLookup(adqVdCons_, stConsumidor_);
    adqConsumidor_ = &adqVdCons_;
}

// A code the local database does not know may be brought in from the central server; when
// it was, Enter runs again on the local copy. That Enter does not consult again: a server
// that says it brought in a consumer the lookups still cannot find would otherwise be asked
// over and over until the stack runs out.
void Identification::consultOnline() {
    const bool found =
        adqConsumidor_ != nullptr && adqConsumidor_->active() && adqConsumidor_->recordCount() > 0;
    if (found || params_.IDUTICONSONLINE != "S" || consultingOnline_) {
        return;
    }
    const auto answer =
        services_.peripherals.central->consultConsumer({.address = params_.CDURLCONSONLINE,
                                                        .branch = params_.CDFILIAL,
                                                        .code = stConsumidor_,
                                                        .client = call_.chosenClient(),
                                                        .situation = call_.stSitConsumi});
    if (!answer) {
        Aviso(Msg("FALHA_CONEXAO_SRV"));
        return;
    }
    if (answer->consumerBroughtIn) {
        consultingOnline_ = true;
        try {
            form_.tcbEnterClick();
        } catch (...) {
            consultingOnline_ = false;
            throw;
        }
        consultingOnline_ = false;
    }
}

const char* Identification::locateFirst(std::span<const LocateAttempt> attempts,
                                        const std::string* client) {
    for (const LocateAttempt& a : attempts) {
        const bool found = client == nullptr ? adqConsumidor_->locate(a.column, a.value)
                                             : adqConsumidor_->locate(
                                                   std::string("CDCLIENTE;") + a.column,
                                                   std::array<std::string, 2>{*client, a.value});
        if (found) {
            return a.column;
        }
    }
    return nullptr;
}

// Validation knows the client when one was chosen or a search picked the consumer of one: a
// code may name consumers of several clients, and the located row must be the picked one's.
bool Identification::clientKnownToValidation() const {
    return call_.clientKnown() || !EmptyString(call_.stCliPesqCons);
}

bool Identification::locateConsumer() {
    if (!clientKnownToValidation()) {
        return locateWithoutClient();
    }
    const bool searchedClient = call_.stOrdemIdent == "1" && !EmptyString(call_.stCliPesqCons);
    return locateWithClient(searchedClient ? call_.stCliPesqCons : call_.chosenClient());
}

bool Identification::locateWithoutClient() {
    const std::string& code = stConsumidor_;
    const LocateAttempt attempts[] = {
        {"CDIDCONSUMID", code}, {"CDIDCONSUMID", Ajusta(code, 10)},
        {"CDCONSUMIDOR", code}, {"CDEXCONSUMID", code},
        {"NRCPFRESPCON", code}, {"CDIDCONSUMID", stCrachaDescripto_},
        {"NRRGCONSUMID", code},
    };
    const LocateAttempt phones[] = {
        {"NRTELECONS", code}, {"NRTELE2CONS", code}, {"NRCELULARCONS", code}};
    const char* column = locateFirst(attempts, nullptr);
    if (column == nullptr && call_.stModo == "CONSULTA_TEL") {
        column = locateFirst(phones, nullptr);
    }
    return locatedBy(column);
}

bool Identification::locateWithClient(const std::string& client) {
    call_.Saida(8) = client;
    const std::string& code = stConsumidor_;
    const LocateAttempt attempts[] = {
        {"CDEXCONSUMID", code}, {"CDIDCONSUMID", Ajusta(code, 10)},
        {"CDCONSUMIDOR", code}, {"CDIDCONSUMID", code},
        {"NRCPFRESPCON", code}, {"CDIDCONSUMID", stCrachaDescripto_},
        {"NRRGCONSUMID", code},
    };
    return locatedBy(locateFirst(attempts, &client));
}

bool Identification::locatedBy(const char* column) {
    if (column == nullptr) {
        return false;
    }
    stCampoLocalizado_ = column;
    return true;
}

void Identification::showNotFound() {
    if (params_.IDCONSCAMPFIDEL == "S") {
        Aviso(Msg("CART_N_ENCONT"));
    } else if (EmptyString(stCrachaDescripto_)) {
        Aviso(formatText(Msg("ConsNCad1"), {stConsumidor_}));
    } else {
        Aviso(formatText(Msg("ConsNCad1"), {stConsumidor_ + " / " + stCrachaDescripto_}));
    }
    package_.stLeitorAtivo = "S";
}

// The operator is asked to register a code no consumer has, where the till may register
// codes (card load and telephone modes).
Identification::Desfecho Identification::offerRegistration(bool withClient) {
    if (stConsumidor_.empty()) {
        return Desfecho::Encerrar;
    }
    if (!Pergunta(formatText(Msg("CONSNCAD2"), {stConsumidor_}))) {
        form_.sbtCancelarClick();
        return withClient ? Desfecho::Continuar : Desfecho::Encerrar;
    }
    if (withClient) {
        return InsertConsumidor(stConsumidor_) ? Desfecho::Continuar : Desfecho::Encerrar;
    }
    if (InsertConsumidor(stConsumidor_)) {
        call_.stCodigo = stConsumidor_;
        neighbours_.keyboard.AtualizaLabel();
        form_.tcbEnterClick();
    }
    return Desfecho::Encerrar;
}

// A badge the badge lookup service described is registered when the operator agrees.
Identification::Desfecho Identification::registerFromBadgeService() {
    if (Pergunta(Msg("CONSNCAD3"))) {
        InsertConsumidor(stConsumidor_);
        Aviso(Msg("Cad_Api_Ok"), platform::MessageKind::Information);
        stCampoLocalizado_ = "CDCONSUMIDOR";
    }
    return Desfecho::Continuar;
}

Identification::Desfecho Identification::applyNotFoundRules(bool withClient) {
    const bool cardLoad = call_.stModo == Msg("CARGA");
    const bool telephone = call_.stModo == "CONSULTA_TEL";
    const bool fromBadgeService = neighbours_.badgeServices.consumidorViaApi();
    if (!withClient && (cardLoad || telephone)) {
        if (params_.IDPERCADCONSFCXA == "N" && !telephone) {
            showNotFound();
            return Desfecho::Encerrar;
        }
        return offerRegistration(false);
    }
    if (!withClient) {
        if (fromBadgeService) {
            registerFromBadgeService();
        } else {
            showNotFound();
        }
        return Desfecho::Encerrar;
    }
    if (cardLoad) {
        if (params_.IDPERCADCONSFCXA == "N") {
            showNotFound();
            GravarLogConsumidor(
                formatText("CRACHA NAO ENCONTRADO: %s / %s", {stConsumidor_, stCrachaDescripto_}));
            return Desfecho::Encerrar;
        }
        return offerRegistration(true);
    }
    if (fromBadgeService) {
        return registerFromBadgeService();
    }
    if (call_.stOrdemIdent != "1") {
        if (EmptyString(stConsumidor_)) {
            Aviso(formatText(Msg("ConsNCad1"), {stConsumidor_}));
            package_.stLeitorAtivo = "S";
            return Desfecho::Encerrar;
        }
        stCampoLocalizado_ = "CDIDCONSUMID";
        return Desfecho::Continuar;
    }
    showNotFound();
    return Desfecho::Encerrar;
}

// Consumer first, no client picked: the code may name consumers of several clients; the
// operator picks one, and that consumer is typed back so a nested Enter validates it.
Identification::Estreitamento Identification::narrowToOneConsumer() {
    if (call_.stOrdemIdent != "1" || !EmptyString(call_.stCliPesqCons) ||
        adqConsumidor_ == nullptr || !adqConsumidor_->active() || stCampoLocalizado_.empty()) {
        return Estreitamento::Seguir;
    }
    call_.adqPesqConsumidor = adqConsumidor_;
    core::DataSet& search = *adqConsumidor_;
    const int locatedRow = search.recNo();
    search.setFilter({stCampoLocalizado_, stConsumidor_});
    search.setFiltered(true);
    if (search.isEmpty() && stCampoLocalizado_ == "CDIDCONSUMID") {
        stConsumidor_ = Ajusta(stConsumidor_, 10);
        search.setFilter({stCampoLocalizado_, stConsumidor_});
    }
    if (search.isEmpty()) {
        stCampoLocalizado_ = "CDCONSUMIDOR";
        stConsumidor_ = Ajusta(stConsumidor_, 21);
        search.setFilter({stCampoLocalizado_, stConsumidor_});
    }
    if (search.isEmpty()) {
        // The row was located by a column the filter does not look at (the decoded badge):
        // keep that row rather than accept a consumer with no data.
        search.clearFilter();
        search.moveTo(locatedRow);
        return Estreitamento::Seguir;
    }
    if (search.recordCount() > 1) {
        call_.stCodigo.clear();
        if (!ui().search(search, {Msg("CONS"), lookupColumns()})) {
            return Estreitamento::Encerrar;
        }
        call_.stCliPesqCons = search.fieldByName("CDCLIENTE").asString();
        form_.PostText(search.fieldByName("CDCONSUMIDOR").asString(), true, true);
        return Estreitamento::PularParaSaidas;
    }
    if (!EmptyString(call_.stCliPesqCons)) {
        const bool relocatable =
            stCampoLocalizado_ == "CDIDCONSUMID" || stCampoLocalizado_ == "CDCONSUMIDOR" ||
            stCampoLocalizado_ == "CDEXCONSUMID" || stCampoLocalizado_ == "NRCPFRESPCON";
        if (relocatable) {
            adqConsumidor_->locate("CDCLIENTE;" + stCampoLocalizado_,
                                   std::array<std::string, 2>{call_.stCliPesqCons, stConsumidor_});
        }
    }
    return Estreitamento::Seguir;
}

// A blocked consumer is sold to only where the terminal allows it and the operator agrees.
bool Identification::situationAllowsSale() {
    if (adqConsumidor_->fieldByName("IDSITCONSUMI").asString() != "2" ||
        params_.IDCONSCAMPFIDEL != "N") {
        return true;
    }
    if (params_.IDPERVENCONINAT == "S" && Pergunta(Msg("CRACHA_BLOQ"))) {
        return true;
    }
    Aviso(Msg("Escopo_RARE"));
    return false;
}

void Identification::clearConsumerOutputs() {
    for (const ConsumerOutput& o : kConsumerOutputs) {
        call_.Saida(o.output).clear();
    }
}

void Identification::copyConsumerOutputs() {
    for (const ConsumerOutput& o : kConsumerOutputs) {
        try {
            call_.Saida(o.output) = adqConsumidor_->fieldByName(o.column).asString();
        } catch (const core::DataError&) {
            // A database whose consumer rows lack the street address still identifies.
            if (std::string_view(o.column) != "DSENDECONS") {
                throw;
            }
            call_.Saida(o.output).clear();
        }
    }
}

// Client first: the consumer must be found again within the chosen client.
bool Identification::relocateForClientFirst() {
    adqConsumidor_->clearFilter();
    const std::string client = call_.chosenClient();
    const std::string& code = stConsumidor_;
    const LocateAttempt attempts[] = {
        {"CDIDCONSUMID", code}, {"CDIDCONSUMID", Ajusta(code, 10)},
        {"CDCONSUMIDOR", code}, {"CDEXCONSUMID", code},
        {"NRCPFRESPCON", code},
    };
    if (locateFirst(attempts, &client) != nullptr) {
        return true;
    }
    if (!stCampoLocalizado_.empty() && adqConsumidor_->locate(stCampoLocalizado_, code)) {
        return true;
    }
    Aviso(formatText(Msg("ConsNCad1"), {code}));
    return false;
}

bool Identification::writeOutputs() {
    if (EmptyString(stConsumidor_)) {
        clearConsumerOutputs();
        return true;
    }
    ClientSelection& clients = neighbours_.clients;
    if (call_.stOrdemIdent == "1") {
        try {
            call_.stChaveCliente =
                params_.clientKey(EmptyString(call_.stCliPesqCons)
                                      ? adqConsumidor_->fieldByName("CDCLIENTE").asString()
                                      : call_.stCliPesqCons);
            if (!clients.locateClientRow(call_.stChaveCliente)) {
                return false;
            }
        } catch (const form::SilentAbort&) {
            throw;
        } catch (const std::exception& e) {
            Aviso(e.what());
            return false;
        }
    } else if (call_.stOrdemIdent == "2") {
        if (!relocateForClientFirst() ||
            !clients.locateClientRow(adqConsumidor_->fieldByName("CDCLIENTE").asString())) {
            return false;
        }
    }
    clients.copyClientOutputs();
    copyConsumerOutputs();
    return true;
}

}  // namespace consumidor::consumer
