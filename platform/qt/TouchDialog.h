#pragma once
// The frame every dialog of the module shares: a title line, the dialog's own content, and a
// row of large buttons, with the screen code, when there is one, small in the corner. Sizes
// follow the form's scale, so buttons are as easy to touch as the form's keys.

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/qt/Metrics.h"

namespace consumidor::platform::qt {

class TouchDialog : public QDialog {
public:
    TouchDialog(QWidget* parent, const Metrics& metrics, const QString& title);

    // Where the dialog's own widgets go, between the title and the buttons.
    QVBoxLayout& content() { return *content_; }
    // A large button in the bottom row, named for tests and scripts.
    QPushButton& addButton(const QString& caption, const QString& name);
    void setScreenCode(const QString& code);
    const Metrics& metrics() const { return metrics_; }

private:
    Metrics metrics_;
    QVBoxLayout* content_;
    QHBoxLayout* buttons_;
    QLabel* screenCode_;
};

}  // namespace consumidor::platform::qt
