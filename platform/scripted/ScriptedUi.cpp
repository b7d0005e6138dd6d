#include "platform/scripted/ScriptedUi.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace consumidor::platform::scripted {

namespace {

// Why a window would not deliver a click on the control: unknown, or it or a parent is
// disabled or hidden. Empty when it would.
std::string clickRefusal(ControlModel& controls, std::string_view name) {
    const Control* control = controls.find(name);
    if (control == nullptr) {
        return "unknown control";
    }
    // The parent chain is bounded by the number of controls, whatever the description says.
    for (std::size_t depth = 0; control != nullptr && depth <= controls.all().size(); ++depth) {
        const std::string whose = control->name() == name ? "" : " (" + control->name() + ")";
        if (!control->visible()) {
            return "hidden" + whose;
        }
        if (!control->enabled()) {
            return "disabled" + whose;
        }
        control = control->parent().empty() ? nullptr : controls.find(control->parent());
    }
    return {};
}

}  // namespace

ScriptedUi::ScriptedUi(Script script) : start_(script.start), cursor_(std::move(script.items)) {}

ScriptedUi::ScriptedUi(const std::filesystem::path& scriptFile)
    : ScriptedUi(Script::load(scriptFile)) {}

core::DateTime ScriptedUi::now() const {
    return start_ + std::chrono::duration_cast<std::chrono::microseconds>(now_);
}

// Modal loop ------------------------------------------------------------------------------

void ScriptedUi::runModal(FormEvents& form) {
    if (form_ != nullptr) {
        throw std::logic_error("runModal: a form is already showing");
    }
    beginShowing(form);
    try {
        runShowing(form);
    } catch (const ScriptStalled&) {
        // Noted where the showing was ended.
    } catch (...) {
        endShowing();
        throw;
    }
    endShowing();
}

void ScriptedUi::beginShowing(FormEvents& form) {
    form_ = &form;
    closeRequested_ = false;
    stalled_ = false;
    spent_ = 0;
    ranOutAt_ = now_;
    visible_ = true;
}

void ScriptedUi::endShowing() {
    form_ = nullptr;
    stalled_ = false;
    visible_ = false;
}

void ScriptedUi::runShowing(FormEvents& form) {
    form.onShow();
    form.onActivate();
    // A handler that swallowed ScriptStalled has returned: the showing is over all the same.
    while (!closeRequested_ && !stalled_) {
        if (const std::optional<Millis> next = cursor_.nextEventAt()) {
            runUntil(*next, Sources::Everything);
        } else {
            finishScript();
        }
    }
}

// The script has nothing more for the form: what is still pending runs for a while, then
// the form is cancelled as an operator walking away would leave it.
void ScriptedUi::finishScript() {
    runUntil(ranOutAt_ + kEndGrace, Sources::Everything);
    if (!closeRequested_) {
        cancelForScriptEnd();
    }
}

void ScriptedUi::cancelForScriptEnd() {
    note("script ended: form cancelled");
    deliver(Click{std::string(kCancelControl)});
    if (!closeRequested_) {
        stall("script ended: the cancel did not close the form; its showing was ended");
    }
}

bool ScriptedUi::scriptOverdue() const {
    return form_ != nullptr && !closeRequested_ && !cursor_.nextEventAt() &&
           now_ >= ranOutAt_ + kEndGrace;
}

void ScriptedUi::stall(const std::string& why) {
    note(why);
    stalled_ = true;
    throw ScriptStalled(why);
}

// Counts one handler or port call against the showing's budget.
void ScriptedUi::spend() {
    if (stalled_) {
        throw ScriptStalled("the showing was ended");
    }
    if (++spent_ > kEventBudget) {
        stall("event limit of " + std::to_string(kEventBudget) + " reached: the showing was ended");
    }
}

void ScriptedUi::close() {
    if (form_ != nullptr) {
        closeRequested_ = true;
    }
}

void ScriptedUi::processMessages() {
    spend();
    if (!runUntil(now_, Sources::Everything)) {
        now_ += kIdleStep;
    }
    if (scriptOverdue()) {
        cancelForScriptEnd();
    }
}

void ScriptedUi::post(std::function<void()> call) {
    {
        const std::lock_guard lock(posted_->mutex);
        posted_->calls.push_back(std::move(call));
    }
    posted_->arrived.notify_all();
}

bool ScriptedUi::hasPosted() {
    const std::lock_guard lock(posted_->mutex);
    return !posted_->calls.empty();
}

void ScriptedUi::sleep(std::chrono::milliseconds ms) {
    spend();
    runUntil(now_ + std::max(ms, Millis{0}), Sources::TimersOnly);
}

