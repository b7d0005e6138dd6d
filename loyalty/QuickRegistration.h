#pragma once
// The quick-registration panel: opened over the main keypad to key a loyalty card and a CPF,
// or, in its second mode, a new consumer password. It is never hidden, only moved beyond the
// form's right edge, and the keyboard tells it is open by its left edge.

#include <string>

#include "form/Subsystem.h"

namespace consumidor::loyalty {

// Panel modes.
enum class TpPanCadRapido { tpNull = 0, tpCons = 1, tpSenhaCons = 2 };

class QuickRegistration : form::Subsystem {
public:
    explicit QuickRegistration(const form::FormParts& parts) : Subsystem(parts) {}

    void ExibirCadastroRapido(TpPanCadRapido mode);
    // true closes the panel and gives the main keys back; false opens it over them.
    void HabDesabControleCadRapido(bool close);
    void AtualizaCadRapido();
    void btnEnterFidelidadeClick();
    // A CPF that cannot be right is refused on the spot: the field is cleared for retyping
    // and the action that asked ends without a second message.
    void Vd_Cpf();
    void CadastarSenhaConsumidor();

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
    platform::Control& passwordField();
    std::string& passwordText();

    TpPanCadRapido ModoCadRapido_ = TpPanCadRapido::tpNull;
    int CampoCadRapido_ = 0;        // 0 the card (or new password), 1 the CPF (or confirmation)
    std::string SenhaNova_;         // password entry on the panel: the new password
    std::string SenhaConfirmacao_;  // and its confirmation
};

}  // namespace consumidor::loyalty
