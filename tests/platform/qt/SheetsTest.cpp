// Every dialog is a frameless, application-modal sheet sized to its content, inside the
// screen's available geometry and centred over the form: at the tills' screen sizes (the
// scale and the screen described to the dialog) and as really shown over a form's window.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include <functional>
#include <memory>
#include <vector>

#include "core/DataSet.h"
#include "platform/qt/ConsumerEditDialog.h"
#include "platform/qt/InfoScreen.h"
#include "platform/qt/InitialsDialog.h"
#include "platform/qt/KeypadDialog.h"
#include "platform/qt/MessageDialog.h"
#include "platform/qt/QtUi.h"
#include "platform/qt/SearchDialog.h"
#include "platform/qt/TouchButton.h"
#include "support/QtActions.h"

namespace consumidor::platform::qt {
namespace {

core::DataSet consumers() {
    core::DataSet data({{.name = "CDCONSUMIDOR"}, {.name = "NMCONSUMIDOR"}});
    for (int i = 0; i < 50; ++i) {
        data.appendRow(std::vector<core::Value>{
            std::to_string(1000 + i), "Consumidor com um nome longo " + std::to_string(i)});
    }
    data.first();
    return data;
}

ConsumerEditRequest editRequest() {
    ConsumerEditRequest request{"0000001234", "000001", {}, ""};
    for (const char* caption : {"Nome", "Telefone", "Telefone 2", "Celular", "E-mail", "Endereço",
                                "Complemento", "CEP"}) {
        request.fields.push_back({caption, caption, 40, "valor"});
    }
    return request;
}

// One of each kind of dialog, over parent and at the metrics' scale.
struct Kinds {
    core::DataSet data = consumers();
    // The search list reads its columns from the request while it is open, as QtUi's caller
    // keeps it.
    SearchRequest search{
        "Consumidores",
        {{"CDCONSUMIDOR", "Matrícula/Código"}, {"NMCONSUMIDOR", "Nome do Consumidor", {}, true}}};

