/*
 * Builds one style sheet that sets the border, the rounded corners, the padding and the colours of
 * every QPushButton under the widget it is applied to.
 */
#include "platform/qt/TouchStyle.h"

namespace consumidor::platform::qt {

QString touchButtonStyle(const Metrics& metrics) {
    return QStringLiteral(
               "QPushButton { border: 1px solid #7a7a7a; border-radius: %1px;"
               " padding: %2px; background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
               " stop:0 #fdfdfd, stop:1 #dcdcdc); color: #1a1a1a; }"
               "QPushButton:pressed, QPushButton:checked { background: #b8c8dc; }"
               "QPushButton:disabled { color: #a8a8a8; background: #ececec;"
               " border-color: #c8c8c8; }")
        .arg(metrics.px(6))
        .arg(metrics.px(2));
}

}  // namespace consumidor::platform::qt
