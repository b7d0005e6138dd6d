// The consumer password at sale: some consumer types confirm each sale with a password,
// kept scrambled in the consumer's row or at the central server.

#include "consumer/Identification.h"
#include "core/Text.h"
#include "form/SilentAbort.h"

namespace consumidor::consumer {

namespace {

void openForConsumer(db::Query& query, const std::string& client, const std::string& consumer) {
    query.close();
    query.setParam("P_CDCLIENTE", client);
    query.setParam("P_CDCONSUMIDOR", consumer);
}

}  // namespace

// True when validation goes on to the outputs; false when it ends without accepting.
bool Identification::passwordCheck() {
    const std::string client = adqConsumidor_->fieldByName("CDCLIENTE").asString();
    const std::string consumer = adqConsumidor_->fieldByName("CDCONSUMIDOR").asString();
    openForConsumer(adqTipoCons_, client, consumer);
    adqTipoCons_.open();
    const std::string typeRule = adqTipoCons_.fieldByName("IDSOLSENHCONS").asString();
    // A type that asks for no password needs neither the branch's rule nor the stored
    // password: the branch's lookup is spared, unless the password is read from the central
    // server, whose answer (or failure) still counts as it did.
    if (typeRule != "S" && params_.IDSENCONSCENTRAL != "S") {
        PulaSenha_ = false;
        return true;
    }
    openForConsumer(adqTipoConsFili_, client, consumer);
    adqTipoConsFili_.setParam("P_CDFILIAL", params_.CDFILIAL);
    adqTipoConsFili_.open();
    const bool branchRow = !adqTipoConsFili_.isEmpty();
    const std::string branchRule =
        branchRow ? adqTipoConsFili_.fieldByName("IDSOLSENHCONSFILI").asString() : "";
    const std::string stored = storedPassword(branchRow);
    if (PulaSenha_) {
        PulaSenha_ = false;
        return true;
    }
    const bool required = typeRule == "S" && (branchRule == "S" || !branchRow);
    if (!required) {
        return true;
    }
    if (core::EmptyString(stored)) {
        Aviso(Msg("MSG_CAD_SENHA_CONSUMIDOR"), platform::MessageKind::Information);
        neighbours_.quickRegistration.CadastarSenhaConsumidor(client, consumer);
        return false;
    }
    return askPasswordUntilRight(stored);
}

std::string Identification::storedPassword(bool branchRow) {
    if (params_.IDSENCONSCENTRAL != "S") {
        return (branchRow ? adqTipoConsFili_ : adqTipoCons_).fieldByName("CDSENHACONS").asString();
    }
    const auto stored = services_.peripherals.central->readPassword(
        {.branch = params_.CDFILIAL,
         .client = adqConsumidor_->fieldByName("CDCLIENTE").asString(),
         .consumer = adqConsumidor_->fieldByName("CDCONSUMIDOR").asString()});
    if (!stored) {
        throw std::runtime_error("SenhaConsCentral_ERRO");
    }
    return *stored;
}

// Asks until the typed password matches exactly; a cancelled entry brings the form back and
// ends the whole Enter without another message.
bool Identification::askPasswordUntilRight(const std::string& stored) {
    const std::string expected = services_.scrambler.unscramble(stored);
    for (;;) {
        ui().hideForm();
        hiddenForPassword_ = true;
        std::string typed;
        const platform::KeypadRequest request{Msg("Inf_Senh_Cons"), Msg("Inf_Cons"),
                                              Msg("Senha_N_Inf"), 21, true};
        if (!ui().numericKeypad(request, typed)) {
            ui().showForm();
            hiddenForPassword_ = false;
            ui().bringToFront();
            throw form::SilentAbort();
        }
        if (typed == expected) {
            return true;
        }
        Aviso(Msg("Erro_Senha"), platform::MessageKind::Information);
    }
}

}  // namespace consumidor::consumer