    std::vector<std::pair<const char*,
                          std::function<std::unique_ptr<TouchDialog>(QWidget*, const Metrics&)>>>
    all() {
        return {
            {"message",
             [](QWidget* p, const Metrics& m) {
                 return std::make_unique<MessageDialog>(
                     p, m,
                     MessageRequest{"Consumidor deve ser informado.", false, MessageKind::Error,
                                    "400"});
             }},
            {"question",
             [](QWidget* p, const Metrics& m) {
                 return std::make_unique<MessageDialog>(
                     p, m,
                     MessageRequest{"Editar o consumidor?", true, MessageKind::Information, ""});
             }},
            {"keypad",
             [](QWidget* p, const Metrics& m) {
                 return std::make_unique<KeypadDialog>(
                     p, m, KeypadRequest{"VENDA", "Quantidade", "", 10, false}, "1");
             }},
            {"search",
             [this](QWidget* p, const Metrics& m) {
                 return std::make_unique<SearchDialog>(p, m, data, search);
             }},
            {"initials",
             [](QWidget* p, const Metrics& m) {
                 std::vector<std::string> values(15);
                 values[6] = "400";
                 return std::make_unique<InitialsDialog>(p, m, values);
             }},
            {"edit",
             [](QWidget* p, const Metrics& m) {
                 return std::make_unique<ConsumerEditDialog>(p, m, editRequest());
             }},
            {"info",
             [](QWidget* p, const Metrics& m) {
                 return std::make_unique<InfoScreen>(
                     p, m, QStringLiteral("Relatórios Fiscais"),
                     QStringLiteral("Emitidos pelo módulo fiscal."));
             }},
        };
    }
};

void expectSheet(const QDialog& d, const QRect& available, const QRect& form, const char* kind) {
    SCOPED_TRACE(kind);
    EXPECT_TRUE(d.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(d.windowType(), Qt::Dialog);
    EXPECT_EQ(d.windowModality(), Qt::ApplicationModal);
    const QRect placed = d.frameGeometry();
    EXPECT_TRUE(available.contains(placed))
        << placed.x() << "," << placed.y() << " " << placed.width() << "x" << placed.height();
    // Centred over the form, to the pixel that halving an odd size loses.
    EXPECT_LE(std::abs(placed.center().x() - form.center().x()), 1);
    EXPECT_LE(std::abs(placed.center().y() - form.center().y()), 1);
    // Sized to its content: nothing of it had to be cut to fit the screen.
    EXPECT_LE(d.sizeHint().height(), available.height());
    EXPECT_LE(d.sizeHint().width(), available.width());
}

class SheetsAtScreenSize : public ::testing::TestWithParam<QSize> {};

TEST_P(SheetsAtScreenSize, EveryDialogIsAFramelessModalSheetCentredOverTheForm) {
    const QRect available(QPoint(0, 0), GetParam());
    const Metrics metrics = Metrics::fitting(available.size());
    QRect form(QPoint(0, 0), metrics.formSize());
    form.moveCenter(available.center());
    QWidget window;
    window.setGeometry(form);
    Kinds kinds;
    for (auto& [kind, make] : kinds.all()) {
        std::unique_ptr<TouchDialog> d = make(&window, metrics);
        if (auto* keyboard = d->findChild<QPushButton*>("keyboard")) {
            keyboard->click();  // the search list with its on-screen keyboard
        }
        d->placeWithin(available, form);
        expectSheet(*d, available, form, kind);
        // For a person to look at, beside the form's screenshots.
        QDir().mkpath(CONSUMIDOR_SCREENSHOT_DIR);
        EXPECT_TRUE(d->grab().save(QStringLiteral(CONSUMIDOR_SCREENSHOT_DIR "/sheet-%1-%2x%3.png")
                                       .arg(QString::fromLatin1(kind))
                                       .arg(available.width())
                                       .arg(available.height())));
        // Every key's caption is read whole: none is cut short to fit its key.
        for (const TouchButton* key : d->findChildren<TouchButton*>()) {
            EXPECT_FALSE(key->text().contains(QChar(0x2026)))
                << kind << ": " << key->text().toStdString();
        }
    }
}

TEST_P(SheetsAtScreenSize, TheQuantityKeypadFitsWellInsideTheScreenWithALegiblePrompt) {
    const QRect available(QPoint(0, 0), GetParam());
    const Metrics metrics = Metrics::fitting(available.size());
    KeypadDialog d(nullptr, metrics, {"VENDA", "Quantidade", "", 10, false}, "1");
    d.placeWithin(available, available);
    // Room is left above and below: it no longer runs from one edge of the screen to the other.
    EXPECT_LE(d.height(), available.height() * 85 / 100);
    EXPECT_EQ(d.height(), d.sizeHint().height());
    auto* prompt = d.findChild<QLabel*>("prompt");
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->text(), QStringLiteral("Quantidade"));
    // As large as the form's own captions at the same scale.
    EXPECT_GE(prompt->font().pixelSize(), metrics.font(14).pixelSize());
    // For a person to look at, beside the form's screenshots.
    QDir().mkpath(CONSUMIDOR_SCREENSHOT_DIR);
    const QString name = QStringLiteral(CONSUMIDOR_SCREENSHOT_DIR "/keypad-%1x%2.png")
                             .arg(available.width())
                             .arg(available.height());
    EXPECT_TRUE(d.grab().save(name));
}

INSTANTIATE_TEST_SUITE_P(TillScreens, SheetsAtScreenSize,
                         ::testing::Values(QSize(1024, 768), QSize(1366, 768)));

// Shown for real over a visible window on the offscreen screen.
TEST(Sheets, EachDialogOpensCentredOverAVisibleForm) {
    QtUi ui;  // makes the application
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect available = screen->availableGeometry();
    const Metrics metrics = Metrics::fitting(available.size());
    QWidget window;
    window.resize(metrics.formSize());
    window.move(available.topLeft());
    window.show();
    Kinds kinds;
    for (auto& [kind, make] : kinds.all()) {
        std::unique_ptr<TouchDialog> d = make(&window, metrics);
        bool checked = false;
        test::whenDialogOpens([&](QDialog& shown) {
            EXPECT_EQ(&shown, d.get());
            expectSheet(shown, available, window.frameGeometry(), kind);
            checked = true;
            shown.reject();
        });
        d->exec();
        EXPECT_TRUE(checked) << kind;
    }
}

TEST(Sheets, WithoutAVisibleFormADialogIsCentredOnTheScreen) {
    QtUi ui;
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    bool checked = false;
    test::whenDialogOpens([&](QDialog& shown) {
        expectSheet(shown, available, available, "message");
        checked = true;
        test::press(shown, "ok");
    });
    ui.message({"Consumidor deve ser informado.", false, MessageKind::Error, ""});
    EXPECT_TRUE(checked);
}

}  // namespace
}  // namespace consumidor::platform::qt
