#pragma once
// The waiting window shown while the form works (synchronising fingerprints, waiting for
// the PIN pad): its text and, when the work's progress is known, a progress bar. It is not
// modal: the form goes on working and lets events run while it is shown.

#include <QLabel>
#include <QProgressBar>
#include <QWidget>

#include "platform/Ui.h"
#include "platform/qt/Metrics.h"

namespace consumidor::platform::qt {

class ProgressWindow : public QWidget {
public:
    ProgressWindow(QWidget* parent, const Metrics& metrics);

    void showRequest(const ProgressRequest& request);

private:
    QLabel* text_;
    QProgressBar* bar_;
};

}  // namespace consumidor::platform::qt
