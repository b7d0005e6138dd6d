// The operator's window while the fingerprint reader waits for a finger, offscreen: the
// window is shown and painted and takes keys, and a finger or the keyboard ends the wait.

#include <gtest/gtest.h>

#include <QApplication>

#include "support/QtFormFixture.h"
#include "support/ReaderSimulator.h"
#include "support/TestData.h"

namespace consumidor {
namespace {

using test::once;

class FingerprintOnScreen : public test::QtFormFixture {
protected:
    FingerprintOnScreen() {
        sql(test::testDataText("identification.sql"));
        sql("UPDATE CONSUMIDOR SET DIGICONSUMIDOR = 'TPL-ANA' WHERE CDIDCONSUMID = '1234';");
        params.IDTIPOPROX = "8";
        idBioLibrary = &reader.library;
    }

    // The window exists (it is made after the reader's set-up) and is shown.
    bool windowUp() { return qtUi->formWindow() != nullptr && window().isVisible(); }

    test::ReaderSimulator reader{home.path()};
};

TEST_F(FingerprintOnScreen, TheWindowTakesKeysWhileTheReaderHangsInACapture) {
    reader << "hang";
    startQt();
    // The reader starts waiting as the window comes up; the keys come while it waits.
    once([this] { return windowUp(); },
         [this] {
             QTest::keyClicks(&window(), "1234");
             QTest::keyClick(&window(), Qt::Key_Return);
         });
    const test::CallResult r = call();
    EXPECT_TRUE(r.result);
    EXPECT_EQ(r.output(6), "Ana Souza");
    EXPECT_EQ(r.output(1), "N");
}

TEST_F(FingerprintOnScreen, AFingerPlacedOnceTheWindowIsUpIdentifiesTheConsumer) {
    params.IDCONFBIO = "S";
    startQt();
    once([this] { return windowUp(); }, [this] { reader << "finger 1234"; });
    const test::CallResult r = call();
    EXPECT_TRUE(r.result);
    EXPECT_EQ(r.output(6), "Ana Souza");
    EXPECT_EQ(r.output(1), "S");
}

}  // namespace
}  // namespace consumidor