void ScriptedUi::showForm() {
    visible_ = true;
    windowEvents_.emplace_back("show");
}

void ScriptedUi::hideForm() {
    visible_ = false;
    windowEvents_.emplace_back("hide");
}

void ScriptedUi::bringToFront() {
    windowEvents_.emplace_back("front");
}

TimerId ScriptedUi::startTimer(std::chrono::milliseconds interval,
                               std::function<void()> onTimeout) {
    return timers_.start(now_, interval, std::move(onTimeout));
}

void ScriptedUi::stopTimer(TimerId id) {
    timers_.stop(id);
}

// Event delivery -----------------------------------------------------------------------------

// Runs everything that falls due up to `until`; the clock then reads `until`, unless the
// form was closed, which ends the showing at the moment of closing. True when anything ran.
bool ScriptedUi::runUntil(Millis until, Sources sources) {
    bool ran = false;
    while (runNext(until, sources)) {
        ran = true;
    }
    if (sources == Sources::TimersOnly || !closeRequested_) {
        now_ = std::max(now_, until);
    }
    return ran;
}

// Runs the one thing due next: a queued call, else the earliest of the timers and the
// script's next event, a timer first when both are due at one moment.
bool ScriptedUi::runNext(Millis until, Sources sources) {
    const bool everything = sources == Sources::Everything;
    if (everything && closeRequested_) {
        return false;
    }
    if (everything && hasPosted()) {
        runPosted();
        return true;
    }
    const std::optional<Millis> timerDue = timers_.nextDue(until);
    std::optional<Millis> eventDue =
        everything && form_ != nullptr ? cursor_.nextEventAt() : std::nullopt;
    if (eventDue && *eventDue > until) {
        eventDue.reset();
    }
    if (timerDue && (!eventDue || *timerDue <= *eventDue)) {
        now_ = std::max(now_, *timerDue);
        spend();
        timers_.fireEarliest();
        return true;
    }
    if (eventDue) {
        now_ = std::max(now_, *eventDue);
        deliverNextEvent();
        return true;
    }
    return false;
}

void ScriptedUi::runPosted() {
    std::function<void()> call;
    {
        const std::lock_guard lock(posted_->mutex);
        call = std::move(posted_->calls.front());
        posted_->calls.pop_front();
    }
    spend();
    call();
}

void ScriptedUi::deliverNextEvent() {
    // The transcript may be written to a file: an unused text stays masked.
    for (const Item& unused : cursor_.skipAnswers()) {
        note("unused answer '" + std::get<Answer>(unused.action).describeMasked() + "' (line " +
             std::to_string(unused.line) + ")");
    }
    const ScriptEvent event = cursor_.takeEvent();
    if (!cursor_.nextEventAt()) {
        ranOutAt_ = now_;
    }
    spend();
    std::visit([this](const auto& what) { deliver(what); }, event.what);
}

void ScriptedUi::deliver(const TypedCharacter& character) {
    if (character.keyDown) {
        const Keystroke stroke = keystrokeFor(character.bytes);
        form_->keyDown(stroke.key, stroke.shift);
    }
    for (const char byte : character.bytes) {
        if (closeRequested_) {
            return;
        }
        form_->keyPress(byte);
    }
}

// Runs the calls devices queue as they come, in real time, until the form closes or the
// time is up.
void ScriptedUi::deliver(const Wait& wait) {
    const auto deadline = std::chrono::steady_clock::now() + wait.devices;
    while (!closeRequested_) {
        {
            std::unique_lock lock(posted_->mutex);
            if (!posted_->arrived.wait_until(lock, deadline,
                                             [this] { return !posted_->calls.empty(); })) {
                return;
            }
        }
        while (!closeRequested_ && hasPosted()) {
            runPosted();
        }
    }
}

void ScriptedUi::deliver(const Keystroke& stroke) {
    form_->keyDown(stroke.key, stroke.shift);
}

void ScriptedUi::deliver(const Click& click) {
    const std::string refusal = clickRefusal(form_->controls(), click.control);
    if (!refusal.empty()) {
        note("click " + click.control + " not delivered: " + refusal);
        return;
    }
    form_->click(click.control);
}

void ScriptedUi::deliver(const FingerprintAction& action) {
    if (const std::string problem = deliverFingerprint(action); !problem.empty()) {
        note(problem);
    }
}

// Transcript --------------------------------------------------------------------------------

nlohmann::json ScriptedUi::transcriptJson() const {
    return transcript_.toJson();
}

void ScriptedUi::writeTranscript(const std::filesystem::path& path) const {
    transcript_.writeJson(path);
}

void ScriptedUi::note(std::string text) {
    transcript_.note(std::move(text), now());
}

}  // namespace consumidor::platform::scripted
