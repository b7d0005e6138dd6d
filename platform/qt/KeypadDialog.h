#pragma once
// The on-screen numeric keypad: digits by touch or keyboard, Corrigir, OK and Cancelar;
// masked for passwords, bounded in length. Confirming it empty when a text is required shows
// that text and keeps the dialog open.

#include <string>

#include <QLineEdit>

#include "platform/Ui.h"
#include "platform/qt/TouchDialog.h"

namespace consumidor::platform::qt {

class KeypadDialog : public TouchDialog {
public:
    KeypadDialog(QWidget* parent, const Metrics& metrics, const KeypadRequest& request,
                 const std::string& initial);

    // Empty when cancelled.
    std::optional<std::string> ask();

protected:
    void done(int result) override;

private:
    void press(const QString& key);

    QLineEdit* value_;
    QLabel* required_;
    QString requiredText_;
};

}  // namespace consumidor::platform::qt
