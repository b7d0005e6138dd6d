/*
 * A plain QWidget that paints its own caption. The setters store caption and colours and schedule
 * a repaint. Each paint fits the caption to the current size and font through fitCaption, so the
 * lines follow resizing.
 */
#include "platform/qt/CaptionLabel.h"

#include <QPainter>

#include "platform/qt/CaptionLayout.h"

namespace consumidor::platform::qt {

CaptionLabel::CaptionLabel(QWidget* parent, Qt::Alignment alignment)
    : QWidget(parent), alignment_(alignment) {}

void CaptionLabel::setCaption(const QString& caption) {
    // An unchanged caption causes no repaint.
    if (caption != caption_) {
        caption_ = caption;
        update();
    }
}

void CaptionLabel::setColours(std::optional<QColor> background, std::optional<QColor> text) {
    background_ = background;
    text_ = text;
    update();
}

QStringList CaptionLabel::shownLines() const {
    return fitCaption(caption_, fontMetrics(), size());
}

void CaptionLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (background_) {
        painter.fillRect(rect(), *background_);
    }
    // A disabled label is greyed even when the form coloured its text.
    const QColor ink = text_ && isEnabled()
                           ? *text_
                           : palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                             QPalette::WindowText);
    // The form's text colour is used only when given and the label is enabled; otherwise the
    // palette's window text for the matching state is used.
    painter.setPen(ink);
    painter.drawText(rect(), static_cast<int>(alignment_), shownLines().join(u'\n'));
}

}  // namespace consumidor::platform::qt
