#pragma once
// The consumer form's controls, declared once: kind, parent, caption, bounds, tag and initial
// state. The form's behaviour and the views both build on this description.

#include <vector>

#include "platform/ControlModel.h"

namespace consumidor::form {

// Client area of the form, in form units; views scale it to the screen.
inline constexpr int kFormWidth = 613;
inline constexpr int kFormHeight = 376;

// Left edges of the quick-registration panel: it is never hidden, only moved beyond the
// form's right edge, and the keyboard handling tells it is open by its left edge.
inline constexpr int kCadRapidoOpenLeft = 136;
inline constexpr int kCadRapidoOpenTop = 5;
inline constexpr int kCadRapidoClosedLeft = 704;
inline constexpr int kCadRapidoClosedTop = 48;

// Colours of the quick-registration fields: the active one grey with black text, the other
// white with grey text.
inline constexpr platform::Rgb kGrey = 0x808080;
inline constexpr platform::Rgb kWhite = 0xFFFFFF;
inline constexpr platform::Rgb kBlack = 0x000000;

// Title cells of the benefit grid: red CC, green 5B, blue 2C.
inline constexpr platform::Rgb kBenefitTitle = 0xCC5B2C;

const std::vector<platform::ControlSpec>& consumerFormDescription();

}  // namespace consumidor::form
