#pragma once
// A device call that waits for the consumer (a capture waiting for a finger) runs on a thread
// of its own while the form goes on handling its events: the window paints and takes keys,
// and the scripted UI lets its virtual time run, so a script places a finger at one moment
// and presses a key at another. When the form no longer wants the capture (a key, a cancel)
// the device is asked to cancel it; a device that does not stop is abandoned after a grace
// period, so the form never freezes.

#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

#include "platform/Ui.h"

namespace consumidor::devices {

// The device did not end a cancelled capture within the grace period.
class ReaderNotAnswering : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How long the form waits in real time between two looks at its events, and how long a
// cancelled capture may take to end.
inline constexpr std::chrono::milliseconds kCaptureStep{1};
inline constexpr std::chrono::milliseconds kCancelGrace{2000};

template <typename Result>
class ResponsiveCapture {
public:
    // work runs on its own thread and must own everything it touches: an abandoned capture
    // may outlive the caller.
    ResponsiveCapture(std::function<Result()> work, std::function<void()> cancel)
        : shared_(std::make_shared<Shared>()), cancel_(std::move(cancel)) {
        worker_ = std::thread([shared = shared_, work = std::move(work)] {
            std::optional<Result> result;
            std::exception_ptr error;
            try {
                result = work();
            } catch (...) {
                error = std::current_exception();
            }
            const std::lock_guard lock(shared->mutex);
            shared->result = std::move(result);
            shared->error = error;
            shared->done = true;
            shared->finished.notify_all();
        });
    }

    ~ResponsiveCapture() {
        if (!finished(std::chrono::milliseconds(0))) {
            cancelOnce();
            finished(kCancelGrace);
        }
        if (isDone()) {
            worker_.join();
        } else {
            worker_.detach();
        }
    }

    ResponsiveCapture(const ResponsiveCapture&) = delete;
    ResponsiveCapture& operator=(const ResponsiveCapture&) = delete;

    // Lets the form's events run until the capture ends; cancels it once stopWanted says so.
    // Throws what the capture threw, or ReaderNotAnswering.
    Result wait(platform::Ui& ui, const std::function<bool()>& stopWanted) {
        std::optional<std::chrono::steady_clock::time_point> cancelledAt;
        while (!finished(kCaptureStep)) {
            ui.processMessages();
            if (!cancelledAt && stopWanted()) {
                cancelOnce();
                cancelledAt = std::chrono::steady_clock::now();
            }
            if (cancelledAt && std::chrono::steady_clock::now() - *cancelledAt > kCancelGrace) {
                throw ReaderNotAnswering("o leitor não encerrou a captura cancelada");
            }
        }
        const std::lock_guard lock(shared_->mutex);
        if (shared_->error) {
            std::rethrow_exception(shared_->error);
        }
        return *shared_->result;
    }

private:
    struct Shared {
        std::mutex mutex;
        std::condition_variable finished;
        bool done = false;
        std::optional<Result> result;
        std::exception_ptr error;
    };

    bool finished(std::chrono::milliseconds within) {
        std::unique_lock lock(shared_->mutex);
        return shared_->finished.wait_for(lock, within, [this] { return shared_->done; });
    }

    bool isDone() {
        const std::lock_guard lock(shared_->mutex);
        return shared_->done;
    }

    void cancelOnce() {
        if (!cancelled_) {
            cancelled_ = true;
            try {
                cancel_();
            } catch (const std::exception&) {
                // A device that cannot cancel is waited for, then abandoned.
            }
        }
    }

    std::shared_ptr<Shared> shared_;
    std::function<void()> cancel_;
    bool cancelled_ = false;
    std::thread worker_;
};

}  // namespace consumidor::devices
