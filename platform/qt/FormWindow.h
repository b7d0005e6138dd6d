#pragma once
// The form's window: one widget per control of the form's control model, placed at the
// control's bounds scaled to the screen and kept current through the model's observer
// (captions, colours, enabled, visible, moves). Clicks on buttons and every key pressed while
// the window is active go to the form, whichever child widget has the focus, as a form that
// previews its controls' keys gets them.

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include <QWidget>

#include "platform/Ui.h"
#include "platform/qt/ControlViews.h"
#include "platform/qt/Metrics.h"

namespace consumidor::platform::qt {

class FormWindow : public QWidget {
public:
    // Runs one of the form's handlers on behalf of the event loop.
    using Deliver = std::function<void(const std::function<void()>& handler)>;

    FormWindow(FormEvents& form, const Metrics& metrics, Deliver deliver,
               std::function<void()> onCloseRequest);
    ~FormWindow() override;

    // Whether this window draws that form, whose control model is still the one it observes.
    bool draws(FormEvents& form) const;
    // The widget of a control, or null (timers, unknown names).
    QWidget* widgetOf(const std::string& control) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void build(const ControlModel& model);
    void refresh(const Control& control);
    void deliverKey(const QKeyEvent& event);
    void previewKeysOf(QWidget* widget);

    FormEvents& form_;
    const ControlModel* model_;
    // Expires with the control model: the observer that holds it dies with the model.
    std::weak_ptr<void> modelAlive_;
    Metrics metrics_;
    Deliver deliver_;
    std::function<void()> onCloseRequest_;
    QWidget* client_;  // the form's client area, centred in the window
    std::unordered_map<std::string, ControlView> views_;
};

}  // namespace consumidor::platform::qt
