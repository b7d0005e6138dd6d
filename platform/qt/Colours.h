#pragma once
// The control model's colours (0xRRGGBB, or "the view's default") as Qt colours.

#include <optional>

#include <QColor>

#include "platform/ControlModel.h"

namespace consumidor::platform::qt {

// Empty for kDefaultColour: the widget keeps its palette's colour.
inline std::optional<QColor> colourOf(Rgb rgb) {
    if (rgb == kDefaultColour) {
        return std::nullopt;
    }
    return QColor::fromRgb(static_cast<QRgb>(rgb));
}

}  // namespace consumidor::platform::qt
