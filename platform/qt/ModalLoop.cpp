/*
 * Runs nested event loops and keeps the first exception that a guarded handler throws until the
 * port call that ran the events rethrows it.
 */
#include "platform/qt/ModalLoop.h"

namespace consumidor::platform::qt {

void ModalLoop::run() {
    // A close or exception that came before run starts no loop; the outer loop is restored
    // afterwards, so close always quits the innermost one.
    if (!closeRequested_ && !pending_) {
        QEventLoop loop;
        QEventLoop* outer = running_;
        running_ = &loop;
        loop.exec(kFlags);
        running_ = outer;
    }
    rethrowPending();
}

void ModalLoop::close() {
    closeRequested_ = true;
    if (running_ != nullptr) {
        running_->quit();
    }
}

void ModalLoop::guard(const std::function<void()>& handler) noexcept {
    try {
        handler();
    } catch (...) {
        // Only the first exception is kept; later ones are dropped.
        if (!pending_) {
            pending_ = std::current_exception();
        }
        if (running_ != nullptr) {
            running_->quit();
        }
    }
}

void ModalLoop::rethrowPending() {
    if (pending_) {
        std::exception_ptr error = nullptr;
        std::swap(error, pending_);
        std::rethrow_exception(error);
    }
}

}  // namespace consumidor::platform::qt
