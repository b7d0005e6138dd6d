// Consumer validation: from the code and the consumer source Enter chose to an accepted
// consumer whose data fill the outputs, or to one of the not-found outcomes.

#include <array>

#include "consumer/Guards.h"
#include "consumer/SearchColumns.h"
#include "entry/SilentAbort.h"
#include "entry/TfrmInfConsumidor.h"
#include "core/Documents.h"
#include "core/Text.h"

namespace consumidor {

using core::Ajusta;
using core::EmptyString;
using core::FormatMaskText;
using core::formatText;
using core::PictPess;

namespace {

// The consumer outputs and the columns they carry.
struct ConsumerOutput {
    int output;
    const char* column;
};
// Each entry pairs a Saida index with the consumer column copied into it. clearConsumerOutputs and
// copyConsumerOutputs walk the same table, so an output added here is both cleared and filled.
// Outputs 8, 9, 10 and 3 are not in the table because copyClientOutputs fills them from the client
// row.
constexpr std::array<ConsumerOutput, 21> kConsumerOutputs = {{
    {5, "CDCONSUMIDOR"},   {6, "NMCONSUMIDOR"},   {21, "NRCPFRESPCON"},  {7, "CDCCUSCLIE"},
    {11, "IDVERSALDCON"},  {12, "VRAVIDEBCONS"},  {13, "VRLIMDEBCONS"},  {16, "VRMAXDEBCONS"},
    {14, "CDIDCONSUMID"},  {15, "CDTIPOCONS"},    {17, "VRAVICREDCONS"}, {18, "VRLIMCREDCONS"},
    {19, "VRMAXCREDCONS"}, {20, "IDTPVENDACONS"}, {2, "IDIMPCPFCUPOM"},  {22, "DSENDECONS"},
    {23, "CDRESERVAPH"},   {24, "DTCHECKINPH"},   {25, "DTCHECKOUTPH"},  {26, "CDEXCONSUMID"},
    {27, "DSOBSHOSPEDEPH"},
}};

// Used by writeOutputs: for these two printer values a "C" is put in front of the client key
// before the client row is located, so client "123" becomes "C123".
bool printerPrefixesClients(int printer) { return printer == 16 || printer == 30; }

}  // namespace

// The steps run in a fixed order: resolve the code, try the central server, locate the row, apply
// the not-found rules, narrow to one consumer, check situation and password, then write the
// outputs. ConsumidorValidado is reset first and set only when writeOutputs succeeds, so every
// early return leaves it false.
void TfrmInfConsumidor::Vd_Consumidor() {
    ConsumidorValidado = false;
    GravarLogConsumidor("Rotina de validação do consumidor.");
    GravarLogConsumidor(formatText("stIdcriptoCons = %s; stCliPesqCons = %s",
                                   {IDCRIPTOCONS, stCliPesqCons}));
    resolveCode();
    consultOnline();
    // When no source is open, locating and the not-found rules are skipped and the flow goes
    // straight to narrowing.
    const bool sourceOpen = adqConsumidor != nullptr && adqConsumidor->active();
    // Validation goes on if a row was located, or if the not-found rules answer Continuar.
    if (sourceOpen && !locateConsumer() &&
        applyNotFoundRules(clientKnown()) == Desfecho::Encerrar) {
        return;
    }
    // Declared after locating, so it lives until every return below, including those after
    // narrowToOneConsumer has filtered.
    const FilterCleared clearFilterOnExit(adqPesqConsumidor);
    const Estreitamento narrowed = narrowToOneConsumer();
    if (narrowed == Estreitamento::Encerrar) {
        return;
    }
    // PularParaSaidas skips the situation and password checks and goes straight to writing the
    // outputs.
    if (narrowed == Estreitamento::Seguir && (!situationAllowsSale() || !passwordCheck())) {
        return;
    }
    // writeOutputs also succeeds on a blank code, in which case the consumer outputs are only
    // cleared.
    if (writeOutputs()) {
        ConsumidorValidado = true;
    }
}

// The code validation works with: decoded through the reader library or the second badge
// decoding where the terminal says so, otherwise the code as entered.
void TfrmInfConsumidor::resolveCode() {
    // Cleared first so a badge decoded in an earlier validation cannot reach the locate attempts
    // or the not-found message.
    stCrachaDescripto.clear();
    // The library path applies only while no client is picked; stConsumidor is emptied before
    // decode fills it.
    if (IDCRIPTOCONS == "1" && EmptyString(stCliPesqCons)) {
        GravarLogConsumidor("Descriptografia utilizando dll DCVT32");
        stConsumidor.clear();
        platform::BadgeReaders& readers = *context_.peripherals.badgeReaders;
        readers.open("1");
        GravarLogConsumidor("InstanciaFuncoes_Leitor('1')");
        GravarLogConsumidor(formatText("stDir = %s; stCodigo: %s", {DSDIRCAD, stCodigo}));
        // The function set is closed once, after the outcome is logged, whether the library
        // decoded the badge or not.
        readers.decode(stConsumidor, DSDIRCAD, stCodigo);
        GravarLogConsumidor(
            formatText("LeitorDescriptoDll - Retorno: stConsumidor = %s; stDsDirCad = %s stBuffer = %s",
                       {stConsumidor, DSDIRCAD, stCodigo}));
        readers.close("1");
        // An "ERRO" reply falls back to the code as typed, so the lookup still runs.
        if (stConsumidor == "ERRO") {
            stConsumidor = stCodigo;
        }
        openLookup(adqVdCons, stConsumidor);
        // Every later step reads the consumer source through adqConsumidor, which now points at
        // this lookup.
        adqConsumidor = &adqVdCons;
    } else if (IDTIPOPROX == "6" && stCodigo.empty()) {
        // With no typed code, the identifier comes from the row current in adqPesqDigital.
        stConsumidor = adqPesqDigital.fieldByName("CDIDCONSUMID").asString();
    } else {
        stConsumidor = stCodigo;
    }
    // Only IDCRIPTOCONS "2" goes on to the second decoding and lookup; the branches above keep
    // whatever source was already set.
    if (IDCRIPTOCONS != "2") {
        return;
    }
    // Decoding runs when no client is known, or when the chosen client's cdsCliDeb row has
    // IDUTCRIPTCRACHA "S". A client without that flag leaves stCrachaDescripto empty.
    const bool decode =
        !clientKnown() ||
        cdsCliDeb.locate("CDCLIENTE;IDUTCRIPTCRACHA", std::array<std::string, 2>{chosenClient(), "S"});
    if (decode) {
        try {
            stCrachaDescripto = DescriptografaRUD(stConsumidor);
        } catch (const std::exception&) {
            stCrachaDescripto.clear();
        }
    }
    // The code as entered is tried first; the decoded form, possibly empty, is tried only when
    // openLookup returns false.
    if (!openLookup(adqVdCons, stCodigo)) {
        openLookup(adqVdCons, stCrachaDescripto);
    }
    adqConsumidor = &adqVdCons;
}

// A code the local database does not know may be brought in from the central server; when
// it was, Enter runs again on the local copy.
void TfrmInfConsumidor::consultOnline() {
    // Only an open source with at least one row counts as found, so a missing or closed source
    // also leads to the online query.
    const bool found = adqConsumidor != nullptr && adqConsumidor->active() &&
                       adqConsumidor->recordCount() > 0;
    if (found || IDUTICONSONLINE != "S") {
        return;
    }
    // Ten slots for the server's reply; only the first is read here, compared as text with "True".
    std::vector<core::Value> result(10);
    if (!context_.peripherals.central->consultConsumer(
            {CDURLCONSONLINE, CDFILIAL, stConsumidor, chosenClient(), stSitConsumi}, result)) {
        // A failed call warns and returns, and Vd_Consumidor carries on with the local source as
        // it is.
        Aviso(Msg("FALHA_CONEXAO_SRV"));
        return;
    }
    if (!result.empty() && core::toText(result[0]) == "True") {
        // The re-entry runs inside this call; the outer Vd_Consumidor then carries on with its own
        // remaining steps.
        tcbEnterClick();
    }
}

bool TfrmInfConsumidor::locateConsumer() {
    // With a client known, order "1" searches within the client already picked in stCliPesqCons
    // when there is one, and otherwise within the chosen client.
    return clientKnown() ? locateWithClient(stOrdemIdent == "1" && !EmptyString(stCliPesqCons)
                                                ? stCliPesqCons
                                                : chosenClient())
                         : locateWithoutClient();
}

// Tries column/value pairs in order and stores the column that hit in stCampoLocalizado, which
// narrowToOneConsumer later filters on. A code missed as CDIDCONSUMID is retried in its Ajusta(…,
// 10) form, then against CDCONSUMIDOR, CDEXCONSUMID, NRCPFRESPCON, the decoded badge and
// NRRGCONSUMID.
bool TfrmInfConsumidor::locateWithoutClient() {
    core::DataSet& source = *adqConsumidor;
    const struct {
        const char* column;
        std::string value;
    } attempts[] = {
        {"CDIDCONSUMID", stConsumidor},  {"CDIDCONSUMID", Ajusta(stConsumidor, 10)},
        {"CDCONSUMIDOR", stConsumidor},  {"CDEXCONSUMID", stConsumidor},
        {"NRCPFRESPCON", stConsumidor},  {"CDIDCONSUMID", stCrachaDescripto},
        {"NRRGCONSUMID", stConsumidor},
    };
    for (const auto& a : attempts) {
        if (source.locate(a.column, a.value)) {
            stCampoLocalizado = a.column;
            return true;
        }
    }
    // Phone columns are searched only in telephone-query mode, and only after every identifier has
    // failed.
    if (stModo != "CONSULTA_TEL") {
        return false;
    }
    for (const char* phone : {"NRTELECONS", "NRTELE2CONS", "NRCELULARCONS"}) {
        if (source.locate(phone, stConsumidor)) {
            stCampoLocalizado = phone;
            return true;
        }
    }
    return false;
}

bool TfrmInfConsumidor::locateWithClient(const std::string& client) {
    // Set before any attempt, so Saida(8) holds the client even when nothing is found.
    Saida(8) = client;
    core::DataSet& source = *adqConsumidor;
    // Each attempt pairs CDCLIENTE with the column; unlike the unscoped search, CDEXCONSUMID is
    // tried first.
    const struct {
        const char* column;
        std::string value;
    } attempts[] = {
        {"CDEXCONSUMID", stConsumidor}, {"CDIDCONSUMID", Ajusta(stConsumidor, 10)},
        {"CDCONSUMIDOR", stConsumidor}, {"CDIDCONSUMID", stConsumidor},
        {"NRCPFRESPCON", stConsumidor}, {"CDIDCONSUMID", stCrachaDescripto},
        {"NRRGCONSUMID", stConsumidor},
    };
    for (const auto& a : attempts) {
        if (source.locate(std::string("CDCLIENTE;") + a.column,
                          std::array<std::string, 2>{client, a.value})) {
            stCampoLocalizado = a.column;
            return true;
        }
    }
    return false;
}

void TfrmInfConsumidor::showNotFound() {
    // The message shows both forms of the code only when a decoded badge exists. Every case sets
    // stLeitorAtivo to "S".
    if (IDCONSCAMPFIDEL == "S") {
        Aviso(Msg("CART_N_ENCONT"));
    } else if (EmptyString(stCrachaDescripto)) {
        Aviso(formatText(Msg("ConsNCad1"), {stConsumidor}));
    } else {
        Aviso(formatText(Msg("ConsNCad1"), {stConsumidor + " / " + stCrachaDescripto}));
    }
    stLeitorAtivo = "S";
}

// Encerrar ends Vd_Consumidor. Continuar lets it go on to narrowing and outputs with whatever row
// is current. The cases are tested in this order: no client in card-load or telephone mode, no
// client otherwise, client in card-load mode, client with the badge service, then by
// identification order.
TfrmInfConsumidor::Desfecho TfrmInfConsumidor::applyNotFoundRules(bool withClient) {
    const bool cardLoad = stModo == Msg("CARGA");
    const bool telephone = stModo == "CONSULTA_TEL";
    const bool fromBadgeService = IDUTLAPICRACHA == "S" && ConsumidorViaApi;
    // Without a client, card load refuses registration when IDPERCADCONSFCXA is "N", while
    // telephone mode offers it. An accepted insert types the code back and re-runs Enter, which
    // validates the new consumer; this call still answers Encerrar so the outer run stops.
    if (!withClient && (cardLoad || telephone)) {
        if (IDPERCADCONSFCXA == "N" && !telephone) {
            showNotFound();
            return Desfecho::Encerrar;
        }
        if (stConsumidor.empty()) {
            return Desfecho::Encerrar;
        }
        if (Pergunta(formatText(Msg("CONSNCAD2"), {stConsumidor}))) {
            if (InsertConsumidor(stConsumidor)) {
                stCodigo = stConsumidor;
                AtualizaLabel();
                tcbEnterClick();
            }
        } else {
            sbtCancelarClick();
        }
        return Desfecho::Encerrar;
    }
    if (!withClient) {
        // Registering through the badge service sets stCampoLocalizado but still ends the run;
        // nothing re-runs Enter on this path.
        if (fromBadgeService) {
            if (Pergunta(Msg("CONSNCAD3"))) {
                InsertConsumidor(stConsumidor);
                Aviso(Msg("Cad_Api_Ok"), platform::MessageKind::Information);
                stCampoLocalizado = "CDCONSUMIDOR";
            }
        } else {
            showNotFound();
        }
        return Desfecho::Encerrar;
    }
    // With a client, a successful insert continues in the same run without re-entering Enter, so
    // the outputs come from the source as it stands.
    if (cardLoad) {
        if (IDPERCADCONSFCXA == "N") {
            showNotFound();
            GravarLogConsumidor(formatText("CRACHA NAO ENCONTRADO: %s / %s",
                                           {stConsumidor, stCrachaDescripto}));
            return Desfecho::Encerrar;
        }
        if (stConsumidor.empty()) {
            return Desfecho::Encerrar;
        }
        if (Pergunta(formatText(Msg("CONSNCAD2"), {stConsumidor}))) {
            return InsertConsumidor(stConsumidor) ? Desfecho::Continuar : Desfecho::Encerrar;
        }
        sbtCancelarClick();
        return Desfecho::Continuar;
    }
    if (fromBadgeService) {
        if (Pergunta(Msg("CONSNCAD3"))) {
            InsertConsumidor(stConsumidor);
            Aviso(Msg("Cad_Api_Ok"), platform::MessageKind::Information);
            stCampoLocalizado = "CDCONSUMIDOR";
        }
        return Desfecho::Continuar;
    }
    // The value matters mainly to relocateForClientFirst's last attempt, since narrowing acts only
    // in order "1".
    if (stOrdemIdent != "1") {
        // A blank code shows the not-found message with nothing to name and ends the run.
        if (EmptyString(stConsumidor)) {
            Aviso(formatText(Msg("ConsNCad1"), {stConsumidor}));
            stLeitorAtivo = "S";
            return Desfecho::Encerrar;
        }
        stCampoLocalizado = "CDIDCONSUMID";
        return Desfecho::Continuar;
    }
    showNotFound();
    return Desfecho::Encerrar;
}

// Consumer first, no client picked: the code may name consumers of several clients; the
// operator picks one, and that consumer is typed back so a nested Enter validates it.
TfrmInfConsumidor::Estreitamento TfrmInfConsumidor::narrowToOneConsumer() {
    // Acts only in order "1", with no client picked yet, an open source and a located column;
    // otherwise Seguir keeps the current row.
    if (stOrdemIdent != "1" || !EmptyString(stCliPesqCons) || adqConsumidor == nullptr ||
        !adqConsumidor->active() || stCampoLocalizado.empty()) {
        return Estreitamento::Seguir;
    }
    // Both names now refer to the same dataset, so the filter set here applies to the rows the
    // later steps read.
    adqPesqConsumidor = adqConsumidor;
    core::DataSet& search = *adqPesqConsumidor;
    // Saved before filtering so the fallback below can return to the row that locating found.
    const int locatedRow = search.recNo();
    search.setFilter({stCampoLocalizado, stConsumidor});
    search.setFiltered(true);
    // Each fallback also replaces stConsumidor, so later steps and the outputs see the adjusted
    // code. A CDIDCONSUMID miss is retried in its Ajusta(…, 10) form, and any remaining miss
    // becomes a CDCONSUMIDOR filter on Ajusta(…, 21).
    if (search.isEmpty() && stCampoLocalizado == "CDIDCONSUMID") {
        stConsumidor = Ajusta(stConsumidor, 10);
        search.setFilter({stCampoLocalizado, stConsumidor});
    }
    if (search.isEmpty()) {
        stCampoLocalizado = "CDCONSUMIDOR";
        stConsumidor = Ajusta(stConsumidor, 21);
        search.setFilter({stCampoLocalizado, stConsumidor});
    }
    if (search.isEmpty()) {
        // The row was located by a column the filter does not look at (the decoded badge):
        // keep that row rather than accept a consumer with no data.
        search.clearFilter();
        search.moveTo(locatedRow);
        return Estreitamento::Seguir;
    }
    // With several matches, the operator picks one from a search grid, and cancelling ends the
    // run. The pick's client goes to stCliPesqCons and its CDCONSUMIDOR is posted as new input;
    // stCodigo is cleared before the search.
    if (search.recordCount() > 1) {
        stCodigo.clear();
        if (!ui_.search(search, {Msg("CONS"), lookupColumns()})) {
            return Estreitamento::Encerrar;
        }
        stCliPesqCons = search.fieldByName("CDCLIENTE").asString();
        PostText(search.fieldByName("CDCONSUMIDOR").asString(), true, true);
        return Estreitamento::PularParaSaidas;
    }
    if (!EmptyString(stCliPesqCons)) {
        const bool relocatable = stCampoLocalizado == "CDIDCONSUMID" ||
                                 stCampoLocalizado == "CDCONSUMIDOR" ||
                                 stCampoLocalizado == "CDEXCONSUMID" ||
                                 stCampoLocalizado == "NRCPFRESPCON";
        if (relocatable) {
            adqConsumidor->locate("CDCLIENTE;" + stCampoLocalizado,
                                  std::array<std::string, 2>{stCliPesqCons, stConsumidor});
        }
    }
    return Estreitamento::Seguir;
}

// A blocked consumer is sold to only where the terminal allows it and the operator agrees.
bool TfrmInfConsumidor::situationAllowsSale() {
    // Only IDSITCONSUMI "2" combined with IDCONSCAMPFIDEL "N" is checked; any other combination
    // allows the sale without asking.
    if (adqConsumidor->fieldByName("IDSITCONSUMI").asString() != "2" || IDCONSCAMPFIDEL != "N") {
        return true;
    }
    // The question is asked only when IDPERVENCONINAT allows selling; a refusing answer and a
    // forbidding setting both end in the warning.
    if (IDPERVENCONINAT == "S" && Pergunta(Msg("CRACHA_BLOQ"))) {
        return true;
    }
    Aviso(Msg("Escopo_RARE"));
    return false;
}

void TfrmInfConsumidor::clearConsumerOutputs() {
    // Only the outputs in kConsumerOutputs are cleared; client outputs 8, 9, 10 and 3 keep their
    // values.
    for (const ConsumerOutput& o : kConsumerOutputs) {
        Saida(o.output).clear();
    }
}

bool TfrmInfConsumidor::locateClientRow(const std::string& key) {
    // Leaves cdsCliDeb on the row copyClientOutputs reads; a missing client warns and fails
    // validation.
    if (cdsCliDeb.locate("CDCLIENTE", key)) {
        return true;
    }
    Aviso(Msg("ClieNcad"));
    return false;
}

void TfrmInfConsumidor::copyClientOutputs() {
    // Reads the current cdsCliDeb row, so locateClientRow must have succeeded first. Saida(9)
    // feeds both client labels.
    Saida(8) = cdsCliDeb.fieldByName("CDCLIENTE").asString();
    Saida(9) = cdsCliDeb.fieldByName("NMRAZSOCCLIE").asString();
    Saida(10) = cdsCliDeb.fieldByName("NMFANTCLIE").asString();
    Saida(3) = FormatMaskText(PictPess(cdsCliDeb.fieldByName("IDTPIJURCLIE").asString()),
                              cdsCliDeb.fieldByName("NRINSJURCLIE").asString());
    lblCliente.setCaption(Saida(9));
    lblRazSocCli.setCaption(Saida(9));
    lblCodCliente.setCaption(Saida(8));
}

void TfrmInfConsumidor::copyConsumerOutputs() {
    for (const ConsumerOutput& o : kConsumerOutputs) {
        try {
            // Copies in table order, so a DataError on any column other than DSENDECONS leaves the
            // outputs already copied in place and ends validation with ConsumidorValidado false.
            Saida(o.output) = adqConsumidor->fieldByName(o.column).asString();
        } catch (const core::DataError&) {
            // A database whose consumer rows lack the street address still identifies.
            if (std::string_view(o.column) != "DSENDECONS") {
                throw;
            }
            Saida(o.output).clear();
        }
    }
}

// Client first: the consumer must be found again within the chosen client.
bool TfrmInfConsumidor::relocateForClientFirst() {
    // The filter is cleared so rows of every consumer can be searched. Each identifier is tried
    // paired with the chosen client, and then the earlier located column alone. If all fail, it
    // warns with the code.
    core::DataSet& source = *adqConsumidor;
    source.clearFilter();
    const std::string client = chosenClient();
    const struct {
        const char* columns;
        std::string value;
    } attempts[] = {
        {"CDCLIENTE;CDIDCONSUMID", stConsumidor},
        {"CDCLIENTE;CDIDCONSUMID", Ajusta(stConsumidor, 10)},
        {"CDCLIENTE;CDCONSUMIDOR", stConsumidor},
        {"CDCLIENTE;CDEXCONSUMID", stConsumidor},
        {"CDCLIENTE;NRCPFRESPCON", stConsumidor},
    };
    for (const auto& a : attempts) {
        if (source.locate(a.columns, std::array<std::string, 2>{client, a.value})) {
            return true;
        }
    }
    if (!stCampoLocalizado.empty() && source.locate(stCampoLocalizado, stConsumidor)) {
        return true;
    }
    Aviso(formatText(Msg("ConsNCad1"), {stConsumidor}));
    return false;
}

bool TfrmInfConsumidor::writeOutputs() {
    // A blank code is not a failure: the consumer outputs are cleared, validation passes and the
    // client outputs stay untouched.
    if (EmptyString(stConsumidor)) {
        clearConsumerOutputs();
        return true;
    }
    // Order "1" takes the client key from the picked client or from the consumer row. Order "2"
    // finds the consumer again within the chosen client and takes that row's client. Any other
    // order copies from the current rows without locating them again.
    if (stOrdemIdent == "1") {
        try {
            stChaveCliente = EmptyString(stCliPesqCons)
                                 ? adqConsumidor->fieldByName("CDCLIENTE").asString()
                                 : stCliPesqCons;
            if (printerPrefixesClients(IDTIPOIMPFIS)) {
                stChaveCliente = "C" + stChaveCliente;
            }
            if (!locateClientRow(stChaveCliente)) {
                return false;
            }
        } catch (const SilentAbort&) {
            throw;
        } catch (const std::exception& e) {
            Aviso(e.what());
            return false;
        }
    } else if (stOrdemIdent == "2") {
        if (!relocateForClientFirst() ||
            !locateClientRow(adqConsumidor->fieldByName("CDCLIENTE").asString())) {
            return false;
        }
    }
    copyClientOutputs();
    copyConsumerOutputs();
    return true;
}

}  // namespace consumidor
