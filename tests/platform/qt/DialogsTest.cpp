// The dialogs of the Qt user interface, answered from the event loop as an operator would.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "platform/qt/QtUi.h"
#include "support/QtActions.h"

namespace consumidor::platform::qt {
namespace {

// Each test gets its own QtUi. A dialog is answered by a handler registered with
// test::whenDialogOpens before the call that opens it, because that call does not return until the
// dialog has been answered.
class DialogsTest : public ::testing::Test {
protected:
    QtUi ui;
};

// The handler runs while ui.message is still waiting. That `answered` is already true when message
// returns shows the call waited for the handler's ok, and the handler also reads the code shown on
// the screenCode label.
TEST_F(DialogsTest, NoticeBlocksUntilAnswered) {
    bool answered = false;
    QString shownCode;
    test::whenDialogOpens([&](QDialog& d) {
        shownCode = d.findChild<QLabel*>("screenCode")->text();
        answered = true;
        test::press(d, "ok");
    });
    // With the second field false the dialog has only an ok button, and pressing it still makes
    // message return true. The fourth field is the code the screenCode label is expected to show.
    EXPECT_TRUE(ui.message({"Consumidor deve ser informado.", false, MessageKind::Error, "400"}));
    EXPECT_TRUE(answered);
    EXPECT_EQ(shownCode, QStringLiteral("400"));
}

// With the second field true the dialog asks a question. The result follows the button: no gives
// false and yes gives true. A handler is armed before each of the two calls.
TEST_F(DialogsTest, QuestionIsTrueOnYesOnly) {
    test::whenDialogOpens([](QDialog& d) { test::press(d, "no"); });
    EXPECT_FALSE(ui.message({"Editar o consumidor?", true, MessageKind::Information, ""}));
    test::whenDialogOpens([](QDialog& d) { test::press(d, "yes"); });
    EXPECT_TRUE(ui.message({"Editar o consumidor?", true, MessageKind::Information, ""}));
}

// The handler first presses ok with the field empty and checks that the required label appears. It
// then builds the value: key_4 gives "4", of the typed "56x" only the digits are kept ("456"), and
// Corrigir removes the last digit, leaving "45".
TEST_F(DialogsTest, KeypadKeepsAskingWhileARequiredValueIsEmpty) {
    bool requiredShown = false;
    test::whenDialogOpens([&](QDialog& d) {
        test::press(d, "ok");  // empty: refused
        requiredShown = d.findChild<QLabel*>("required")->isVisible();
        QTest::mouseClick(d.findChild<QPushButton*>("key_4"), Qt::LeftButton);
        QTest::keyClicks(d.findChild<QLineEdit*>("value"), "56x");
        QTest::mouseClick(d.findChild<QPushButton*>("key_Corrigir"), Qt::LeftButton);
        test::press(d, "ok");
    });
    std::string value;
    EXPECT_TRUE(
        ui.numericKeypad({"Senha", "Informe a senha", "Senha não informada", 4, true}, value));
    EXPECT_TRUE(requiredShown);
    EXPECT_EQ(value, "45");
}

// The value is not required here (last field false). A cancelled keypad returns false and leaves
// the caller's string as it was, "1".
TEST_F(DialogsTest, KeypadCancelledKeepsTheValue) {
    test::whenDialogOpens([](QDialog& d) { test::press(d, "cancel"); });
    std::string value = "1";
    EXPECT_FALSE(ui.numericKeypad({"VENDA", "Quantidade", "", 10, false}, value));
    EXPECT_EQ(value, "1");
}

// additionalInfo takes 15 values (only index 6 set) and returns an optional with 10 answers. The
// initials combine the on-screen key with the typed letter, so key_A then "N" gives "AN" at index
// 7. A cancelled dialog gives an empty optional.
TEST_F(DialogsTest, InitialsAreAnsweredAtIndexSeven) {
    test::whenDialogOpens([](QDialog& d) {
        QTest::mouseClick(d.findChild<QPushButton*>("key_A"), Qt::LeftButton);
        QTest::keyClicks(d.findChild<QLineEdit*>("initials"), "N");
        test::press(d, "ok");
    });
    std::vector<std::string> values(15);
    values[6] = "400";
    const auto answers = ui.additionalInfo(values);
    ASSERT_TRUE(answers);
    ASSERT_EQ(answers->size(), 10u);
    EXPECT_EQ((*answers)[7], "AN");
    test::whenDialogOpens([](QDialog& d) { test::press(d, "cancel"); });
    EXPECT_FALSE(ui.additionalInfo(values));
}

// Each of the three screens is closed as soon as it opens, and its title is recorded in order. The
// 16 empty strings in `work` are still unchanged afterwards, so closing these screens writes
// nothing back into `work`.
TEST_F(DialogsTest, OtherScreensSayWhatTheyAreAndClose) {
    std::vector<QString> titles;
    const auto closeIt = [&](QDialog& d) {
        titles.push_back(d.windowTitle());
        test::press(d, "close");
    };
    std::vector<std::string> work(16);
    test::whenDialogOpens(closeIt);
    ui.presenceList(work);
    test::whenDialogOpens(closeIt);
    ui.turnstileImport(work);
    test::whenDialogOpens(closeIt);
    ui.fiscalReports();
    EXPECT_EQ(titles, (std::vector<QString>{"Lista de Presença", "Importação da Catraca",
                                            "Relatórios Fiscais"}));
    EXPECT_EQ(work, std::vector<std::string>(16));
}

// showProgress does not wait for an answer, so no handler is armed. The window is found among the
// top-level widgets by its object name, and the same pointer is used after hideProgress to see
// that the widget was hidden and still exists.
TEST_F(DialogsTest, ProgressWindowShowsTextAndKnownProgress) {
    ui.showProgress({"Sincronizando digitais...", 0.5});
    QWidget* window = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == "progressWindow") {
            window = w;
        }
    }
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->findChild<QLabel*>("text")->text(),
              QStringLiteral("Sincronizando digitais..."));
    ui.hideProgress();
    EXPECT_FALSE(window->isVisible());
}

