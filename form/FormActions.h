#pragma once
// What a subsystem of the form may ask of the form itself. Every call here may run other
// handlers before it returns (PostText and tcbEnterClick run a nested Enter), so a caller
// reads shared state again afterwards.

#include <string>
#include <string_view>

#include "platform/Ui.h"

namespace consumidor::form {

class FormActions {
public:
    // Sends each byte of text to the form as a character (asChar) or a key-down, then Enter
    // when asked; each is handled before the next, as a posted window message would be.
    virtual void PostText(std::string_view text, bool sendEnter, bool asChar) = 0;
    // A click on a control, as the event loop delivers it: nothing when unreachable.
    virtual void click(std::string_view control) = 0;
    // Ends the modal form after the current handler.
    virtual void Close() = 0;
    // The operator's cancel: nothing is handed back.
    virtual void sbtCancelarClick() = 0;
    // A nested Enter on what the entry buffer holds.
    virtual void tcbEnterClick() = 0;
    // Error or information notice with the terminal's screen code.
    virtual void Aviso(const std::string& text,
                       platform::MessageKind kind = platform::MessageKind::Error) = 0;
    // Yes/no question; true on yes.
    virtual bool Pergunta(const std::string& text) = 0;

protected:
    ~FormActions() = default;
};

}  // namespace consumidor::form
