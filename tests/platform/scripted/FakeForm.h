/*
 * Implements FormEvents for tests that drive ScriptedUi::runModal. Its control model is a form frm
 * holding two buttons and a panel, with btnOnPanel inside the panel. Each event is logged with the
 * UI's elapsed virtual milliseconds before the matching optional hook runs, so a test reads both
 * order and timing from calls.
 */
#pragma once
// A form that records, with the virtual time, every call the scripted UI makes on it. Its
// sbtEnter closes it and its sbtcancelar closes it while cancelCloses is set; a test adds
// behaviour through the hooks.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scripted/ScriptedUi.h"

namespace consumidor::platform::scripted::testing {

// Controls link to their parent by name. btnOnPanel sits in pnl, so a test can click a control
// that is not directly on the form.
inline std::vector<ControlSpec> fakeFormControls() {
    const auto control = [](std::string_view name, ControlKind kind, std::string_view parent) {
        ControlSpec spec;
        spec.name = name;
        spec.kind = kind;
        spec.parent = parent;
        return spec;
    };
    return {control("frm", ControlKind::Form, ""), control("sbtEnter", ControlKind::Button, "frm"),
            control("sbtcancelar", ControlKind::Button, "frm"),
            control("pnl", ControlKind::Panel, "frm"),
            control("btnOnPanel", ControlKind::Button, "pnl")};
}

class FakeForm : public FormEvents {
public:
    explicit FakeForm(ScriptedUi& ui) : ui_(ui), controls_(fakeFormControls()) {}

    ControlModel& controls() override { return controls_; }
    void onShow() override { log("show"); }
    void onActivate() override {
        log("activate");
        if (onActivated) {
            onActivated();
        }
    }
    void click(std::string_view control) override {
        log("click " + std::string(control));
        // The close is requested before onClick runs, so a hook on sbtEnter runs with the close
        // already requested.
        if (control == "sbtEnter" || (control == "sbtcancelar" && cancelCloses)) {
            ui_.close();
        }
        if (onClick) {
            onClick(control);
        }
    }
    void keyDown(int key, ShiftState shift) override {
        // Modifiers follow in the fixed order shift, ctrl, alt, e.g. "down 65 shift ctrl".
        log("down " + std::to_string(key) + (shift.shift ? " shift" : "") +
            (shift.ctrl ? " ctrl" : "") + (shift.alt ? " alt" : ""));
        if (onKeyDown) {
            onKeyDown(key);
        }
    }
    void keyPress(char ch) override {
        log(std::string("press ") + ch);
        if (onKeyPress) {
            onKeyPress(ch);
        }
    }

    // Adds an entry "<virtual ms> <what>".
    void log(const std::string& what) {
        calls.push_back(std::to_string(ui_.elapsed().count()) + " " + what);
    }

    std::vector<std::string> calls;
    bool cancelCloses = true;
    std::function<void()> onActivated;
    std::function<void(std::string_view)> onClick;
    std::function<void(int)> onKeyDown;
    std::function<void(char)> onKeyPress;

private:
    // Held by reference: the UI must outlive the form.
    ScriptedUi& ui_;
    ControlModel controls_;
};

}  // namespace consumidor::platform::scripted::testing
