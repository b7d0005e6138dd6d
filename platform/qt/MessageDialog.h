#pragma once
// The notice (OK) and the yes/no question, with an icon by kind and the screen code in the
// corner.

#include "platform/Ui.h"
#include "platform/qt/TouchDialog.h"

namespace consumidor::platform::qt {

class MessageDialog : public TouchDialog {
public:
    MessageDialog(QWidget* parent, const Metrics& metrics, const MessageRequest& request);

    // Shows the dialog until answered: a notice is acknowledged however it is closed; a
    // question is true on "Sim" only.
    bool ask();

private:
    bool question_;
};

}  // namespace consumidor::platform::qt
