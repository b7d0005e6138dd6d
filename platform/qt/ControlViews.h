#pragma once
// One widget per control of the form, by kind: labels, touch buttons, panels, rounded shapes,
// read-only edits and the benefit grid. Timers and the form itself have no widget.

#include <functional>
#include <string>

#include <QWidget>

#include "platform/ControlModel.h"
#include "platform/qt/Metrics.h"

namespace consumidor::platform::qt {

// The widget of one control and how its caption and colours are shown on it; its place,
// visibility and enabled state are the window's to set.
struct ControlView {
    QWidget* widget = nullptr;
    std::function<void(const Control&)> showLook;
};

using ClickHandler = std::function<void(const std::string& control)>;

// The view of a control, its widget a child of parent named after the control; a click on a
// button calls onClick with the control's name. An empty view for timers and the form.
ControlView createControlView(const Control& control, QWidget* parent, const Metrics& metrics,
                              const ClickHandler& onClick);

}  // namespace consumidor::platform::qt
