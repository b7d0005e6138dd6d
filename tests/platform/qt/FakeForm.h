#pragma once
// A form for the window's tests: the real control description, and handlers that only
// record what reached them.

#include <functional>
#include <string>
#include <vector>

#include "form/FormDescription.h"
#include "platform/Ui.h"

namespace consumidor::test {

class FakeForm : public platform::FormEvents {
public:
    FakeForm() : model(form::consumerFormDescription()) {}

    platform::ControlModel& controls() override { return model; }
    void onShow() override {}
    void onActivate() override { activated(); }
    void click(std::string_view control) override {
        received.push_back("click " + std::string(control));
    }
    void keyDown(int key, platform::ShiftState shift) override {
        received.push_back("down " + std::to_string(key) + (shift.shift ? " shift" : "") +
                           (shift.ctrl ? " ctrl" : ""));
    }
    void keyPress(char ch) override { received.push_back("char " + std::to_string(int{ch})); }

    platform::ControlModel model;
    std::vector<std::string> received;
    // What the form does when it gets the focus; a test closes the form from here.
    std::function<void()> activated = [] {};
};

}  // namespace consumidor::test
