// The form's window over the real control description: a widget per control at its scaled
// bounds, live updates from the model, clipping, elision, keys and clicks to the form.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "FakeForm.h"
#include "platform/qt/CaptionLabel.h"
#include "platform/qt/QtUi.h"
#include "platform/qt/RoundedShape.h"
#include "platform/qt/TouchButton.h"

namespace consumidor::platform::qt {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;

class FormWindowTest : public ::testing::Test {
protected:
    // Shows the form and runs check from its event loop, then closes it.
    void whileShown(std::function<void()> check) {
        // check is queued with singleShot(0) once the form is activated, so it runs inside
        // runModal's event loop. CloseOnExit closes the ui even if check throws, for example the
        // out_of_range from widget, so runModal still returns.
        form.activated = [this, check] {
            QTimer::singleShot(0, qApp, [this, check] {
                struct CloseOnExit {
                    QtUi& ui;
                    ~CloseOnExit() { ui.close(); }
                } closing{ui};
                check();
            });
        };
        ui.runModal(form);
    }

    // A missing widget throws out_of_range carrying its name, so the test fails with that name
    // instead of dereferencing null.
    template <class W = QWidget>
    W& widget(const char* name) {
        W* w = ui.formWindow()->findChild<W*>(name);
        if (w == nullptr) {
            throw std::out_of_range(name);
        }
        return *w;
    }

    // Design bounds are multiplied by this factor. A client 1226 pixels wide gives 2.0, so
    // sbtEnter is expected at x = 916.
    double scale() { return widget("formClient").width() / 613.0; }

    Control& control(const char* name) { return form.model[name]; }

