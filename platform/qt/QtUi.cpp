#include "platform/qt/QtUi.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include "platform/Clock.h"
#include "platform/qt/ConsumerEditDialog.h"
#include "platform/qt/FormWindow.h"
#include "platform/qt/InfoScreen.h"
#include "platform/qt/InitialsDialog.h"
#include "platform/qt/KeypadDialog.h"
#include "platform/qt/MessageDialog.h"
#include "platform/qt/ModalLoop.h"
#include "platform/qt/ProgressWindow.h"
#include "platform/qt/QtApplication.h"
#include "platform/qt/QtTimers.h"
#include "platform/qt/SearchDialog.h"

namespace consumidor::platform::qt {

namespace {

// The control whose click is the operator leaving the form.
constexpr const char* kCancelControl = "sbtcancelar";

// Platforms without a screen of their own: the form is an ordinary window there.
bool realScreen() {
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

// Hides the form's window however a showing ends.
struct HiddenOnExit {
    QWidget& window;
    ~HiddenOnExit() { window.hide(); }
};

}  // namespace

struct QtUi::State {
    State()
        : metrics(Metrics::forPrimaryScreen()),
          timers([this](const auto& handler) { loop.guard(handler); }) {}

    QWidget* dialogParent() const { return window && window->isVisible() ? window.get() : nullptr; }

    void showWindow() {
        if (realScreen()) {
            // Without a window manager nobody applies the full-screen state: the window takes
            // the screen's geometry itself, and a manager then keeps it full screen.
            window->setGeometry(window->screen()->geometry());
            window->showFullScreen();
        } else {
            window->show();
        }
        bringToFront();
    }

    void bringToFront() {
        window->raise();
        window->activateWindow();
        window->setFocus();
    }

    // The form's window, made anew for a form it does not draw.
    FormWindow& windowFor(FormEvents& form) {
        if (!window || !window->draws(form)) {
            window = std::make_unique<FormWindow>(
                form, metrics, [this](const auto& handler) { loop.guard(handler); },
                [this, &form] { cancel(form); });
        }
        return *window;
    }

    // The form's own cancel; a form that does not close on it is closed all the same, as a
    // window closed from its frame is.
    void cancel(FormEvents& form) {
        loop.guard([&form] { form.click(kCancelControl); });
        if (!loop.closing()) {
            loop.close();
        }
    }

    void showInfoScreen(const QString& title, const QString& description) {
        InfoScreen screen(dialogParent(), metrics, title, description);
        screen.exec();
        loop.rethrowPending();
    }

