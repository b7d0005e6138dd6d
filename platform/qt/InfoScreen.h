#pragma once
// The screens of the till's other packages that this module only opens (fiscal reports,
// presence list, turnstile import): a titled dialog saying what the screen is, with a button
// to close it.

#include "platform/qt/TouchDialog.h"

namespace consumidor::platform::qt {

class InfoScreen : public TouchDialog {
public:
    InfoScreen(QWidget* parent, const Metrics& metrics, const QString& title,
               const QString& description);
};

}  // namespace consumidor::platform::qt
