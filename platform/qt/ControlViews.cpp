/*
 * Turns a control-model Control into a Qt widget. viewOfKind picks a builder by kind, and each
 * builder returns a ControlView that pairs a new widget under the given parent with an update
 * function. That function copies the control's caption, colours or rows into the widget.
 * createControlView then names the widget after the control and sizes its font from the control's
 * height. Form and Timer controls get no widget.
 */
#include "platform/qt/ControlViews.h"

#include <algorithm>

#include <QFrame>
#include <QLineEdit>

#include "platform/qt/BenefitGrid.h"
#include "platform/qt/CaptionLabel.h"
#include "platform/qt/Colours.h"
#include "platform/qt/RoundedShape.h"
#include "platform/qt/TouchButton.h"

namespace consumidor::platform::qt {

namespace {

QString captionOf(const Control& c) {
    return QString::fromStdString(c.caption());
}

// Text height in form units: keypad digits large, other captions as their box allows.
double textUnits(const Control& c) {
    // For example, a button 40 units high shows a one-character caption at 18 units and "OK" at
    // min(12, 12) = 12; a two-line label 30 high gets 30 × 0.62 / 2 = 9.3.
    const auto lines = std::count(c.caption().begin(), c.caption().end(), '\n') + 1;
    const double height = c.bounds().height;
    switch (c.kind()) {
        case ControlKind::Button:
            return c.caption().size() == 1 ? height * 0.45 : std::min(12.0, height * 0.3);
        case ControlKind::Label:
            return std::min(22.0, height * 0.62 / static_cast<double>(lines));
        case ControlKind::Edit:
            return height * 0.5;
        default:
            return 12.0;
    }
}

ControlView labelView(QWidget* parent) {
    auto* label = new CaptionLabel(parent);
    return {label, [label](const Control& s) {
                label->setCaption(captionOf(s));
                // Both colours pass through colourOf, so a default colour leaves the label's
                // palette in use.
                label->setColours(colourOf(s.colour()), colourOf(s.fontColour()));
            }};
}

ControlView buttonView(const Control& c, QWidget* parent, const ClickHandler& onClick) {
    auto* button = new TouchButton(parent);
    // The click handler captures a copy of onClick and the control's name, not the control, and
    // reports that name.
    QObject::connect(button, &QPushButton::clicked, [onClick, name = c.name()] { onClick(name); });
    return {button, [button](const Control& s) {
                button->setCaption(captionOf(s));
                const auto background = colourOf(s.colour());
                const QString style =
                    background ? QStringLiteral("background-color: %1;").arg(background->name())
                               : QString();
                // Setting a style sheet polishes the button anew: only when it changes.
                if (style != button->styleSheet()) {
                    button->setStyleSheet(style);
                }
            }};
}

ControlView panelView(QWidget* parent) {
    auto* panel = new QFrame(parent);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(2);
    panel->setAutoFillBackground(true);  // panels cover the controls under them
    return {panel, [panel](const Control& s) {
                // Starting from the parent's palette on every update means a control set back to
                // the default colour loses its earlier one.
                QPalette palette = panel->parentWidget()->palette();
                if (const auto colour = colourOf(s.colour())) {
                    palette.setColor(QPalette::Window, *colour);
                }
                panel->setPalette(palette);
            }};
}

ControlView shapeView(QWidget* parent) {
    auto* shape = new RoundedShape(parent);
    return {shape, [shape](const Control& s) {
                // A shape with the default colour is filled white.
                shape->setBrush(colourOf(s.colour()).value_or(QColor(Qt::white)));
            }};
}

ControlView editView(QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    // Read-only and unfocusable, the edit only shows the caption.
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    return {edit, [edit](const Control& s) { edit->setText(captionOf(s)); }};
}

ControlView gridView(QWidget* parent, const Metrics& metrics) {
    auto* grid = new BenefitGrid(parent, metrics);
    return {grid, [grid](const Control& s) {
                grid->setTitleColours(colourOf(s.colour()), colourOf(s.fontColour()));
                grid->setRows(s.rows());
            }};
}

ControlView viewOfKind(const Control& c, QWidget* parent, const Metrics& metrics,
                       const ClickHandler& onClick) {
    switch (c.kind()) {
        case ControlKind::Label:
            return labelView(parent);
        case ControlKind::Button:
            return buttonView(c, parent, onClick);
        case ControlKind::Panel:
            return panelView(parent);
        case ControlKind::Shape:
            return shapeView(parent);
        case ControlKind::Edit:
            return editView(parent);
        case ControlKind::Grid:
            return gridView(parent, metrics);
        // These kinds produce an empty ControlView, and createControlView skips its null widget.
        case ControlKind::Form:
        case ControlKind::Timer:
            break;
    }
    return {};
}

}  // namespace

ControlView createControlView(const Control& control, QWidget* parent, const Metrics& metrics,
                              const ClickHandler& onClick) {
    ControlView view = viewOfKind(control, parent, metrics, onClick);
    if (view.widget != nullptr) {
        view.widget->setObjectName(QString::fromStdString(control.name()));
        // Keypad digits and title-sized labels stand out.
        const bool bold =
            (control.kind() == ControlKind::Button && control.caption().size() == 1) ||
            (control.kind() == ControlKind::Label && control.bounds().height >= 26);
        // The font size is textUnits converted by metrics; a label 30 units high is bold, one 20
        // units high is not.
        view.widget->setFont(metrics.font(textUnits(control), bold));
    }
    return view;
}

}  // namespace consumidor::platform::qt