// Large enough that a copy or a per-row widget would show in the time it takes.
constexpr int kLargeList = 300'000;

// Row i holds code 100000+i, name "Consumidor i" and client "000001". reserve sizes the set once
// for the large list. first() leaves the cursor on row 0, so a search starts from a known row.
core::DataSet consumerList(int rows) {
    core::DataSet data({{.name = "CDCONSUMIDOR"}, {.name = "NMCONSUMIDOR"}, {.name = "CDCLIENTE"}});
    data.reserve(rows);
    for (int i = 0; i < rows; ++i) {
        data.appendRow(std::vector<core::Value>{
            std::to_string(100000 + i), "Consumidor " + std::to_string(i), std::string("000001")});
    }
    data.first();
    return data;
}

// The lower-case filter still matches "Consumidor …", so matching ignores case. The filter is
// inserted in one edit rather than typed key by key. The first match in row order is 29999; Down
// moves to the second, 299990, and Return picks it. The request also names a column, MISSING, that
// the data set does not have, and the search must still open and succeed.
TEST_F(DialogsTest, SearchOpensOnALargeListAndPicksARow) {
    core::DataSet data = consumerList(kLargeList);
    int rowsListed = 0;
    int rowsFiltered = 0;
    test::whenDialogOpens([&](QDialog& d) {
        auto* table = d.findChild<QTableView*>("table");
        rowsListed = table->model()->rowCount();
        d.findChild<QLineEdit*>("filter")->insert("consumidor 29999");  // pasted: one pass
        rowsFiltered = table->model()->rowCount();
        QTest::keyClick(d.findChild<QLineEdit*>("filter"), Qt::Key_Down);
        QTest::keyClick(d.findChild<QLineEdit*>("filter"), Qt::Key_Return);
    });
    const SearchRequest request{"Consumidores",
                                {{"CDCONSUMIDOR", "Matrícula/Código"},
                                 {"NMCONSUMIDOR", "Nome do Consumidor"},
                                 {"MISSING", "Sem campo"}}};
    EXPECT_TRUE(ui.search(data, request));
    EXPECT_EQ(rowsListed, kLargeList);
    EXPECT_EQ(rowsFiltered, 11);  // 29999 and 299990 to 299999
    EXPECT_EQ(data.fieldByName("NMCONSUMIDOR").asString(), "Consumidor 299990");
}

