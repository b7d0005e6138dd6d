#include "platform/qt/TouchButton.h"

#include "platform/qt/CaptionLayout.h"

namespace consumidor::platform::qt {

namespace {

// Room the button's frame and rounded corners take from each side.
constexpr int kInsetPercent = 8;

}  // namespace

TouchButton::TouchButton(QWidget* parent) : QPushButton(parent) {
    setFocusPolicy(Qt::NoFocus);
    setAutoDefault(false);
}

void TouchButton::setCaption(const QString& caption) {
    if (caption != caption_) {
        caption_ = caption;
        fit();
    }
}

void TouchButton::resizeEvent(QResizeEvent* event) {
    QPushButton::resizeEvent(event);
    fit();
}

void TouchButton::fit() {
    const int inset = width() * kInsetPercent / 100;
    const QStringList lines = fitCaption(caption_, fontMetrics(), size() - QSize(2 * inset, inset));
    // '&' would otherwise mark a mnemonic and vanish from the caption.
    setText(lines.join(u'\n').replace(u'&', QStringLiteral("&&")));
}

}  // namespace consumidor::platform::qt
