#pragma once
// The look of every button of the module, on the form and in its dialogs: raised, rounded
// keys that darken while pressed and fade when disabled.

#include <QString>

#include "platform/qt/Metrics.h"

namespace consumidor::platform::qt {

QString touchButtonStyle(const Metrics& metrics);

}  // namespace consumidor::platform::qt
