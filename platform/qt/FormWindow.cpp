/*
 * Builds one widget per control from the form's control model and keeps each widget in step with
 * the model through an observer that it registers. Widgets nest under their parent control's
 * widget inside a fixed-size client area, which is centred in the window. Button clicks and key
 * presses never run form code directly: they are wrapped in handlers and passed to deliver_, which
 * runs them for the event loop. A close from the frame only calls onCloseRequest_.
 */
#include "platform/qt/FormWindow.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPointer>

#include "platform/qt/KeyMapping.h"
#include "platform/qt/TouchStyle.h"

namespace consumidor::platform::qt {

FormWindow::FormWindow(FormEvents& form, const Metrics& metrics, Deliver deliver,
                       std::function<void()> onCloseRequest)
    : form_(form),
      model_(&form.controls()),
      metrics_(metrics),
      deliver_(std::move(deliver)),
      onCloseRequest_(std::move(onCloseRequest)),
      client_(new QWidget(this)) {
    setObjectName(QStringLiteral("formWindow"));
    setFocusPolicy(Qt::StrongFocus);
    setStyleSheet(touchButtonStyle(metrics_));
    client_->setObjectName(QStringLiteral("formClient"));
    client_->setFixedSize(metrics_.formSize());
    resize(metrics_.formSize());
    previewKeysOf(this);  // before QWidget::event, which would take Tab for focus moves
    build(form.controls());
}

FormWindow::~FormWindow() = default;

bool FormWindow::draws(FormEvents& form) const {
    return &form == &form_ && &form.controls() == model_ && !modelAlive_.expired();
}

QWidget* FormWindow::widgetOf(const std::string& control) const {
    const auto it = views_.find(control);
    return it == views_.end() ? nullptr : it->second.widget;
}

void FormWindow::build(const ControlModel& model) {
    const ClickHandler onClick = [this](const std::string& name) {
        deliver_([this, name] { form_.click(name); });
    };
    // A parent is looked up among the views already made. It must therefore come before its
    // children in model.all(); otherwise, or when the parent has no widget, the child goes on the
    // client area.
    for (const auto& control : model.all()) {
        const auto parent = views_.find(control->parent());
        QWidget* parentWidget = parent == views_.end() ? client_ : parent->second.widget;
        ControlView view = createControlView(*control, parentWidget, metrics_, onClick);
        if (view.widget != nullptr) {
            previewKeysOf(view.widget);
            views_.emplace(control->name(), std::move(view));
        }
        // refresh also runs for controls without a widget: for the form control it sets the window
        // title.
        refresh(*control);
    }
    // Only the observer owns alive, and modelAlive_ just watches it, so draws() sees it expire
    // once the model drops the observer. The QPointer turns a call after this window is deleted
    // into nothing.
    auto alive = std::make_shared<int>(0);
    modelAlive_ = alive;
    form_.controls().observe([window = QPointer<FormWindow>(this), alive](const Control& c) {
        if (window) {
            window->refresh(c);
        }
    });
}

void FormWindow::refresh(const Control& control) {
    if (control.kind() == ControlKind::Form) {
        setWindowTitle(QString::fromStdString(control.caption()));
        return;
    }
    const auto it = views_.find(control.name());
    if (it == views_.end()) {
        return;
    }
    QWidget* widget = it->second.widget;
    const Bounds& b = control.bounds();
    widget->setGeometry(metrics_.rect(b.left, b.top, b.width, b.height));
    widget->setEnabled(control.enabled());
    widget->setVisible(control.visible());
    it->second.showLook(control);
}

void FormWindow::previewKeysOf(QWidget* widget) {
    widget->installEventFilter(this);
}

bool FormWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        deliverKey(static_cast<const QKeyEvent&>(*event));
        // Every key press on a watched widget is consumed here, so an edit or button never handles
        // the key itself. All other events go on as usual.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// A key-down with the key's Windows code, then its characters, as WM_KEYDOWN and the
// WM_CHAR messages TranslateMessage makes of it.
void FormWindow::deliverKey(const QKeyEvent& event) {
    // For example, Shift+A gives the code of A, shift set and the text "A". A key with no code
    // still delivers its characters.
    const auto key = virtualKeyOf(event.key(), event.modifiers().testFlag(Qt::KeypadModifier));
    const ShiftState shift = shiftStateOf(event.modifiers());
    const std::string characters = charactersOf(event);
    deliver_([this, key, shift, characters] {
        if (key) {
            form_.keyDown(*key, shift);
        }
        for (const char ch : characters) {
            form_.keyPress(ch);
        }
    });
}

// Closing the window from its frame is the operator leaving the form: the QtUi cancels.
void FormWindow::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps the window open; what happens next is up to onCloseRequest_.
    event->ignore();
    onCloseRequest_();
}

void FormWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // For example, a window 1024 wide with a client 800 wide puts the client at x 112. A window
    // smaller than the client gives a negative offset, which cuts both sides evenly.
    client_->move((width() - client_->width()) / 2, (height() - client_->height()) / 2);
}

}  // namespace consumidor::platform::qt
