// Whole calls of the entry point on the Qt window, offscreen: the operator's clicks and keys
// on the real widgets, the real lookups on an SQLite central database, the outputs.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>

#include "support/QtFormFixture.h"
#include "support/TestData.h"

namespace consumidor {
namespace {

using test::later;
using test::once;
using test::press;
using test::whenDialogOpens;

// Every test loads identification.sql into the central database before its window is started.
class FormCall : public test::QtFormFixture {
protected:
    FormCall() { sql(test::testDataText("identification.sql")); }

    void typeOnKeyboard(const char* text) { QTest::keyClicks(&window(), text); }
    void pressEnter() { QTest::keyClick(&window(), Qt::Key_Return); }

    // The badge timer is the tmrDigitaCracha control, and its enabled flag tells whether it is
    // still running.
    bool badgeTimerRunning() { return form->controls()["tmrDigitaCracha"].enabled(); }
};

// The on-screen keys type "1234". Output 5 is that code left-padded with zeros to 21 digits, as in
// "000000000000000001234". The window is hidden once the call returns.
TEST_F(FormCall, OnScreenKeysThenEnterIdentifyTheConsumer) {
    startQt();
    later([this] {
        for (const char* key : {"sbt1", "sbt2", "sbt3", "sbt4", "sbtEnter"}) {
            clickOn(key);
        }
    });
    const test::CallResult r = call();
    EXPECT_TRUE(r.result);
    EXPECT_EQ(r.output(5), "000000000000000001234");
    EXPECT_EQ(r.output(6), "Ana Souza");
    EXPECT_FALSE(window().isVisible());
}

// With IDCRIPTOCONS "2", output 28 tells a badge read ("N", all keys at once) from typing ("S", as
// the next test shows).
TEST_F(FormCall, ABadgeBurstIsReportedAsRead) {
    params.IDCRIPTOCONS = "2";
    startQt();
    later([this] {
        typeOnKeyboard("1234");  // delivered at once, as a keyboard-wedge reader sends them
        pressEnter();
    });
    const test::CallResult r = call();
    EXPECT_TRUE(r.result);
    EXPECT_EQ(r.output(28), "N");
}

TEST_F(FormCall, SlowTypingIsReportedAsTyped) {
    params.IDCRIPTOCONS = "2";
    startQt();
    // test::once holds the rest of the keys until the badge timer has stopped, so they arrive
    // after it ran out.
    later([this] {
        typeOnKeyboard("1");
        // The rest comes after the 50 ms timer has run out.
        once([this] { return !badgeTimerRunning(); },
             [this] {
                 typeOnKeyboard("234");
                 pressEnter();
             });
    });
    const test::CallResult r = call();
    EXPECT_TRUE(r.result);
    EXPECT_EQ(r.output(28), "S");
}

TEST_F(FormCall, EscapeLeavesTheFormWithoutAConsumer) {
    startQt();
    later([this] {
        typeOnKeyboard("12");
        QTest::keyClick(&window(), Qt::Key_Escape);
    });
    EXPECT_FALSE(call().result);
}

// The notice must show the typed code. The cancel is deferred with later so that it runs after the
// notice has closed and the form is back in its loop.
TEST_F(FormCall, ANoticeOfTheFormWaitsForTheOperator) {
    startQt();
    later([this] {
        typeOnKeyboard("4711");
        whenDialogOpens([this](QDialog& notice) {
            EXPECT_NE(notice.findChild<QLabel*>("text")->text().indexOf("4711"), -1);
            press(notice, "ok");
            later([this] { clickOn("sbtcancelar"); });
        });
        pressEnter();
    });
    EXPECT_FALSE(call().result);
}

// The second call must reuse the same window and the same form object that the first call created.
TEST_F(FormCall, ASecondCallShowsTheSameFormAgain) {
    startQt();
    later([this] { clickOn("sbtcancelar"); });
    EXPECT_FALSE(call().result);
    QWidget* first = &window();
    TfrmInfConsumidor* firstForm = form;
    later([this] {
        typeOnKeyboard("1234");
        pressEnter();
    });
    const test::CallResult r = call();
    EXPECT_TRUE(r.result);
    EXPECT_EQ(r.output(6), "Ana Souza");
    EXPECT_EQ(&window(), first);
    EXPECT_EQ(form, firstForm);
}

// QtUi runs on the QCoreApplication already present, and resetting it leaves that instance in
// place.
TEST_F(FormCall, UsesTheHostsApplication) {
    QCoreApplication* host = QCoreApplication::instance();
    startQt();
    later([this] { clickOn("sbtcancelar"); });
    call();
    EXPECT_EQ(QCoreApplication::instance(), host);
    qtUi.reset();
    EXPECT_EQ(QCoreApplication::instance(), host);
}

}  // namespace
}  // namespace consumidor
