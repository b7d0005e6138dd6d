/*
 * Drives the scripted UI's modal loop against a fake form and checks the order and simulated time
 * of each call it makes. Each Session parses a script into a ScriptedUi and builds a FakeForm on
 * it. runModal then plays the script's keys, characters and clicks to the form's handlers, running
 * timers and posted calls between them, and the form logs each call as "<ms> <what>". Tests
 * compare that log, the notes the loop records when it refuses or ends something, and the elapsed
 * time. Showings run one at a time, and the script's position and clock carry over from one
 * showing to the next.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "FakeForm.h"

namespace consumidor::platform::scripted {
namespace {

using testing::FakeForm;
using Calls = std::vector<std::string>;

// Owns one scripted run. ui is declared before form, so it is built first, as the form's
// constructor needs.
struct Session {
    explicit Session(const char* script) : ui(Script::parse(script)), form(ui) {}

    // Keeps only the records the loop wrote with kind "note", its remarks on refused clicks and
    // ended showings, and drops the dialog records.
    Calls notes() const {
        Calls texts;
        for (const DialogRecord& record : ui.records()) {
            if (record.kind == "note") {
                texts.push_back(record.text);
            }
        }
        return texts;
    }
    // The calls from the first one equal to `first` on.
    Calls callsFrom(const std::string& first) const {
        // When no call equals first, find returns end and the result is empty, so a missing anchor
        // makes the comparison fail rather than crash.
        return Calls(std::find(form.calls.begin(), form.calls.end(), first), form.calls.end());
    }

    ScriptedUi ui;
    FakeForm form;
};

TEST(ModalLoop, DeliversEachEventAtItsTime) {
    // Each typed character gets a key down with its key code ('1' is 49, 'a' is 65) and a press, 5
    // ms apart, so the burst ends at 5. "+10" counts from there: Enter comes at 15, the press-only
    // "chars x" at 25 and the click at 35.
    Session s("type 1a every 5\n+10 key Ctrl+Enter\n+10 chars x\n+10 click sbtEnter\n");
    s.ui.runModal(s.form);
    EXPECT_EQ(s.form.calls,
              (Calls{"0 show", "0 activate", "0 down 49", "0 press 1", "5 down 65", "5 press a",
                     "15 down 13 ctrl", "25 press x", "35 click sbtEnter"}));
    EXPECT_EQ(s.ui.elapsed(), Millis{35});
    EXPECT_TRUE(s.notes().empty());
}

// One typed-badge case: the script, and the calls expected at the end of the log.
struct TypedBadge {
    const char* script;
    Calls tail;  // the last calls, from the last digit on
};

// Lets googletest print a case as its script.
void PrintTo(const TypedBadge& c, std::ostream* os) {
    *os << c.script;
}

class TypedBadgeTimer : public ::testing::TestWithParam<TypedBadge> {};

// The form's typed-badge rule: the first key starts a 50 ms timer, Enter stops it; the
// timer fires only when the code took longer than that.
TEST_P(TypedBadgeTimer, FiresOnlyWhenTheBurstOutlastsIt) {
    Session s(GetParam().script);
    // Empty until the first key down. The handlers capture it by reference, so the timer's own
    // callback can stop that timer and fire only once.
    std::optional<TimerId> timer;
    s.form.onKeyDown = [&](int key) {
        // Enter stops a started timer. Any other key, or an Enter before any timer exists, starts
        // one when none was started yet.
        if (key == vk::Enter && timer) {
            s.ui.stopTimer(*timer);
        } else if (!timer) {
            timer = s.ui.startTimer(Millis{50}, [&] {
                s.form.log("timer");
                s.ui.stopTimer(*timer);
            });
        }
    };
    s.ui.runModal(s.form);
    const Calls& calls = s.form.calls;
    // Compares only the last tail.size() calls. The cast turns the unsigned size into a signed
    // iterator offset.
    EXPECT_EQ(Calls(calls.end() - static_cast<long>(GetParam().tail.size()), calls.end()),
              GetParam().tail);
}

// First case: ten digits 5 ms apart end at 45 and Enter comes at 65, so the timer fires at 50.
// Second: digits 4 ms apart end at 36, and Enter at 41 stops the timer before 50, so no "timer"
// line appears. Third: all digits come at 0 and Enter at absolute 50, and the timer due at 50 runs
// before the key down at 50.
INSTANTIATE_TEST_SUITE_P(
    ModalLoop, TypedBadgeTimer,
    ::testing::Values(TypedBadge{"type 1234567890 every 5\n+20 key Enter\n+5 click sbtEnter",
                                 {"45 press 0", "50 timer", "65 down 13", "70 click sbtEnter"}},
                      TypedBadge{"type 1234567890 every 4\n+5 key Enter\n+5 click sbtEnter",
                                 {"36 press 0", "41 down 13", "46 click sbtEnter"}},
                      TypedBadge{"type 1234567890\n@50 key Enter\n+5 click sbtEnter",
                                 {"0 press 0", "50 timer", "50 down 13", "55 click sbtEnter"}}));

TEST(ModalLoop, FiresRepeatingTimersInTimeOrderBetweenEvents) {
    // Timers every 30 and 50 ms run in time order: 30, 50, 60, 90, then the 50 ms timer at 100
    // before the click due at that same moment. That click ends the showing before the 30 ms
    // timer's turn at 120.
    Session s("@100 click sbtEnter");
    s.form.onActivated = [&] {
        s.ui.startTimer(Millis{30}, [&] { s.form.log("t30"); });
        s.ui.startTimer(Millis{50}, [&] { s.form.log("t50"); });
    };
    s.ui.runModal(s.form);
    EXPECT_EQ(s.callsFrom("30 t30"),
              (Calls{"30 t30", "50 t50", "60 t30", "90 t30", "100 t50", "100 click sbtEnter"}));
}

TEST(ModalLoop, RunsQueuedCallsFirstInTheOrderPosted) {
    // Posted calls run before time advances, all at 0: A and B in posting order, then C, which A
    // put at the end of the queue. The 5 ms timer then fires at 5 and 10, and the one at 10 comes
    // before the click at 10.
    Session s("+10 click sbtEnter");
    s.form.onActivated = [&] {
        s.ui.post([&] {
            s.form.log("A");
            s.ui.post([&] { s.form.log("C"); });
        });
        s.ui.post([&] { s.form.log("B"); });
        s.ui.startTimer(Millis{5}, [&] { s.form.log("timer"); });
    };
    s.ui.runModal(s.form);
    EXPECT_EQ(s.callsFrom("0 A"),
              (Calls{"0 A", "0 B", "0 C", "5 timer", "10 timer", "10 click sbtEnter"}));
}

TEST(ModalLoop, LoopInAHandlerSeesTheScriptThroughProcessMessages) {
    // The click handler does not return until 'x' arrives. The script still reaches the form
    // through processMessages: 'x' comes as key 88 and a press at 300, and the last click comes at
    // 310, after the handler returns.
    Session s("click btnOnPanel\n+300 type x\n+10 click sbtEnter");
    bool typed = false;
    s.form.onKeyPress = [&](char ch) { typed = ch == 'x'; };
    s.form.onClick = [&](std::string_view control) {
        while (control == "btnOnPanel" && !typed) {
            s.ui.processMessages();
        }
    };
    s.ui.runModal(s.form);
    EXPECT_EQ(s.callsFrom("0 click btnOnPanel"),
              (Calls{"0 click btnOnPanel", "300 down 88", "300 press x", "310 click sbtEnter"}));
}

TEST(ModalLoop, SleepFiresTimersButDeliversNoInput) {
    // Sleep advances the clock by 100 ms and fires the 30 ms timer at 30, 60 and 90. It holds the
    // Enter due at 50, and the click listed after it, until 100, then both are delivered in script
    // order.
    Session s("click btnOnPanel\n+50 key Enter\nclick sbtEnter");
    s.form.onActivated = [&] { s.ui.startTimer(Millis{30}, [&] { s.form.log("t30"); }); };
    s.form.onClick = [&](std::string_view control) {
        if (control == "btnOnPanel") {
            s.ui.sleep(Millis{100});
        }
    };
    s.ui.runModal(s.form);
    EXPECT_EQ(s.callsFrom("0 click btnOnPanel"),
              (Calls{"0 click btnOnPanel", "30 t30", "60 t30", "90 t30", "100 down 13",
                     "100 click sbtEnter"}));
}

// One ending case: how the form is arranged, the notes expected and the elapsed time when the
// showing ends.
struct ScriptEnd {
    const char* name;
    std::function<void(Session&)> arrange;
    Calls notes;
    Millis endsAt;
};

const Calls kCancelled{"script ended: form cancelled"};
const Calls kCancelRefused{
    "script ended: form cancelled", "click sbtcancelar not delivered: disabled",
    "script ended: the cancel did not close the form; its showing was ended"};
const Calls kCancelIgnored{
    "script ended: form cancelled",
    "script ended: the cancel did not close the form; its showing was ended"};

// Keeps the form busy in onActivate, the way a reader loop waits for a badge, until a click
// on its cancel button.
void waitInActivate(Session& s) {
    // Shared, so that both handlers keep the flag alive after this function returns.
    auto cancelled = std::make_shared<bool>(false);
    // A click counts as the cancel only on sbtcancelar while the form's cancelCloses is set. With
    // it cleared, the loop in onActivated never leaves on its own.
    s.form.onClick = [&s, cancelled](std::string_view control) {
        *cancelled = control == "sbtcancelar" && s.form.cancelCloses;
    };
    s.form.onActivated = [&s, cancelled] {
        while (!*cancelled) {
            s.ui.processMessages();
        }
    };
}

class ScriptEnds : public ::testing::TestWithParam<ScriptEnd> {};

TEST_P(ScriptEnds, CancelsTheFormAndNeverHangs) {
    // The last item, a wait, is at 20. A form still open is cancelled 1000 ms later, so each case
    // that relies on that ends at 1020.
    Session s("type 1\n+20 wait");
    GetParam().arrange(s);
    s.ui.runModal(s.form);
    EXPECT_EQ(s.notes(), GetParam().notes);
    EXPECT_EQ(s.ui.elapsed(), GetParam().endsAt);
    // However the showing ended, the form is hidden afterwards.
    EXPECT_FALSE(s.ui.formVisible());
}

INSTANTIATE_TEST_SUITE_P(
    ModalLoop, ScriptEnds,
    ::testing::Values(ScriptEnd{"CancelCloses", [](Session&) {}, kCancelled, Millis{1020}},
                      ScriptEnd{
                          "CancelDisabled",
                          [](Session& s) { s.form.controls()["sbtcancelar"].setEnabled(false); },
                          kCancelRefused, Millis{1020}},
                      ScriptEnd{"CancelIgnored", [](Session& s) { s.form.cancelCloses = false; },
                                kCancelIgnored, Millis{1020}},
                      ScriptEnd{"TimerClosesWithinGrace",
                                [](Session& s) {
                                    // A timer closing the form at 500 ends the showing before the
                                    // loop's cancel is due, so no note is written.
                                    s.form.onActivated = [&s] {
                                        s.ui.startTimer(Millis{500}, [&s] { s.ui.close(); });
                                    };
                                },
                                {},
                                Millis{500}},
                      ScriptEnd{"LoopInHandlerCancelled", waitInActivate, kCancelled, Millis{1020}},
                      ScriptEnd{"LoopInHandlerIgnoresCancel",
                                [](Session& s) {
                                    waitInActivate(s);
                                    s.form.cancelCloses = false;
                                },
                                kCancelIgnored, Millis{1020}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ModalLoop, EndsAShowingThatNeverStopsRunning) {
    Session s("click sbtEnter");
    // The function posts itself again each time it runs, so the queue never empties. The loop has
    // to stop by itself, and it notes an event limit.
    std::function<void()> again = [&] { s.ui.post(again); };
    s.form.onActivated = [&] { s.ui.post(again); };
    s.ui.runModal(s.form);
    ASSERT_EQ(s.notes().size(), 1u);
    EXPECT_NE(s.notes()[0].find("event limit"), std::string::npos);
}

// One refused-click case: how the controls are arranged, the control clicked, and the reason the
// note must give.
struct RefusedClick {
    const char* name;
    std::function<void(ControlModel&)> arrange;
    const char* control;
    const char* reason;
};

class RefusedClicks : public ::testing::TestWithParam<RefusedClick> {};

TEST_P(RefusedClicks, AreNotDeliveredButNoted) {
    // The refused click at 0 is followed by a click on sbtEnter at 10, so the log shows that only
    // the second one reached the form.
    const std::string script = std::string("click ") + GetParam().control + "\n+10 click sbtEnter";
    Session s(script.c_str());
    GetParam().arrange(s.form.controls());
    s.ui.runModal(s.form);
    EXPECT_EQ(s.form.calls, (Calls{"0 show", "0 activate", "10 click sbtEnter"}));
    EXPECT_EQ(s.notes(), Calls{std::string("click ") + GetParam().control +
                               " not delivered: " + GetParam().reason});
}

// A control that is unknown, disabled or hidden is refused. When the cause is its parent panel
// pnl, the reason names that panel in parentheses.
INSTANTIATE_TEST_SUITE_P(
    ModalLoop, RefusedClicks,
    ::testing::Values(
        RefusedClick{"Unknown", [](ControlModel&) {}, "sbtNada", "unknown control"},
        RefusedClick{"Disabled", [](ControlModel& c) { c["btnOnPanel"].setEnabled(false); },
                     "btnOnPanel", "disabled"},
        RefusedClick{"Hidden", [](ControlModel& c) { c["btnOnPanel"].setVisible(false); },
                     "btnOnPanel", "hidden"},
        RefusedClick{"ParentHidden", [](ControlModel& c) { c["pnl"].setVisible(false); },
                     "btnOnPanel", "hidden (pnl)"},
        RefusedClick{"ParentDisabled", [](ControlModel& c) { c["pnl"].setEnabled(false); },
                     "btnOnPanel", "disabled (pnl)"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ModalLoop, NextShowingGoesOnWhereTheScriptStands) {
    // The first showing ends at the first click, at 0. The second starts at "+10 type 5" with the
    // clock running on, so '5' arrives as key 53 at 10 and the click at 20. now() is therefore the
    // clock start plus 20 ms.
    Session s("clock 2026-05-04 10:00:00\nclick sbtEnter\n+10 type 5\n+10 click sbtEnter");
    s.ui.runModal(s.form);
    s.form.calls.clear();
    s.ui.runModal(s.form);
    EXPECT_EQ(s.form.calls,
              (Calls{"0 show", "0 activate", "10 down 53", "10 press 5", "20 click sbtEnter"}));
    using namespace std::chrono;
    EXPECT_EQ(s.ui.now(), local_days{year{2026} / May / 4} + hours{10} + milliseconds{20});
}

TEST(ModalLoop, OneShowingAtATimeAndCloseOnlyEndsAShowing) {
    // runModal on a second form while one is showing throws. close() called before any showing
    // does not cut short the later one, which runs until its click at 5.
    Session s("+5 click sbtEnter");
    FakeForm other(s.ui);
    bool visibleWhileShowing = false;
    s.form.onActivated = [&] {
        visibleWhileShowing = s.ui.formVisible();
        EXPECT_THROW(s.ui.runModal(other), std::logic_error);
    };
    s.ui.close();
    s.ui.runModal(s.form);
    EXPECT_TRUE(visibleWhileShowing);
    EXPECT_FALSE(s.ui.formVisible());
    EXPECT_EQ(s.form.calls.back(), "5 click sbtEnter");
    EXPECT_TRUE(other.calls.empty());
}

TEST(ModalLoop, RecordsWindowRequests) {
    // Window requests made outside a showing change visibility, and the UI keeps them in order.
    Session s("");
    s.ui.showForm();
    s.ui.bringToFront();
    EXPECT_TRUE(s.ui.formVisible());
    s.ui.hideForm();
    EXPECT_FALSE(s.ui.formVisible());
    EXPECT_EQ(s.ui.windowEvents(), (Calls{"show", "front", "hide"}));
}

}  // namespace
}  // namespace consumidor::platform::scripted
