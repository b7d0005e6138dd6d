#pragma once
// The frame every dialog of the module shares: a title line, the dialog's own content, and a
// row of large buttons, with the screen code, when there is one, small in the corner. Sizes
// follow the form's scale, so buttons are as easy to touch as the form's keys.
//
// Every dialog is a sheet over the form: frameless (a window manager gives it no title bar,
// so it cannot be minimised, maximised or closed around the form's own buttons),
// application-modal, sized to its content but never larger than the screen's available
// geometry, and centred over the form's window, or over the screen when no form is shown.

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

    // Sizes the dialog to its content (or keeps the size it chose), at most the size of
    // available, and centres it over
    // over, moved back inside available where it would stick out. Done on every show with
    // the geometry of the screen the dialog opens on.
    void placeWithin(const QRect& available, const QRect& over);

protected:
    void showEvent(QShowEvent* event) override;
    // A thin border: without a window frame the sheet's edge would not show against the form.
    void paintEvent(QPaintEvent* event) override;

private:
    Metrics metrics_;
    QVBoxLayout* content_;
    QHBoxLayout* buttons_;
    QLabel* screenCode_;
};

}  // namespace consumidor::platform::qt
