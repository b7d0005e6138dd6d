// The consumer registration screen: it shows the fields it is given and hands back what the
// operator left in them.

#include <gtest/gtest.h>

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

#include "platform/qt/QtUi.h"
#include "support/ConsumerEditSample.h"
#include "support/QtActions.h"

namespace consumidor::platform::qt {
namespace {

using test::press;
using test::whenDialogOpens;

class ConsumerEdit : public ::testing::Test {
protected:
    // Each test gets its own QtUi.
    QtUi ui;
};

// One input as the screen shows it: "caption|width|text".
std::string shownField(QDialog& d, const char* column) {
    // Returns "missing" when no input has that object name and "no caption" when the form has no
    // label for it; the width is the input's maximum length.
    auto* edit = d.findChild<QLineEdit*>(column);
    if (edit == nullptr) {
        return "missing";
    }
    auto* form = d.findChild<QFormLayout*>();
    auto* label = form != nullptr ? qobject_cast<QLabel*>(form->labelForField(edit)) : nullptr;
    return (label != nullptr ? label->text().toStdString() : "no caption") + "|" +
           std::to_string(edit->maxLength()) + "|" + edit->text().toStdString();
}

TEST_F(ConsumerEdit, ShowsTheFieldsAndReturnsWhatTheOperatorLeftInThem) {
    std::vector<std::string> shown;
    QString heading;
    bool errorVisible = true;
    // The callback acts on the dialog editConsumer opens. It records what is shown before any
    // change, then types, clears and presses ok.
    whenDialogOpens([&](QDialog& d) {
        for (const char* column : {"NMCONSUMIDOR", "DSEMAILCONS", "NRCEPCONS"}) {
            shown.push_back(shownField(d, column));
        }
        heading = d.findChild<QLabel*>("heading")->text();
        errorVisible = d.findChild<QLabel*>("error")->isVisible();
        QLineEdit* email = d.findChild<QLineEdit*>("DSEMAILCONS");
        QTest::keyClicks(email, "ana@example.com");  // the input stops at its width
        d.findChild<QLineEdit*>("NRCEPCONS")->clear();
        press(d, "ok");
    });
    ConsumerEditRequest edited = test::sampleConsumerEdit();
    EXPECT_TRUE(ui.editConsumer(edited));
    EXPECT_EQ(shown,
              (std::vector<std::string>{"Nome|50|Ana Souza", "E-mail|10|", "CEP|8|01000000"}));
    EXPECT_EQ(heading, QStringLiteral("Consumidor 000000000000000001234 do cliente 000001"));
    // With no error from a previous save, the error label is hidden.
    EXPECT_FALSE(errorVisible);
    EXPECT_EQ(test::valuesOf(edited), (std::vector<std::string>{"Ana Souza", "ana@exampl", ""}));
}

TEST_F(ConsumerEdit, CancelledLeavesTheValuesAsTheyCame) {
    whenDialogOpens([](QDialog& d) {
        // Text typed before cancel must not reach the request, so the values compare equal to a
        // fresh sample.
        QTest::keyClicks(d.findChild<QLineEdit*>("NMCONSUMIDOR"), " Filho");
        press(d, "cancel");
    });
    ConsumerEditRequest edited = test::sampleConsumerEdit();
    EXPECT_FALSE(ui.editConsumer(edited));
    EXPECT_EQ(test::valuesOf(edited), test::valuesOf(test::sampleConsumerEdit()));
}

TEST_F(ConsumerEdit, ShowsTheErrorOfTheLastSave) {
    QString error;
    bool errorVisible = false;
    whenDialogOpens([&](QDialog& d) {
        auto* label = d.findChild<QLabel*>("error");
        error = label->text();
        errorVisible = label->isVisible();
        press(d, "cancel");
    });
    ConsumerEditRequest edited = test::sampleConsumerEdit();
    // The error of the last save is passed in with the request, and the dialog shows it in a
    // visible label.
    edited.error = "Não foi possível gravar: disco cheio";
    EXPECT_FALSE(ui.editConsumer(edited));
    EXPECT_TRUE(errorVisible);
    EXPECT_EQ(error, QStringLiteral("Não foi possível gravar: disco cheio"));
}

}  // namespace
}  // namespace consumidor::platform::qt
