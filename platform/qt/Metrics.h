#pragma once
// Sizes on screen. The form is described in form units on a 613 x 376 client area; one scale
// factor, the largest that lets that area fit the screen, turns units into pixels for the
// form and for every dialog, so a till's screen is filled and its keys are large enough to
// touch.

#include <QFont>
#include <QRect>
#include <QSize>

namespace consumidor::platform::qt {

class Metrics {
public:
    // The form's client area in form units.
    static constexpr int kFormWidth = 613;
    static constexpr int kFormHeight = 376;

    explicit Metrics(double scale) : scale_(scale) {}
    // The scale at which the client area fills as much of the available geometry as it can.
    static Metrics fitting(QSize available);
    // Fitting the primary screen's available geometry (1.0 without a screen).
    static Metrics forPrimaryScreen();

    double scale() const { return scale_; }
    int px(double units) const;
    QRect rect(int left, int top, int width, int height) const;
    QSize formSize() const { return {px(kFormWidth), px(kFormHeight)}; }
    // The application's font family at a height given in form units.
    QFont font(double heightUnits, bool bold = false) const;

private:
    double scale_;
};

}  // namespace consumidor::platform::qt
