// The quick-registration panel in its second mode: a consumer without a password keys a new
// one and confirms it; it is stored scrambled and as a digest, and at the central server
// where the terminal keeps passwords there.

#include "core/Text.h"
#include "form/FormDescription.h"
#include "form/SilentAbort.h"
#include "loyalty/QuickRegistration.h"

namespace consumidor::loyalty {

using core::AllTrim;
using core::EmptyString;
using platform::MessageKind;

namespace {

// The digest is taken over the password between these two texts.
constexpr std::string_view kDigestPrefix = "zover";
constexpr std::string_view kDigestSuffix = "5287";

}  // namespace

// Opens the panel in password mode with both buffers empty and the first field active. It keeps
// the client and consumer so the write on confirm can use them.
void QuickRegistration::CadastarSenhaConsumidor(const std::string& cliente,
                                                const std::string& consumidor) {
    ExibirCadastroRapido(TpPanCadRapido::tpSenhaCons);
    SenhaNova_.clear();
    SenhaConfirmacao_.clear();
    CampoCadRapido_ = 0;
    clienteSenha_ = cliente;
    consumidorSenha_ = consumidor;
}

// Called once for each Enter. The first Enter with a new password only moves to the confirmation
// field, and the second compares the two. Each stop throws SilentAbort, which ends the action
// without a further message.
void QuickRegistration::ExecutarCadastroSenhaCons() {
    if (EmptyString(SenhaNova_)) {
        Aviso(Msg("Senha_N_Inf"));
        throw form::SilentAbort();
    }
    if (CampoCadRapido_ == 0) {
        CampoCadRapido_ = 1;
        drawActiveField(1);
        throw form::SilentAbort();
    }
    // The comparison ignores surrounding blanks. On a mismatch both captions and buffers are
    // cleared, and typing starts again on the first field.
    if (AllTrim(SenhaNova_) != AllTrim(SenhaConfirmacao_)) {
        CampoCadRapido_ = 0;
        drawActiveField(0);
        Aviso(Msg("SENHA_DIF"));
        controls_.lblCodCons.setCaption("");
        controls_.lblCpf.setCaption("");
        SenhaNova_.clear();
        SenhaConfirmacao_.clear();
        throw form::SilentAbort();
    }
    try {
        const std::string scrambled = services_.scrambler.scramble(SenhaNova_);
        const ResultadoSenha result =
            setAlteraSenhaConsumidor(clienteSenha_, consumidorSenha_, scrambled);
        services_.peripherals.central->runMethod(
            "setAlteraSenhaConsumidor", "Cli_Rev00400",
            clienteSenha_ + "-" + consumidorSenha_ + "-" + scrambled, "002");
        // Sim is the default of ResultadoSenha, so a write that succeeded everywhere shows the
        // changed-password notice. The other two outcomes insert their error text into the
        // message.
        switch (result.gravada) {
            case SenhaGravada::Sim:
                Aviso(Msg("MSG_SENHA_ALTERADA"), MessageKind::Information);
                break;
            case SenhaGravada::NaoLocal:
                Aviso(core::formatText(Msg("SENHA_N_GRAVADA"), {result.erro}));
                break;
            case SenhaGravada::NaoCentral:
                Aviso(core::formatText(Msg("SENHA_CENTRAL_N_ATU"), {result.erro}));
                break;
        }
    } catch (const std::exception&) {
        // Reading the consumer or reaching the method service failed: the panel closes
        // all the same, as it does after a write.
    }
    SenhaNova_.clear();
    SenhaConfirmacao_.clear();
    HabDesabControleCadRapido(true);
}

// The local row is written first. If zero rows are updated, the consumer is missing and the
// central step is skipped. A local failure also returns before the central step is reached.
QuickRegistration::ResultadoSenha QuickRegistration::setAlteraSenhaConsumidor(
    const std::string& cliente, const std::string& consumidor, const std::string& scrambled) {
    try {
        acmAlteraSenhaCons_.setParam("P_CDCLIENTE", cliente);
        acmAlteraSenhaCons_.setParam("P_CDCONSUMIDOR", consumidor);
        acmAlteraSenhaCons_.setParam("P_CDSENHACONS", scrambled);
        // The digest is taken over the unscrambled text placed between the prefix and the suffix.
        // It therefore relies on unscramble giving back the password the scrambler received.
        const std::string plain = services_.scrambler.unscramble(scrambled);
        acmAlteraSenhaCons_.setParam("P_CDSENHAPOSMD5",
                                     services_.scrambler.md5(std::string(kDigestPrefix) + plain +
                                                             std::string(kDigestSuffix)));
        if (acmAlteraSenhaCons_.execSQL() == 0) {
            return {SenhaGravada::NaoLocal, "consumidor " + consumidor + " não encontrado."};
        }
    } catch (const std::exception& e) {
        return {SenhaGravada::NaoLocal, e.what()};
    }
    // The central server is written only when IDSENCONSCENTRAL is "S". A default ResultadoSenha
    // means Sim with an empty error.
    if (params_.IDSENCONSCENTRAL != "S") {
        return {};
    }
    try {
        if (!services_.peripherals.central->updatePassword({params_.CDFILIAL, cliente, consumidor},
                                                           scrambled)) {
            return {SenhaGravada::NaoCentral,
                    "o servidor central recusou a senha (SenhaConsCentral_ERRO)."};
        }
    } catch (const std::exception& e) {
        return {SenhaGravada::NaoCentral, e.what()};
    }
    return {};
}

}  // namespace consumidor::loyalty