    QtUi ui;
    test::FakeForm form;
};

// Only controls of kind Timer or Form get no widget. Every other control must be found under its
// own name.
TEST_F(FormWindowTest, DrawsEveryControlButTimersAndTheForm) {
    whileShown([&] {
        for (const auto& c : form.model.all()) {
            QWidget* w = ui.formWindow()->findChild<QWidget*>(QString::fromStdString(c->name()));
            const bool drawn = c->kind() != ControlKind::Timer && c->kind() != ControlKind::Form;
            EXPECT_EQ(w != nullptr, drawn) << c->name();
        }
        EXPECT_EQ(ui.formWindow()->windowTitle(), QStringLiteral("Consumidor"));
    });
}

// A tolerance of 1 pixel allows for rounding. scd5's x is relative to its panel, because a
// widget's geometry is measured from its parent. The client must fill the screen's width or its
// height, not necessarily both.
TEST_F(FormWindowTest, PlacesControlsAtTheirBoundsScaledToTheScreen) {
    whileShown([&] {
        const QRect enter = widget("sbtEnter").geometry();
        EXPECT_NEAR(enter.x(), 458 * scale(), 1);
        EXPECT_NEAR(enter.y(), 248 * scale(), 1);
        EXPECT_NEAR(enter.width(), 144 * scale(), 1);
        EXPECT_NEAR(widget("scd5").x(), 314 * scale(), 1);  // inside its panel
        const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
        const QSize client = widget("formClient").size();
        EXPECT_TRUE(client.width() == screen.width() || client.height() == screen.height());
    });
}

// The key's height is turned into millimetres with the screen's physical vertical DPI, and must be
// at least 15 mm.
TEST_F(FormWindowTest, KeypadKeysAreLargeEnoughToTouch) {
    whileShown([&] {
        const double pixelsPerMm = QGuiApplication::primaryScreen()->physicalDotsPerInchY() / 25.4;
        EXPECT_GE(widget("sbt7").height() / pixelsPerMm, 15.0);
        EXPECT_GT(widget("sbt7").font().pixelSize(), widget("lblCodCli").font().pixelSize());
    });
}

// The checks follow the changes with no turn of the event loop between them, so each widget must
// follow its model change at once. Colour 0x808080 becomes QColor(128, 128, 128).
TEST_F(FormWindowTest, ShowsChangesOfTheModelAsTheyHappen) {
    whileShown([&] {
        control("lblInforma").setCaption("4711");
        control("sbt1").setEnabled(false);
        control("pnlMecanicaBen").setVisible(true);
        control("bdsCpf").setColour(0x808080);
        control("tcbPesquisa").setCaption("Pesquisar\nCliente");
        control("pnlCadRapido").moveTo(136, 5);
        EXPECT_EQ(widget<CaptionLabel>("lblInforma").caption(), QStringLiteral("4711"));
        EXPECT_FALSE(widget("sbt1").isEnabled());
        EXPECT_TRUE(widget("pnlMecanicaBen").isVisible());
        EXPECT_EQ(widget<RoundedShape>("bdsCpf").brush(), QColor(0x80, 0x80, 0x80));
        EXPECT_EQ(widget<TouchButton>("tcbPesquisa").text(), QStringLiteral("Pesquisar\nCliente"));
        EXPECT_NEAR(widget("pnlCadRapido").x(), 136 * scale(), 1);
    });
}

// The sampled pixel, 3 pixels in and at half the header's height, must be painted in the title
// colour.
TEST_F(FormWindowTest, BenefitGridTitlesAreInTheFormsTitleColours) {
    whileShown([&] {
        control("pnlMecanicaBen").setVisible(true);
        QHeaderView& titles = *widget<QTableView>("dbgBeneficio").horizontalHeader();
        EXPECT_EQ(titles.model()->headerData(0, Qt::Horizontal).toString(),
                  QStringLiteral("Benefício"));
        const QImage shot = titles.grab().toImage();
        EXPECT_EQ(shot.pixelColor(3, shot.height() / 2), QColor(0xCC, 0x5B, 0x2C));
    });
}

// The panel starts at or beyond the client's width, so none of it is visible. Moving it to x = 136
// brings it inside the window.
TEST_F(FormWindowTest, PanelsBeyondTheRightEdgeAreOutsideTheWindow) {
    whileShown([&] {
        QWidget& panel = widget("pnlCadRapido");
        EXPECT_GE(panel.x(), widget("formClient").width());
        EXPECT_TRUE(panel.visibleRegion().isEmpty());
        control("pnlCadRapido").moveTo(136, 5);
        EXPECT_FALSE(panel.visibleRegion().isEmpty());
    });
}

// 200 W's make each caption far wider than its control. The label must fall back to one line that
// ends in an ellipsis and fits its width, and every line of the button must fit the button.
TEST_F(FormWindowTest, ElidesCaptionsTooLongForTheirControl) {
    whileShown([&] {
        const std::string longName(200, 'W');
        control("lblCliente").setCaption("Cliente " + longName);
        control("spbCredPes").setVisible(true);
        control("spbCredPes").setCaption("Editar Dados do Consumidor " + longName);
        auto& label = widget<CaptionLabel>("lblCliente");
        const QStringList lines = label.shownLines();
        ASSERT_EQ(lines.size(), 1);
        EXPECT_TRUE(lines[0].endsWith(QChar(0x2026)));
        EXPECT_LE(label.fontMetrics().horizontalAdvance(lines[0]), label.width());
        auto& button = widget<TouchButton>("spbCredPes");
        for (const QString& line : button.text().split(u'\n')) {
            EXPECT_LE(button.fontMetrics().horizontalAdvance(line), button.width())
                << line.toStdString();
        }
        EXPECT_TRUE(button.text().endsWith(QChar(0x2026)));
    });
}

// Each key becomes a down event and, if it carries text, a char event: Return gives 13/13, Tab
// 9/9, keypad 7 gives 103 then char 55, and F3 gives only down 114. Shift+A gives down 16 shift,
// down 65 shift, char 97.
TEST_F(FormWindowTest, KeysReachTheFormWhicheverWidgetHasThem) {
    whileShown([&] {
        QTest::keyClick(&widget("sbt5"), Qt::Key_Return);
        QTest::keyClick(ui.formWindow(), Qt::Key_Tab);
        QTest::keyClick(ui.formWindow(), Qt::Key_7, Qt::KeypadModifier);
        QTest::keyClick(ui.formWindow(), Qt::Key_F3);
        QTest::keyClick(ui.formWindow(), Qt::Key_A, Qt::ShiftModifier);  // Shift goes down first
    });
    EXPECT_THAT(form.received,
                ElementsAre("down 13", "char 13", "down 9", "char 9", "down 103", "char 55",
                            "down 114", "down 16 shift", "down 65 shift", "char 97"));
}

TEST_F(FormWindowTest, ClicksOnButtonsReachTheForm) {
    whileShown([&] { QTest::mouseClick(&widget("sbt3"), Qt::LeftButton); });
    EXPECT_THAT(form.received, ElementsAre("click sbt3"));
}

// Closing the window is reported to the form as a click on sbtcancelar, and runModal returns even
// though the fake form does nothing on that click.
TEST_F(FormWindowTest, ClosingTheWindowCancelsTheForm) {
    form.activated = [this] { QTimer::singleShot(0, qApp, [this] { ui.formWindow()->close(); }); };
    ui.runModal(form);  // returns although the fake form does not close on cancel
    EXPECT_THAT(form.received, ElementsAre("click sbtcancelar"));
}

// An exception from a timer callback ends runModal and is thrown out of it, and the window is
// hidden. The timer is stopped afterwards so it cannot fire in a later test step.
TEST_F(FormWindowTest, AnErrorInATimerEndsTheShowingAndIsThrownAgain) {
    TimerId timer = 0;
    form.activated = [&] {
        timer = ui.startTimer(std::chrono::milliseconds(1),
                              [] { throw std::runtime_error("falha no temporizador"); });
    };
    EXPECT_THROW(ui.runModal(form), std::runtime_error);
    ui.stopTimer(timer);
    EXPECT_FALSE(ui.formWindow()->isVisible());
}

// Showing the same form twice reuses its window. A different form must still get a window.
TEST_F(FormWindowTest, ShowsTheSameFormAgainInTheSameWindow) {
    whileShown([] {});
    QWidget* first = ui.formWindow();
    whileShown([] {});
    EXPECT_EQ(ui.formWindow(), first);
    test::FakeForm another;
    another.activated = [this] { QTimer::singleShot(0, qApp, [this] { ui.close(); }); };
    ui.runModal(another);
    EXPECT_NE(ui.formWindow(), nullptr);
}

// The posted call runs before the 5 ms timer. The timer stops itself and closes the ui, ending
// runModal. id is captured by reference, so the callback sees the value assigned after startTimer
// returns.
TEST_F(FormWindowTest, QueuedCallsAndTimersRunInTheLoop) {
    std::vector<std::string> order;
    form.activated = [&] {
        ui.post([&] { order.push_back("posted"); });
        TimerId id = 0;
        id = ui.startTimer(std::chrono::milliseconds(5), [&] {
            order.push_back("timer");
            ui.stopTimer(id);
            ui.close();
        });
    };
    ui.runModal(form);
    EXPECT_THAT(order, ElementsAre("posted", "timer"));
}

// sleep runs the event loop while it waits, so the 1 ms timer fires without runModal. The loop
// ends after the first firing.
TEST_F(FormWindowTest, SleepLetsTimersRun) {
    int fired = 0;
    const TimerId id = ui.startTimer(std::chrono::milliseconds(1), [&] { ++fired; });
    while (fired == 0) {
        ui.sleep(std::chrono::milliseconds(2));
    }
    ui.stopTimer(id);
    EXPECT_GE(fired, 1);
}

}  // namespace
}  // namespace consumidor::platform::qt
