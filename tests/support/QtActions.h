#pragma once
// Driving Qt from a test whose code is blocked in a modal loop: actions queued to run once the
// loop runs, actions that wait for a dialog to open or a condition to hold, button presses.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace consumidor::test {

// Runs action from the event loop, once it runs (inside the next call's modal loop).
inline void later(std::function<void()> action) {
    QTimer::singleShot(0, qApp, std::move(action));
}

// Runs action on the next modal dialog as soon as it is shown.
inline void whenDialogOpens(std::function<void(QDialog&)> action) {
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, [poll, action = std::move(action)] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            action(*dialog);
        }
    });
    poll->start(1);
}

// Clicks the dialog's button of that name ("ok", "yes", "no", "cancel").
inline void press(QDialog& dialog, const char* button) {
    QPushButton* b = dialog.findChild<QPushButton*>(button);
    ASSERT_NE(b, nullptr) << "no button " << button;
    QTest::mouseClick(b, Qt::LeftButton);
}

// Runs action once condition holds, checking whenever the event loop runs.
inline void once(std::function<bool()> condition, std::function<void()> action) {
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout,
                     [poll, condition = std::move(condition), action = std::move(action)] {
                         if (condition()) {
                             poll->stop();
                             poll->deleteLater();
                             action();
                         }
                     });
    poll->start(1);
}

}  // namespace consumidor::test
