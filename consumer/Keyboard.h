#pragma once
// The entry buffer, the on-screen keys, the keyboard, the switch between client and consumer
// entry, and cancel.

#include <optional>
#include <string_view>

#include "devices/IdentificationReaders.h"
#include "form/Subsystem.h"
#include "loyalty/Loyalty.h"
#include "loyalty/QuickRegistration.h"

namespace consumidor::consumer {

class Keyboard : form::Subsystem {
public:
    Keyboard(const form::FormParts& parts, loyalty::Loyalty& loyalty,
             loyalty::QuickRegistration& quickRegistration,
             devices::IdentificationReaders& readers);

    void AtualizaLabel();
    // A digit key of the main keypad or the panel: types its tag.
    void sbt1Click(std::string_view control);
    void tcbCorrigirClick();
    // The point key only stops a waiting reader; it types nothing.
    void sbtPontoClick();
    void FormKeyPress(char key);
    void FormKeyDown(int key, platform::ShiftState shift);
    void tmrDigitaCrachaTimer();
    // Switches between client entry and consumer entry.
    void MudaPesquisa();
    void tcbCorrigeConsumidorClick();
    void sbtCancelarClick();

private:
    void typeOnPanel(char key);
    void askQuantity();
    void backspace();
    void enter(platform::ShiftState shift);
    void setDigitaCracha(bool on);

    loyalty::Loyalty& loyalty_;
    loyalty::QuickRegistration& quickRegistration_;
    devices::IdentificationReaders& readers_;
    bool ShiftAtivo_ = false;  // the POS keyboard's Up was pressed: Esc and Del are shifted
    // The running typed-badge timer, when tmrDigitaCracha is enabled.
    std::optional<platform::TimerId> digitaCrachaTimer_;
};

}  // namespace consumidor::consumer