// The rows of a list still being read: appended from a source a batch at a time, failing at
// a given row when asked to.
class ListBeingRead : public core::MoreRows {
public:
    // The default failAt of -1 never equals a row index, so reading never fails unless a row is
    // given.
    ListBeingRead(core::DataSet& data, const core::DataSet& source, int failAt = -1)
        : data_(data), source_(source), failAt_(failAt) {}
    // Appends up to `rows` rows, continuing at the number already held and stopping at the end of
    // the source. For example, with 1,000 held, a request for 500 and 30,000 in the source, it
    // appends rows 1,000 to 1,499 and returns true because rows remain.
    bool fetchMore(std::size_t rows) override {
        const int end =
            std::min(source_.recordCount(), data_.recordCount() + static_cast<int>(rows));
        for (int row = data_.recordCount(); row < end; ++row) {
            // Rows of this batch before failAt stay appended. The failing row itself is never
            // added.
            if (row == failAt_) {
                throw core::DataError("the server went away");
            }
            data_.appendRow(std::vector<core::Value>{source_.cell(row, 0), source_.cell(row, 1),
                                                     source_.cell(row, 2)});
        }
        // Returns false once the last batch reached the end of the source, telling the caller
        // nothing is left to read.
        return !allFetched();
    }
    // Counts are compared, so this holds only because `data` starts with the same rows as
    // `source`'s beginning.
    bool allFetched() const override { return data_.recordCount() == source_.recordCount(); }

private:
    // Both are references: the ListBeingRead must not outlive `data` or `source`.
    core::DataSet& data_;
    const core::DataSet& source_;
    int failAt_;
};

// The list opens on its first page and reads the rest while idle; a filter typed before the
// rows it matches arrived shows them as they come, and one of them is picked.
TEST_F(DialogsTest, SearchOverAListBeingReadFiltersAndPicksRowsThatCameLater) {
    // `data` starts with one page built by the same generator, so its rows equal the source's
    // first rows and fetchMore continues with the next ones. The filter "consumidor 2999" matches
    // 2999 and 29990 to 29999, 11 rows, but only after all rows are read. test::once waits for
    // that, then Down selects the second match, 29990.
    constexpr int kRows = 30'000;
    const core::DataSet source = consumerList(kRows);
    core::DataSet data = consumerList(static_cast<int>(kSearchPageRows));
    ListBeingRead more(data, source);
    int rowsAtOpen = 0;
    test::whenDialogOpens([&](QDialog& d) {
        auto* table = d.findChild<QTableView*>("table");
        rowsAtOpen = table->model()->rowCount();
        d.findChild<QLineEdit*>("filter")->insert("consumidor 2999");
        test::once([table, &more] { return more.allFetched() && table->model()->rowCount() == 11; },
                   [&d] {
                       QTest::keyClick(d.findChild<QLineEdit*>("filter"), Qt::Key_Down);
                       QTest::keyClick(d.findChild<QLineEdit*>("filter"), Qt::Key_Return);
                   });
    });
    SearchRequest request{"Consumidores", {{"NMCONSUMIDOR", "Nome do Consumidor"}}, &more};
    EXPECT_TRUE(ui.search(data, request));
    // Fewer rows than the source at open shows the dialog appeared before reading finished.
    // Afterwards `data` holds all 30,000 rows.
    EXPECT_LT(rowsAtOpen, kRows);
    EXPECT_EQ(data.recordCount(), kRows);
    EXPECT_EQ(data.fieldByName("NMCONSUMIDOR").asString(), "Consumidor 29990");
}

