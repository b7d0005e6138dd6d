#pragma once
// The production user interface on Qt 6 Widgets: the form's window drawn from its control
// model, the modal loop, timers, and every dialog the form opens, sized for touch.
//
// The process needs a QApplication: the host's when it has one, else one the port makes
// (see QtApplication.h). On a real screen the form fills it; offscreen (tests, benchmarks)
// it is an ordinary window of the same scaled size.
//
// Modal loop: runModal shows the window, calls the form's onShow and onActivate, then runs
// Qt's events until close() is called and the current handler has returned; the window is
// hidden again and kept for the next showing of the same form. Handlers run by the event
// loop never let an exception into Qt: it ends the showing and is thrown again from
// runModal (or from the processMessages, sleep or dialog call that ran the handler).

#include <memory>

#include "platform/Ui.h"

class QWidget;

namespace consumidor::platform::qt {

class QtUi final : public Ui {
public:
    // Throws std::runtime_error when no QApplication can be had (no display).
    QtUi();
    ~QtUi() override;

    // Clock
    core::DateTime now() const override;

    // Modal loop
    void runModal(FormEvents& form) override;
    void close() override;
    void processMessages() override;
    void post(std::function<void()> call) override;
    void sleep(std::chrono::milliseconds ms) override;
    void showForm() override;
    void hideForm() override;
    void bringToFront() override;
    TimerId startTimer(std::chrono::milliseconds interval,
                       std::function<void()> onTimeout) override;
    void stopTimer(TimerId id) override;

    // Dialogs
    bool message(const MessageRequest& request) override;
    bool numericKeypad(const KeypadRequest& request, std::string& value) override;
    bool search(core::DataSet& data, const SearchRequest& request) override;
    std::optional<std::vector<std::string>> additionalInfo(
        const std::vector<std::string>& values) override;
    void showProgress(const ProgressRequest& request) override;
    void hideProgress() override;
    void repaint() override;
    bool editConsumer(ConsumerEditRequest& request) override;
    void fiscalReports() override;
    void presenceList(std::vector<std::string>& work) override;
    void turnstileImport(std::vector<std::string>& work) override;

    // The form's window once a form was shown, else null: tests and benchmarks drive it.
    QWidget* formWindow() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace consumidor::platform::qt
