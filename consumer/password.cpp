// The consumer password at sale: some consumer types confirm each sale with a password,
// kept scrambled in the consumer's row or at the central server.

#include "entry/SilentAbort.h"
#include "entry/TfrmInfConsumidor.h"
#include "core/Text.h"

namespace consumidor {

using core::EmptyString;

namespace {

void openForConsumer(db::Query& query, const std::string& client, const std::string& consumer) {
    query.close();
    query.setParam("P_CDCLIENTE", client);
    query.setParam("P_CDCONSUMIDOR", consumer);
}

}  // namespace

// True when validation goes on to the outputs; false when it ends without accepting.
bool TfrmInfConsumidor::passwordCheck() {
    const std::string client = adqConsumidor->fieldByName("CDCLIENTE").asString();
    const std::string consumer = adqConsumidor->fieldByName("CDCONSUMIDOR").asString();
    openForConsumer(adqTipoCons, client, consumer);
    adqTipoCons.open();
    openForConsumer(adqTipoConsFili, client, consumer);
    adqTipoConsFili.setParam("P_CDFILIAL", CDFILIAL);
    adqTipoConsFili.open();
    const std::string typeRule = adqTipoCons.fieldByName("IDSOLSENHCONS").asString();
    const bool branchRow = !adqTipoConsFili.isEmpty();
    const std::string branchRule =
        branchRow ? adqTipoConsFili.fieldByName("IDSOLSENHCONSFILI").asString() : "";
    const std::string stored = storedPassword(branchRow);
    if (PulaSenha) {
        PulaSenha = false;
        return true;
    }
    const bool required = typeRule == "S" && (branchRule == "S" || !branchRow);
    PulaSenha = false;
    if (!required) {
        return true;
    }
    if (EmptyString(stored)) {
        Aviso(Msg("MSG_CAD_SENHA_CONSUMIDOR"), platform::MessageKind::Information);
        CadastarSenhaConsumidor();
        return false;
    }
    return askPasswordUntilRight(stored);
}

std::string TfrmInfConsumidor::storedPassword(bool branchRow) {
    if (IDSENCONSCENTRAL != "S") {
        return (branchRow ? adqTipoConsFili : adqTipoCons).fieldByName("CDSENHACONS").asString();
    }
    std::vector<core::Value> result(1);
    const bool read = context_.peripherals.central->consumerPassword(
        {CDFILIAL, adqConsumidor->fieldByName("CDCLIENTE").asString(),
         adqConsumidor->fieldByName("CDCONSUMIDOR").asString(), "X", "1", "1"},
        "BUSCA_SENHA", result);
    if (!read) {
        throw std::runtime_error("SenhaConsCentral_ERRO");
    }
    return core::toText(result.at(0));
}

// Asks until the typed password matches exactly; a cancelled entry brings the form back and
// ends the whole Enter without another message.
bool TfrmInfConsumidor::askPasswordUntilRight(const std::string& stored) {
    const std::string expected = UncriptoPlus(stored);
    for (;;) {
        ui_.hideForm();
        hiddenForPassword_ = true;
        std::string typed;
        const platform::KeypadRequest request{Msg("Inf_Senh_Cons"), Msg("Inf_Cons"),
                                              Msg("Senha_N_Inf"), 21, true};
        if (!ui_.numericKeypad(request, typed)) {
            ui_.showForm();
            hiddenForPassword_ = false;
            ui_.bringToFront();
            throw SilentAbort();
        }
        if (typed == expected) {
            return true;
        }
        Aviso(Msg("Erro_Senha"), platform::MessageKind::Information);
    }
}

}  // namespace consumidor