    Metrics metrics;
    SystemClock clock;
    ModalLoop loop;
    QtTimers timers;
    QObject postTarget;
    std::unique_ptr<FormWindow> window;
    std::unique_ptr<ProgressWindow> progress;
};

QtUi::QtUi() {
    ensureApplication();
    state_ = std::make_unique<State>();
}

QtUi::~QtUi() {
    // A plug-in's statics end after the host's main, when a QApplication the host made may
    // already be gone; Qt objects cannot be destroyed then, and the process is ending anyway.
    if (QCoreApplication::instance() == nullptr) {
        static_cast<void>(state_.release());
    }
}

core::DateTime QtUi::now() const {
    return state_->clock.now();
}

void QtUi::runModal(FormEvents& form) {
    FormWindow& window = state_->windowFor(form);
    const HiddenOnExit hidden{window};
    state_->loop.reset();
    state_->showWindow();
    form.onShow();
    form.onActivate();
    state_->loop.run();
}

void QtUi::close() {
    state_->loop.close();
}

void QtUi::processMessages() {
    QCoreApplication::processEvents(ModalLoop::kFlags);
    state_->loop.rethrowPending();
}

void QtUi::post(std::function<void()> call) {
    QMetaObject::invokeMethod(
        &state_->postTarget, [this, call = std::move(call)] { state_->loop.guard(call); },
        Qt::QueuedConnection);
}

void QtUi::sleep(std::chrono::milliseconds ms) {
    QEventLoop waiting;
    QTimer::singleShot(ms, Qt::PreciseTimer, &waiting, &QEventLoop::quit);
    waiting.exec(ModalLoop::kFlags);
    state_->loop.rethrowPending();
}

void QtUi::showForm() {
    if (state_->window) {
        state_->showWindow();
    }
}

void QtUi::hideForm() {
    if (state_->window) {
        state_->window->hide();
    }
}

void QtUi::bringToFront() {
    if (state_->window) {
        state_->bringToFront();
    }
}

TimerId QtUi::startTimer(std::chrono::milliseconds interval, std::function<void()> onTimeout) {
    return state_->timers.start(interval, std::move(onTimeout));
}

void QtUi::stopTimer(TimerId id) {
    state_->timers.stop(id);
}

bool QtUi::message(const MessageRequest& request) {
    MessageDialog dialog(state_->dialogParent(), state_->metrics, request);
    const bool answer = dialog.ask();
    state_->loop.rethrowPending();
    return answer;
}

bool QtUi::numericKeypad(const KeypadRequest& request, std::string& value) {
    KeypadDialog dialog(state_->dialogParent(), state_->metrics, request, value);
    const std::optional<std::string> typed = dialog.ask();
    state_->loop.rethrowPending();
    if (typed) {
        value = *typed;
    }
    return typed.has_value();
}

bool QtUi::search(core::DataSet& data, const SearchRequest& request) {
    SearchDialog dialog(state_->dialogParent(), state_->metrics, data, request);
    const bool picked = dialog.pick();
    state_->loop.rethrowPending();
    return picked;
}

std::optional<std::vector<std::string>> QtUi::additionalInfo(
    const std::vector<std::string>& values) {
    InitialsDialog dialog(state_->dialogParent(), state_->metrics, values);
    auto answers = dialog.ask();
    state_->loop.rethrowPending();
    return answers;
}

void QtUi::showProgress(const ProgressRequest& request) {
    if (!state_->progress) {
        state_->progress = std::make_unique<ProgressWindow>(nullptr, state_->metrics);
    }
    state_->progress->showRequest(request);
    // Painted now: the work that follows may keep the event loop from running for a while.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    state_->loop.rethrowPending();
}

void QtUi::repaint() {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    state_->loop.rethrowPending();
}

void QtUi::hideProgress() {
    if (state_->progress) {
        state_->progress->hide();
    }
}

bool QtUi::editConsumer(ConsumerEditRequest& request) {
    ConsumerEditDialog dialog(state_->dialogParent(), state_->metrics, request);
    const std::optional<std::vector<std::string>> values = dialog.ask();
    state_->loop.rethrowPending();
    if (!values) {
        return false;
    }
    for (std::size_t i = 0; i < request.fields.size(); ++i) {
        request.fields[i].value = values->at(i);
    }
    return true;
}

void QtUi::fiscalReports() {
    state_->showInfoScreen(QStringLiteral("Relatórios Fiscais"),
                           QStringLiteral("Os relatórios fiscais (leitura X, redução Z, memória "
                                          "fiscal) são emitidos pelo módulo fiscal do caixa."));
}

void QtUi::presenceList(std::vector<std::string>&) {
    state_->showInfoScreen(QStringLiteral("Lista de Presença"),
                           QStringLiteral("A lista de presença dos consumidores é mantida pelo "
                                          "módulo de presença do caixa."));
}

void QtUi::turnstileImport(std::vector<std::string>&) {
    state_->showInfoScreen(QStringLiteral("Importação da Catraca"),
                           QStringLiteral("Os registros da catraca são importados pelo módulo "
                                          "de catraca do caixa."));
}

QWidget* QtUi::formWindow() const {
    return state_->window.get();
}

}  // namespace consumidor::platform::qt
