// The loyalty panels on the real window, offscreen: the benefit panel coming up inside a
// real call with the card's benefits in its grid while the form keeps running, and the
// quick-registration panel in both modes (the password mode showing asterisks only).
// Screenshots go to the build tree's screenshots folder.

#include <gtest/gtest.h>

#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>

#include "support/QtFormFixture.h"
#include "support/TestData.h"

namespace consumidor {
namespace {

using test::later;
using test::once;

class LoyaltyPanels : public test::QtFormFixture {
protected:
    LoyaltyPanels() {
        sql(test::testDataText("identification.sql"));
        sql(test::testDataText("loyalty.sql"));
        // The window runs on the machine's clock: the card's benefits stay valid.
        sql("UPDATE MOVBENEFICIOCTR SET DTFIMVALBENECONS = '2099-12-31 00:00:00'");
        params.IDCONSCAMPFIDEL = "S";
        QDir().mkpath(CONSUMIDOR_SCREENSHOT_DIR);
    }

    static void save(QWidget& widget, const char* name) {
        const QString path = QStringLiteral(CONSUMIDOR_SCREENSHOT_DIR "/") + name;
        ASSERT_TRUE(widget.grab().save(path)) << name;
    }
};

TEST_F(LoyaltyPanels, TheBenefitPanelShowsTheCardsBenefitsUntilConfirmed) {
    startQt();
    int rows = -1;
    QString card;
    later([this] {
        QTest::keyClicks(&window(), "1234567897");
        QTest::keyClick(&window(), Qt::Key_Return);
    });
    once([this] { return widget("pnlMecanicaBen").isVisible(); },
         [&] {
             auto& grid = widget<QTableView>("dbgBeneficio");
             rows = grid.model()->rowCount();
             card = widget<QLineEdit>("edtCdConsumidor").text();
             save(window(), "benefit-panel-rows.png");
             clickOn("sbtContinuar");
         });
    const test::CallResult r = call();
    EXPECT_TRUE(r.result);
    EXPECT_EQ(r.output(5), "000000000001234567897");
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(card, "1234567897");
}

TEST_F(LoyaltyPanels, TheQuickRegistrationPanelInBothModes) {
    startQt();
    QString passwordShown;
    later([&] {
        form->ExibirCadastroRapido(loyalty::TpPanCadRapido::tpCons);
        QTest::keyClicks(&window(), "0000000117");
        save(window(), "quick-registration-card.png");
        form->HabDesabControleCadRapido(true);

        form->ExibirCadastroRapido(loyalty::TpPanCadRapido::tpSenhaCons);
        QTest::keyClicks(&window(), "segredo");
        passwordShown = QString::fromStdString(form->formControls().lblCodCons.caption());
        save(window(), "password-registration.png");
        form->HabDesabControleCadRapido(true);
        clickOn("sbtcancelar");
    });
    EXPECT_FALSE(call().result);
    EXPECT_EQ(passwordShown, QStringLiteral("*******"));
}

}  // namespace
}  // namespace consumidor
