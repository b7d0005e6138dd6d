#pragma once
// The quick-registration panel: opened over the main keypad to key a loyalty card and a CPF,
// or, in its second mode, a new consumer password. It is never hidden, only moved beyond the
// form's right edge, and the keyboard tells it is open by its left edge.

#include <string>

#include "db/Query.h"
#include "form/Subsystem.h"
#include "loyalty/Loyalty.h"

namespace consumidor::loyalty {

// Panel modes.
enum class TpPanCadRapido { tpNull = 0, tpCons = 1, tpSenhaCons = 2 };

class QuickRegistration : form::Subsystem {
public:
    QuickRegistration(const form::FormParts& parts, Loyalty& loyalty);

    void ExibirCadastroRapido(TpPanCadRapido mode);
    // true closes the panel and gives the main keys back; false opens it over them.
    void HabDesabControleCadRapido(bool close);
    void AtualizaCadRapido();
    void btnEnterFidelidadeClick();
    // A CPF that cannot be right is refused on the spot: the field is cleared for retyping
    // and the action that asked ends without a second message.
    void Vd_Cpf();
    // The card and CPF keyed are complete, the card free and its check digit right; a refusal
    // was shown and the field to correct is active when false.
    bool Vd_Campos();
    // Registers the loyalty consumer keyed on the panel and identifies it at once.
    void ExecutarCadastroConsumidor();
    // Makes the registration directories under the terminal's data directory and opens the
    // new consumer's row; an error is shown and the registration goes on.
    std::string SetCons(const std::string& filial, const std::string& cliente,
                        const std::string& consumidor, const std::string& directory,
                        const std::string& branchFlag, const std::string& generalFlag);
    // Opens the panel for a new password of the consumer validation stands on.
    void CadastarSenhaConsumidor(const std::string& cliente, const std::string& consumidor);
    // The panel's confirm in password mode: first entry, confirmation, then the write.
    void ExecutarCadastroSenhaCons();

    // How writing a password ended.
    enum class SenhaGravada { Sim, NaoLocal, NaoCentral };
    struct ResultadoSenha {
        SenhaGravada gravada = SenhaGravada::Sim;
        std::string erro;  // the error's message; empty when written everywhere
    };
    // Writes the scrambled password and its digest into the consumer's row, then, where the
    // terminal keeps passwords centrally, at the central server.
    ResultadoSenha setAlteraSenhaConsumidor(const std::string& cliente,
                                            const std::string& consumidor,
                                            const std::string& scrambled);

    // Keys while the panel is open. A character in password mode is hidden on the field;
    // true when the panel took it.
    bool typePassword(char key);
    // Backspace in password mode; true when the panel took it.
    bool erasePassword();
    // Enter on the panel: confirms the field being typed.
    void enterKey(platform::ShiftState shift);
    // The longest text the field being typed takes.
    std::size_t fieldLimit() const;

    // Each call starts with the panel closed on its first field.
    void startCall();
    // The card field drawn as the active one.
    void paintCadRapidoFields();
    TpPanCadRapido ModoCadRapido() const { return ModoCadRapido_; }
    void resetMode() { ModoCadRapido_ = TpPanCadRapido::tpNull; }

private:
    // The field to correct after a refusal: the buffer cleared, the field active.
    void resetField(int campo);
    void drawActiveField(int campo);
    void disablePanelKeysWherePadsAreOff();
    bool refuseCard(std::string_view key);
    // Inserts the row unless another till registered the card first; false then.
    bool insertLoyaltyConsumer(const std::string& consumerCode);
    platform::Control& passwordField();
    std::string& passwordText();

    Loyalty& loyalty_;
    db::Query adqClienteFidelity_;
    db::Query adqTravaCartao_;
    db::Query acmInsCons_;
    db::Query adqPesqCons_;
    db::Query adqCons_;
    db::Query acmAlteraSenhaCons_;
    std::string clienteSenha_;  // the consumer whose password is being registered
    std::string consumidorSenha_;
    TpPanCadRapido ModoCadRapido_ = TpPanCadRapido::tpNull;
    int CampoCadRapido_ = 0;        // 0 the card (or new password), 1 the CPF (or confirmation)
    std::string SenhaNova_;         // password entry on the panel: the new password
    std::string SenhaConfirmacao_;  // and its confirmation
};

}  // namespace consumidor::loyalty