// A list whose reading fails closes and the failure reaches the caller.
TEST_F(DialogsTest, SearchEndsWithTheFailureOfItsReading) {
    // Reading fails at row 9,000 while the dialog is idle. No handler is armed, so the only way
    // the dialog can end is the failure, which must leave search as the same DataError.
    const core::DataSet source = consumerList(20'000);
    core::DataSet data = consumerList(static_cast<int>(kSearchPageRows));
    ListBeingRead more(data, source, 9'000);
    SearchRequest request{"Consumidores", {{"NMCONSUMIDOR", "Nome do Consumidor"}}, &more};
    EXPECT_THROW(ui.search(data, request), core::DataError);
}

// The column's display function wraps the stored text in brackets. Row 1 shows "[52998224725]" in
// the table, yet the pick moves the data set to row 1 itself, which recNo reports as 1.
TEST_F(DialogsTest, SearchShowsTheDisplayTextButReturnsTheStoredRow) {
    core::DataSet data({{.name = "NRINSJURCLIE"}});
    data.appendRow(std::vector<core::Value>{std::string("11222333000181")});
    data.appendRow(std::vector<core::Value>{std::string("52998224725")});
    data.first();
    QString shown;
    test::whenDialogOpens([&](QDialog& d) {
        auto* table = d.findChild<QTableView*>("table");
        shown = table->model()->index(1, 0).data().toString();
        const QPoint cell = table->visualRect(table->model()->index(1, 0)).center();
        // A double-click as a mouse sends it: a click, then the second press as a double-click.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell);
    });
    const SearchRequest request{"Clientes",
                                {{"NRINSJURCLIE", "Código", [](const core::DataSet& d, int row) {
                                      return "[" + d.cellText(row, 0) + "]";
                                  }}}};
    EXPECT_TRUE(ui.search(data, request));
    EXPECT_EQ(shown, QStringLiteral("[52998224725]"));
    EXPECT_EQ(data.recNo(), 1);
}

// By touch alone: the on-screen keyboard types the filter, the count follows it, the move
// buttons go a row and a page, and the name column takes the grid's spare width.
TEST_F(DialogsTest, SearchIsUsableByTouchAlone) {
    // All 300 names contain "dor " when case is ignored, so "DOR " counts 300 of 300, "DOR X"
    // counts 0, and two Corrigir presses return to "DOR" and 300 again. With an empty filter the
    // label reads "300 registros". Because every row matches, a row of the table is the same row
    // of the data set.
    core::DataSet data = consumerList(300);
    QStringList counts;
    int nameWidth = 0;
    int spare = 0;
    int picked = -1;
    test::whenDialogOpens([&](QDialog& d) {
        auto* table = d.findChild<QTableView*>("table");
        auto* count = d.findChild<QLabel*>("count");
        counts << count->text();
        nameWidth = table->columnWidth(1);
        spare = table->viewport()->width() - table->columnWidth(0);
        auto* keyboard = d.findChild<QWidget*>("alphabet");
        EXPECT_FALSE(keyboard->isVisible()) << "shown on demand";
        test::press(d, "keyboard");
        EXPECT_TRUE(keyboard->isVisible());
        const auto touch = [&d](const char* key) {
            QTest::mouseClick(d.findChild<QPushButton*>(key), Qt::LeftButton);
        };
        for (const char* key : {"key_D", "key_O", "key_R", "key_Espaço"}) {
            touch(key);
        }
        EXPECT_EQ(d.findChild<QLineEdit*>("filter")->text(), QStringLiteral("DOR "));
        counts << count->text();
        touch("key_X");
        counts << count->text();
        touch("key_Corrigir");
        touch("key_Corrigir");
        counts << count->text();
        touch("pageDown");
        picked = table->currentIndex().row() - 1;
        touch("up");
        EXPECT_EQ(table->currentIndex().row(), picked);
        test::press(d, "ok");
    });
    const SearchRequest request{
        "Consumidores",
        {{"CDCONSUMIDOR", "Código"}, {"NMCONSUMIDOR", "Nome do Consumidor", {}, true}}};
    EXPECT_TRUE(ui.search(data, request));
    EXPECT_EQ(nameWidth, spare);
    EXPECT_EQ(counts, QStringList({"300 registros", "300 de 300", "0 de 300", "300 de 300"}));
    EXPECT_GT(picked, 0) << "a page is more than one row";
    EXPECT_EQ(data.recNo(), picked);
}

// The cursor is moved to row 5 first, and a cancelled search must leave it there.
TEST_F(DialogsTest, SearchCancelledKeepsTheRow) {
    core::DataSet data = consumerList(10);
    data.moveTo(5);
    test::whenDialogOpens([](QDialog& d) { test::press(d, "cancel"); });
    EXPECT_FALSE(ui.search(data, {"Consumidores", {{"NMCONSUMIDOR", "Nome"}}}));
    EXPECT_EQ(data.recNo(), 5);
}

}  // namespace
}  // namespace consumidor::platform::qt
