/*
 * Paints an antialiased rounded box filled with the brush colour and outlined in grey.
 */
#include "platform/qt/RoundedShape.h"

#include <QPainter>

namespace consumidor::platform::qt {

RoundedShape::RoundedShape(QWidget* parent) : QWidget(parent) {}

void RoundedShape::setBrush(const QColor& colour) {
    // Repaints only when the colour changes.
    if (colour != brush_) {
        brush_ = colour;
        update();
    }
}

void RoundedShape::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x70, 0x70, 0x70), 1.5));
    painter.setBrush(brush_);
    // The corner radius is a quarter of the height, so 40 pixels high gives 10; the 1-pixel inset
    // keeps the 1.5-pixel pen inside the widget.
    const qreal radius = height() / 4.0;
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), radius, radius);
}

}  // namespace consumidor::platform::qt
