#include "platform/qt/TouchDialog.h"

#include "platform/qt/TouchStyle.h"

namespace consumidor::platform::qt {

TouchDialog::TouchDialog(QWidget* parent, const Metrics& metrics, const QString& title)
    : QDialog(parent),
      metrics_(metrics),
      content_(new QVBoxLayout),
      buttons_(new QHBoxLayout),
      screenCode_(new QLabel(this)) {
    setWindowTitle(title);
    setModal(true);
    setFont(metrics_.font(13));
    setStyleSheet(touchButtonStyle(metrics_));
    auto* heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("title"));
    heading->setFont(metrics_.font(16, true));
    heading->setWordWrap(true);

    screenCode_->setObjectName(QStringLiteral("screenCode"));
    screenCode_->setFont(metrics_.font(8));
    screenCode_->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    screenCode_->hide();
    buttons_->setSpacing(metrics_.px(8));
    buttons_->addWidget(screenCode_);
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
    button->setAutoDefault(false);
    buttons_->addWidget(button);
    return *button;
}

void TouchDialog::setScreenCode(const QString& code) {
    screenCode_->setText(code);
    screenCode_->setVisible(!code.isEmpty());
}

}  // namespace consumidor::platform::qt
