#pragma once
// How a Qt key event becomes what a Windows window would have received: the virtual-key code
// of its WM_KEYDOWN, the modifiers held, and the characters of the WM_CHAR messages that
// follow it. The form's key vocabulary is the Windows one, whatever the keyboard.

#include <optional>
#include <string>

#include <QKeyEvent>

#include "platform/Ui.h"

namespace consumidor::platform::qt {

// The virtual-key code of a Qt key; keys of the numeric keypad (keypad set) get the numeric
// pad's codes, except Enter, which is Enter wherever it is. Symbols give the code of the US
// key that carries them ('!' the code of '1'). Empty for a key Windows has no code for.
std::optional<int> virtualKeyOf(int qtKey, bool keypad);

ShiftState shiftStateOf(Qt::KeyboardModifiers modifiers);

// The bytes the form receives as characters for the event's text (UTF-8, one per byte).
std::string charactersOf(const QKeyEvent& event);

}  // namespace consumidor::platform::qt
