/*
 * Builds a frameless, always-on-top window with word-wrapped text over a progress bar; showRequest
 * refreshes both and shows the window.
 */
#include "platform/qt/ProgressWindow.h"

#include <algorithm>
#include <cmath>

#include <QVBoxLayout>

namespace consumidor::platform::qt {

namespace {

// Resolution of the bar in steps: progress 0.4567 becomes lround(456.7) = 457 of 1000.
constexpr int kSteps = 1000;

}  // namespace

ProgressWindow::ProgressWindow(QWidget* parent, const Metrics& metrics)
    : QWidget(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      text_(new QLabel(this)),
      bar_(new QProgressBar(this)) {
    setObjectName(QStringLiteral("progressWindow"));
    setFont(metrics.font(14));
    text_->setObjectName(QStringLiteral("text"));
    text_->setWordWrap(true);
    text_->setAlignment(Qt::AlignCenter);
    bar_->setRange(0, kSteps);
    bar_->setMinimumHeight(metrics.px(18));
    auto* layout = new QVBoxLayout(this);
    const int margin = metrics.px(16);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->addWidget(text_);
    layout->addWidget(bar_);
    setMinimumWidth(metrics.px(320));
    // A frameless window has no border of its own, so the stylesheet draws one.
    setStyleSheet(
        QStringLiteral("ProgressWindow, QWidget#progressWindow {"
                       " border: 2px solid #7a7a7a; }"));
}

void ProgressWindow::showRequest(const ProgressRequest& request) {
    text_->setText(QString::fromStdString(request.text));
    // Without a progress value the bar is hidden and keeps the value it last had.
    bar_->setVisible(request.progress.has_value());
    if (request.progress) {
        // Values outside 0 to 1 are clamped, so 1.3 fills the bar.
        const double done = std::clamp(*request.progress, 0.0, 1.0);
        bar_->setValue(static_cast<int>(std::lround(done * kSteps)));
    }
    // The window is resized to fit the new text before it is shown, and raised above the form.
    adjustSize();
    show();
    raise();
}

}  // namespace consumidor::platform::qt
