/*
 * Builds the shared sheet that every dialog of the module sits on, and places it on the screen
 * each time it is shown. The constructor stacks the title, the content layout and the button row.
 * Subclasses fill the content layout and call addButton before the dialog opens. showEvent picks
 * the screen and the rectangle to centre over, then hands both to placeWithin.
 */
#include "platform/qt/TouchDialog.h"

#include <algorithm>

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include "platform/qt/TouchStyle.h"

namespace consumidor::platform::qt {

TouchDialog::TouchDialog(QWidget* parent, const Metrics& metrics, const QString& title)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      metrics_(metrics),
      content_(new QVBoxLayout),
      buttons_(new QHBoxLayout),
      screenCode_(new QLabel(this)) {
    setWindowTitle(title);
    setWindowModality(Qt::ApplicationModal);
    setFont(metrics_.font(13));
    setStyleSheet(touchButtonStyle(metrics_));
    auto* heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("title"));
    heading->setFont(metrics_.font(16, true));
    heading->setWordWrap(true);

    screenCode_->setObjectName(QStringLiteral("screenCode"));
    screenCode_->setFont(metrics_.font(8));
    screenCode_->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    // Hidden until setScreenCode is given a non-empty code, so an empty corner takes no room.
    screenCode_->hide();
    buttons_->setSpacing(metrics_.px(8));
    buttons_->addWidget(screenCode_);
    // The code sits at the far left and the stretch follows it, so every button from addButton
    // lines up at the right edge, in the order it was added.
    buttons_->addStretch();

    auto* layout = new QVBoxLayout(this);
    const int margin = metrics_.px(10);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(metrics_.px(8));
    layout->addWidget(heading);
    layout->addLayout(content_, 1);
    layout->addLayout(buttons_);
}

QPushButton& TouchDialog::addButton(const QString& caption, const QString& name) {
    auto* button = new QPushButton(caption, this);
    button->setObjectName(name);
    button->setFont(metrics_.font(14, true));
    button->setMinimumSize(metrics_.px(110), metrics_.px(50));
    // A focused button never becomes the default, so Enter goes only where the dialog wires it, as
    // in the search list's filter box.
    button->setAutoDefault(false);
    buttons_->addWidget(button);
    return *button;
}

void TouchDialog::setScreenCode(const QString& code) {
    screenCode_->setText(code);
    screenCode_->setVisible(!code.isEmpty());
}

void TouchDialog::placeWithin(const QRect& available, const QRect& over) {
    // Set before adjustSize, so the size the content asks for is already capped at the screen.
    setMaximumSize(available.size());
    // Content decides the size, unless the dialog chose one (the search list fills the form).
    if (!testAttribute(Qt::WA_Resized)) {
        adjustSize();
    }
    // Needed when the dialog chose its own size, which adjustSize did not touch.
    resize(size().boundedTo(available.size()));
    QRect placed(QPoint(0, 0), size());
    placed.moveCenter(over.center());
    // Inside the screen, the top left corner winning when the dialog is as large as it.
    placed.moveRight(std::min(placed.right(), available.right()));
    placed.moveBottom(std::min(placed.bottom(), available.bottom()));
    placed.moveLeft(std::max(placed.left(), available.left()));
    placed.moveTop(std::max(placed.top(), available.top()));
    move(placed.topLeft());
}

void TouchDialog::showEvent(QShowEvent* event) {
    // The parent's top-level window, which is the form itself even when the parent is a widget
    // inside it.
    const QWidget* form = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    const bool overForm = form != nullptr && form->isVisible();
    const QScreen* screen = overForm ? form->screen() : QGuiApplication::primaryScreen();
    if (screen != nullptr) {
        const QRect available = screen->availableGeometry();
        // Placing before QDialog::showEvent means the dialog first appears already in place.
        placeWithin(available, overForm ? form->frameGeometry() : available);
    }
    QDialog::showEvent(event);
}

void TouchDialog::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    QPainter painter(this);
    // Never thinner than one pixel, even at a scale where px(1) rounds to 0.
    const int width = std::max(1, metrics_.px(1));
    painter.setPen(QPen(QColor(0x7a, 0x7a, 0x7a), width));
    painter.setBrush(Qt::NoBrush);
    // The pen is centred on the rectangle, so moving in by half its width keeps the whole stroke
    // inside. The extra -1 is there because QRect's right and bottom are inclusive.
    const int inset = width / 2;
    painter.drawRect(rect().adjusted(inset, inset, -inset - 1, -inset - 1));
}

}  // namespace consumidor::platform::qt
