#include "platform/qt/Metrics.h"

#include <algorithm>
#include <cmath>

#include <QGuiApplication>
#include <QScreen>

namespace consumidor::platform::qt {

namespace {

// Installed with the module's packages, so every till and screenshot draws the same glyphs.
constexpr const char* kFontFamily = "DejaVu Sans";

}  // namespace

Metrics Metrics::fitting(QSize available) {
    const double byWidth = available.width() / static_cast<double>(kFormWidth);
    const double byHeight = available.height() / static_cast<double>(kFormHeight);
    return Metrics(std::max(0.5, std::min(byWidth, byHeight)));
}

Metrics Metrics::forPrimaryScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen == nullptr ? Metrics(1.0) : fitting(screen->availableGeometry().size());
}

int Metrics::px(double units) const {
    return static_cast<int>(std::lround(units * scale_));
}

QRect Metrics::rect(int left, int top, int width, int height) const {
    // Edges are scaled, not sizes, so neighbouring controls stay flush after rounding.
    const int x = px(left);
    const int y = px(top);
    return {x, y, px(left + width) - x, px(top + height) - y};
}

QFont Metrics::font(double heightUnits, bool bold) const {
    QFont f(kFontFamily);
    f.setPixelSize(std::max(1, px(heightUnits)));
    f.setBold(bold);
    return f;
}

}  // namespace consumidor::platform::qt
