/*
 * Tests ControlModel, which is built from a flat list of ControlSpec entries. It covers lookup by
 * name, where find answers null and operator[] throws out_of_range for an unknown name, and
 * refusal of duplicate names. It also covers observer notification. The fixture registers one
 * observer that records the name of each control it is told about, so a test can check both the
 * new state and exactly which notifications a change produced.
 */
#include "platform/ControlModel.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace consumidor::platform {
namespace {

// Four controls in declaration order. The panel and the button have the form as parent, and the
// label has the panel as parent. Only the button passes the trailing tag argument, here 1.
std::vector<ControlSpec> smallForm() {
    return {
        {"frmInfConsumidor", ControlKind::Form, "", "Consumidor", {0, 0, 800, 600}},
        {"pnlCadRapido", ControlKind::Panel, "frmInfConsumidor", "", {900, 10, 300, 200}},
        {"lblInforma", ControlKind::Label, "pnlCadRapido", "Informe", {5, 5, 100, 20}},
        {"sbt1", ControlKind::Button, "frmInfConsumidor", "1", {10, 500, 60, 60}, 1},
    };
}

class ControlModelTest : public ::testing::Test {
protected:
    ControlModelTest() {
        // Registered in the constructor, before any test body runs, so every change a test makes
        // through model_ reaches notified_.
        model_.observe([this](const Control& c) { notified_.push_back(c.name()); });
    }

    // Each test gets a fresh model built from smallForm(), so no state carries over between tests.
    ControlModel model_{smallForm()};
    std::vector<std::string> notified_;
};

TEST_F(ControlModelTest, KeepsDeclarationOrderAndDeclaredState) {
    ASSERT_EQ(model_.all().size(), 4u);
    EXPECT_EQ(model_.all()[0]->name(), "frmInfConsumidor");
    EXPECT_EQ(model_.all()[3]->name(), "sbt1");
    const Control& button = model_["sbt1"];
    EXPECT_EQ(button.kind(), ControlKind::Button);
    EXPECT_EQ(button.parent(), "frmInfConsumidor");
    EXPECT_EQ(button.caption(), "1");
    EXPECT_EQ(button.tag(), 1);
    EXPECT_TRUE(button.enabled());
    EXPECT_EQ(button.colour(), kDefaultColour);
}

TEST_F(ControlModelTest, UnknownNameIsNotFound) {
    EXPECT_EQ(model_.find("sbt9"), nullptr);
    try {
        model_["sbt9"];
        ADD_FAILURE() << "found sbt9";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "control 'sbt9' not found");
    }
    const ControlModel& constModel = model_;
    EXPECT_THROW(constModel["sbt9"], std::out_of_range);
}

TEST(ControlModelDescriptionTest, RefusesDuplicateNames) {
    auto description = smallForm();
    // A second lblInforma with a different parent, caption and bounds still makes construction
    // throw, so only the name is compared.
    description.push_back({"lblInforma", ControlKind::Label, "frmInfConsumidor", "", {}});
    EXPECT_THROW(ControlModel{description}, std::invalid_argument);
}

TEST_F(ControlModelTest, NotifiesOnlyRealChanges) {
    // Each row pairs a setter call that repeats the label's current value with one that changes
    // it; plain function pointers fit because none of the lambdas capture anything.
    const struct {
        const char* what;
        void (*sameValue)(Control&);
        void (*newValue)(Control&);
    } setters[] = {
        {"caption", [](Control& c) { c.setCaption("Informe"); },
         [](Control& c) { c.setCaption("Código"); }},
        {"enabled", [](Control& c) { c.setEnabled(true); },
         [](Control& c) { c.setEnabled(false); }},
        {"visible", [](Control& c) { c.setVisible(true); },
         [](Control& c) { c.setVisible(false); }},
        {"bounds",
         [](Control& c) {
             // The bounds lblInforma was declared with, so this call must not notify.
             c.setBounds({5, 5, 100, 20});
         },
         [](Control& c) {
             // Only the height changes, from 20 to 21.
             c.setBounds({5, 5, 100, 21});
         }},
        {"position", [](Control& c) { c.moveTo(5, 5); }, [](Control& c) { c.moveTo(136, 5); }},
        {"colour", [](Control& c) { c.setColour(kDefaultColour); },
         [](Control& c) { c.setColour(0xFF0000); }},
        {"font colour", [](Control& c) { c.setFontColour(kDefaultColour); },
         [](Control& c) { c.setFontColour(0x00FF00); }},
    };
    for (const auto& setter : setters) {
        // A fresh model per row, so a value changed by one row cannot turn the next row's
        // same-value call into a real change.
        ControlModel model(smallForm());
        std::vector<std::string> notified;
        model.observe([&](const Control& c) { notified.push_back(c.name()); });
        setter.sameValue(model["lblInforma"]);
        EXPECT_TRUE(notified.empty()) << setter.what;
        setter.newValue(model["lblInforma"]);
        // The second call repeats the now-current value, so two calls must still give a single
        // notification.
        setter.newValue(model["lblInforma"]);
        EXPECT_EQ(notified, std::vector<std::string>{"lblInforma"}) << setter.what;
    }
}

TEST_F(ControlModelTest, MovingKeepsTheSize) {
    // moveTo changes only left and top; the declared width 300 and height 200 stay as they were.
    model_["pnlCadRapido"].moveTo(136, 10);
    EXPECT_EQ(model_["pnlCadRapido"].bounds(), (Bounds{136, 10, 300, 200}));
    EXPECT_EQ(model_["pnlCadRapido"].left(), 136);
    EXPECT_EQ(notified_, std::vector<std::string>{"pnlCadRapido"});
}

TEST_F(ControlModelTest, EveryObserverSeesTheChangedState) {
    std::string seenCaption;
    // Added after the fixture's observer; the check relies on the caption already being updated by
    // the time observers run.
    model_.observe([&](const Control& c) { seenCaption = c.caption(); });
    model_["lblInforma"].setCaption("Aproxime o cartão");
    EXPECT_EQ(seenCaption, "Aproxime o cartão");
    EXPECT_EQ(notified_, std::vector<std::string>{"lblInforma"});
}

}  // namespace
}  // namespace consumidor::platform
