// Screenshots of the form, its two panels and the search list, taken offscreen from a real
// call and written to the build tree's screenshots folder.

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include "support/QtFormFixture.h"
#include "support/TestData.h"

namespace consumidor {
namespace {

using test::later;
using test::press;
using test::whenDialogOpens;

// Fixture that loads the identification SQL data and makes sure the screenshot folder exists
// before each test. saved lists, in order, the images written by save.
class Screenshot : public test::QtFormFixture {
protected:
    Screenshot() {
        sql(test::testDataText("identification.sql"));
        QDir().mkpath(CONSUMIDOR_SCREENSHOT_DIR);
    }

    // The folder comes from a build-time macro and is joined to the file name by string-literal
    // concatenation.
    static QString pathOf(const char* name) {
        return QStringLiteral(CONSUMIDOR_SCREENSHOT_DIR "/") + QString::fromLatin1(name);
    }

    // ASSERT in a void helper returns from the helper only, so a failed grab skips push_back and
    // the test's final list comparison shows which image is missing.
    static void save(QWidget& widget, const char* name) {
        ASSERT_TRUE(widget.grab().save(pathOf(name))) << name;
        saved.push_back(name);
    }

    void showPanels() {
        form->ExibirCadastroRapido(loyalty::TpPanCadRapido::tpCons);
        save(window(), "quick-registration.png");
        form->HabDesabControleCadRapido(true);

        platform::ControlModel& controls = form->controls();
        controls["edtCdConsumidor"].setCaption("0000001234");
        controls["edtNmConsumidor"].setCaption("Ana Souza");
        controls["pnlMecanicaBen"].setVisible(true);
        save(window(), "benefit-panel.png");
        controls["pnlMecanicaBen"].setVisible(false);
    }

    // Static, because the static save appends to it; one list is shared by the whole fixture
    // class.
    static inline std::vector<std::string> saved;
};

TEST_F(Screenshot, OfTheFormItsPanelsAndTheSearchList) {
    startQt();
    // Runs once the form is up inside call(). The dialog hook is registered before the click on
    // tcbPesquisa so that it fires when the search list opens.
    later([this] {
        QTest::keyClicks(&window(), "1234");
        save(window(), "form.png");
        showPanels();
        whenDialogOpens([](QDialog& search) {
            save(search, "search.png");
            press(search, "cancel");
        });
        clickOn("tcbPesquisa");
        clickOn("sbtcancelar");
    });
    // The cancel click ends the call, so its result is false.
    EXPECT_FALSE(call().result);
    EXPECT_EQ(saved, (std::vector<std::string>{"form.png", "quick-registration.png",
                                               "benefit-panel.png", "search.png"}));
    // Reads back the first image to check that the grab covered the whole window.
    const QImage shot(pathOf("form.png"));
    EXPECT_EQ(shot.size(), window().size());
}

}  // namespace
}  // namespace consumidor
