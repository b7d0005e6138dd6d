#pragma once
// The form's modal event loop, and the guard every handler the event loop runs goes through.
// Qt must never see an exception: one that escapes a handler (a timer's, a queued call's, a
// click's) is kept, the form's loop is ended, and the exception is thrown again from the
// port call that was running Qt's events (runModal, processMessages, sleep, a dialog).

#include <exception>
#include <functional>

#include <QEventLoop>

namespace consumidor::platform::qt {

class ModalLoop {
public:
    // Events run by the loop and by processMessages.
    static constexpr QEventLoop::ProcessEventsFlags kFlags = QEventLoop::AllEvents;

    // Forgets an earlier close: the form is about to be shown again.
    void reset() { closeRequested_ = false; }
    // Runs events until close(), unless it was already called.
    void run();
    // The loop ends once the handler that calls this returns to it.
    void close();
    bool closing() const { return closeRequested_; }

    void guard(const std::function<void()>& handler) noexcept;
    // Throws the exception a handler let escape, once.
    void rethrowPending();

private:
    QEventLoop* running_ = nullptr;
    bool closeRequested_ = false;
    std::exception_ptr pending_;
};

}  // namespace consumidor::platform::qt
