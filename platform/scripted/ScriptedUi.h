#pragma once
// The headless user interface: plays a script (platform/scripted/Script.h) against the form
// on a virtual clock and records every dialog it shows. Tests drive every flow of the form
// with it, and a host can run the plug-in without a screen.
//
// The modal loop: runModal calls the form's onShow and onActivate, then, until close() is
// called, takes the script's next event, lets the virtual clock run up to its time - queued
// calls first, in the order they were posted, then every timer due by then in time order (a
// timer due at the event's own time before the event) - and delivers it to the form as a
// window would: key-downs to keyDown, characters to keyPress, clicks to click. The loop ends
// once close() was called and the current handler has returned.
//
// When the script runs out with the form still open, timers and queued calls run for one more
// second of virtual time; then the transcript notes "script ended: form cancelled" and the
// form gets a click of its cancel button, sbtcancelar. When that does not close it (the
// control is disabled or unknown, or its handler does not close), the showing is ended anyway
// and noted. No showing runs for ever: one showing may run at most kEventBudget handlers and
// port calls, past which it ends with a note as well.
//
// post() may be called from any thread: a device's thread queues its events that way, and a
// "devices N" item waits for them in real time.
//
// Inside a handler, processMessages() delivers what is due at the current virtual time:
// queued calls, timers and script events, so that a loop waiting in a handler sees the keys
// and clicks of the script as it would on a real window. A call that finds nothing due lets
// one millisecond of virtual time pass, so such a loop reaches the script's next event, and,
// past the script's end, the cancel above. sleep() lets its time pass firing the timers
// that fall due, but delivers no input.
//
// An ending forced inside a handler unwinds it by throwing ScriptStalled, which runModal
// catches; every later port call of that showing throws it again.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/Ui.h"
#include "platform/scripted/Script.h"
#include "platform/scripted/ScriptCursor.h"
#include "platform/scripted/Transcript.h"
#include "platform/scripted/VirtualTimers.h"

namespace consumidor::platform::scripted {

// Raised inside the form's handlers to end a showing that outlived its script.
class ScriptStalled : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ScriptedUi final : public Ui {
public:
    // Virtual time timers and queued calls still get after the script's last event.
    static constexpr Millis kEndGrace{1000};
    // Virtual time a call of processMessages lets pass when nothing is due.
    static constexpr Millis kIdleStep{1};
    // Handlers and port calls one showing of the form may run.
    static constexpr std::size_t kEventBudget = 1'000'000;
    // The control whose click cancels the form.
    static constexpr std::string_view kCancelControl = "sbtcancelar";

    explicit ScriptedUi(Script script);
    // Loads the script from a file; throws as Script::load does.
    explicit ScriptedUi(const std::filesystem::path& scriptFile);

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

    // Dialogs: answered from the script, recorded in the transcript
    bool message(const MessageRequest& request) override;
    bool numericKeypad(const KeypadRequest& request, std::string& value) override;
    bool search(core::DataSet& data, const SearchRequest& request) override;
    std::optional<std::vector<std::string>> additionalInfo(
        const std::vector<std::string>& values) override;
    void showProgress(const ProgressRequest& request) override;
    void hideProgress() override;
    bool editConsumer(ConsumerEditRequest& request) override;
    void fiscalReports() override;
    void presenceList(std::vector<std::string>& work) override;
    void turnstileImport(std::vector<std::string>& work) override;

    // What happened ----------------------------------------------------------------------
    // Every dialog shown and every note, in order.
    const std::vector<DialogRecord>& records() const { return transcript_.records(); }
    nlohmann::json transcriptJson() const;
    // Throws std::runtime_error naming the path when the file cannot be written.
    void writeTranscript(const std::filesystem::path& path) const;
    // Virtual time since the script's start.
    Millis elapsed() const { return now_; }
    bool formVisible() const { return visible_; }
    // "show", "hide" and "front", in the order the form asked for them.
    const std::vector<std::string>& windowEvents() const { return windowEvents_; }

private:
    enum class Sources { Everything, TimersOnly };

    // The answer a dialog gets, or why it gets none.
    struct Reply {
        std::optional<Answer> answer;
        std::string problem;   // empty when the script answered as expected
        bool missing = false;  // no answer stood in the script
    };

    void beginShowing(FormEvents& form);
    void endShowing();
    void runShowing(FormEvents& form);
    void finishScript();
    void cancelForScriptEnd();
    bool scriptOverdue() const;
    [[noreturn]] void stall(const std::string& why);
    void spend();

    bool runUntil(Millis until, Sources sources);
    bool runNext(Millis until, Sources sources);
    void runPosted();
    void deliverNextEvent();
    void deliver(const TypedCharacter& character);
    void deliver(const Keystroke& stroke);
    void deliver(const Click& click);
    void deliver(const Wait& wait);
    bool hasPosted();
    void deliver(const FingerprintAction& action);

    Reply replyFor(std::string_view dialog, std::initializer_list<Answer::Kind> fitting);
    void record(DialogRecord record, const std::string& problem);
    void record(std::string kind, std::string text, std::string answer,
                const std::string& problem = {});
    void note(std::string text);

    core::DateTime start_;
    ScriptCursor cursor_;
    VirtualTimers timers_;
    // Queued calls; devices queue them from threads of their own.
    struct PostedCalls {
        std::mutex mutex;
        std::condition_variable arrived;
        std::deque<std::function<void()>> calls;
    };
    std::unique_ptr<PostedCalls> posted_ = std::make_unique<PostedCalls>();
    Transcript transcript_;
    Millis now_{0};

    FormEvents* form_ = nullptr;  // the form of the running showing
    bool closeRequested_ = false;
    bool stalled_ = false;
    Millis ranOutAt_{0};  // when the script's last event was delivered
    std::size_t spent_ = 0;

    bool visible_ = false;
    std::vector<std::string> windowEvents_;
};

}  // namespace consumidor::platform::scripted
