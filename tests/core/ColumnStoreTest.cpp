/*
 * Tests that a text column picks its layout (8-bit ids, 16-bit ids or arenas) from the texts it
 * receives, and reads every cell back unchanged in each layout. It also checks that the null
 * bitmap tells null from empty text, and that truncate can cut back to any row. Through DataSet it
 * checks that locate and the filter find the same rows in either layout, and that a copy grows
 * apart from its source. It also checks that a rejected or abandoned row leaves no cell behind.
 * RowAppender cases check that single cells convert to the field type and that rows with too few
 * or too many cells are refused.
 */
#include "core/ColumnStore.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/DataSet.h"

namespace consumidor::core {
namespace {

using ::testing::HasSubstr;
using Layout = TextCells::Layout;

// Only the name is set; every caller here uses the field made this way as a text column.
FieldDef textField(std::string name) {
    FieldDef field;
    field.name = std::move(name);
    return field;
}

// The text of row `row` when each of `distinct` texts comes `repeat` times in a row.
std::string repeatedText(std::size_t row, std::size_t repeat) {
    // Integer division groups consecutive rows: with repeat 3, rows 0 to 2 give "T0" and rows 3 to
    // 5 give "T1", so `distinct * repeat` rows hold exactly `distinct` texts.
    return "T" + std::to_string(row / repeat);
}

// One column to fill with `distinct * repeat` rows, and the layout it must end in.
struct LayoutCase {
    std::size_t distinct;
    std::size_t repeat;
    Layout layout;
};

TEST(TextColumn, KeepsFewDistinctTextsAsIdsAndManyInArenas) {
    // The pairs sit on either side of a layout change: 255 texts keep Ids8 and 256 move to Ids16.
    // 1000 texts seen once stay in Ids16 but 2000 go to Arena, while 5000 texts seen three times
    // each stay in Ids16. 65535 texts times three keep Ids16 and 65536 times three go to Arena. So
    // the layout depends on how often texts repeat, not only on how many there are.
    const LayoutCase cases[] = {
        {1, 10, Layout::Ids8},     {255, 1, Layout::Ids8},    {256, 1, Layout::Ids16},
        {1000, 1, Layout::Ids16},  {2000, 1, Layout::Arena},  {5000, 3, Layout::Ids16},
        {65535, 3, Layout::Ids16}, {65536, 3, Layout::Arena},
    };
    for (const auto& c : cases) {
        ColumnStore column(FieldType::Text);
        // For the largest case, 65536 * 3 gives 196608 appends to one column.
        const std::size_t rows = c.distinct * c.repeat;
        for (std::size_t row = 0; row < rows; ++row) {
            column.appendText(repeatedText(row, c.repeat), "CAMPO");
        }
        // The layout is read only after all appends, so this is the layout after any switch made
        // while filling.
        EXPECT_EQ(column.texts().layout(), c.layout) << c.distinct << " x " << c.repeat;
        ASSERT_EQ(column.rows(), rows);
        // Reading every row in order shows that a switch made part-way moved the earlier cells
        // without dropping or reordering any of them.
        for (std::size_t row = 0; row < rows; ++row) {
            ASSERT_EQ(column.text(row), repeatedText(row, c.repeat)) << c.distinct << " @" << row;
        }
    }
}

TEST(TextColumn, NullAndEmptyReadAlikeAndTheBitmapTellsThemApart) {
    // Two texts keep the dictionary and 3000 move to the arenas, so null and empty handling is
    // checked in both layouts.
    const std::pair<std::size_t, Layout> cases[] = {{2, Layout::Ids8}, {3000, Layout::Arena}};
    for (const auto& [distinct, layout] : cases) {
        ColumnStore column(FieldType::Text);
        // Row 0 is null and row 1 is empty text; then each value is followed by a null, so row 2
        // is "V0", row 3 is null, and the column ends with the last value and then a null.
        column.appendNull();
        column.appendText("", "CAMPO");
        for (std::size_t i = 0; i < distinct; ++i) {
            column.appendText("V" + std::to_string(i), "CAMPO");
            column.appendNull();
        }
        EXPECT_EQ(column.texts().layout(), layout) << distinct;
        EXPECT_TRUE(column.isNull(0));
        EXPECT_FALSE(column.isNull(1));
        // text() gives "" for both a null and an empty cell; only isNull tells them apart.
        EXPECT_EQ(column.text(0), "");
        EXPECT_EQ(column.text(1), "");
        EXPECT_EQ(column.text(2), "V0");
        EXPECT_TRUE(column.isNull(3));
        // The last row is a null, so the last text sits at rows() - 2: with 2 texts, rows() is 6
        // and row 4 holds "V1".
        EXPECT_EQ(column.text(column.rows() - 2), "V" + std::to_string(distinct - 1));
        // value() does carry the difference: a null reads as an empty Value and empty text as a
        // Value holding an empty string.
        EXPECT_EQ(column.value(0), Value{});
        EXPECT_EQ(column.value(1), Value{std::string()});
    }
}

// Undoing a partly appended row cuts every layout and the null bitmap at any row, page and
// word edges included; a cell appended after the cut reads as appended, not as the cell the
// cut dropped.
TEST(TextColumn, TruncatesAtAnyRowOfEitherLayout) {
    // Every third row is null, starting at row 0, so bits are set across the whole bitmap.
    const auto isNullRow = [](std::size_t row) { return row % 3 == 0; };
    // With repeat 1 each non-null row has its own text, 6000 in all; with repeat 1000 there are
    // only nine texts. So the two passes cut columns in different layouts.
    for (std::size_t repeat : {1, 1000}) {
        // The cut points straddle 64 and 4096, the word and page edges named above, and include 0
        // and 1.
        for (std::size_t kept : {0, 1, 63, 64, 4095, 4096, 4097, 6000}) {
            ColumnStore column(FieldType::Text);
            for (std::size_t row = 0; row < 9000; ++row) {
                if (isNullRow(row)) {
                    column.appendNull();
                } else {
                    column.appendText(repeatedText(row, repeat), "CAMPO");
                }
            }
            column.truncate(kept);
            ASSERT_EQ(column.rows(), kept);
            // A text and then a null are appended after the cut. When `kept` is a multiple of 3
            // (0, 63, 4095, 6000) the dropped row at `kept` was null, so these checks fail if
            // stale bits or cells survive the cut.
            column.appendText("depois", "CAMPO");
            column.appendNull();
            for (std::size_t row = 0; row < kept; ++row) {
                ASSERT_EQ(column.isNull(row), isNullRow(row)) << kept << " @" << row;
                // Null rows read as "" through text(), as in the test before.
                ASSERT_EQ(column.text(row), isNullRow(row) ? "" : repeatedText(row, repeat))
                    << kept << " @" << row;
            }
            EXPECT_FALSE(column.isNull(kept)) << kept;
            EXPECT_EQ(column.text(kept), "depois") << kept;
            EXPECT_TRUE(column.isNull(kept + 1)) << kept;
        }
    }
}

using Cells = std::vector<std::optional<std::string>>;

// Rows 0-4 are "A", "", null, "B", "A"; then `tail` distinct texts, which make the column's
// layout: a short tail keeps the dictionary, a long one moves the cells to the arenas.
Cells searchableCells(std::size_t tail) {
    // "A" sits at rows 0 and 4, "" at row 1, null at row 2 and "B" at row 3. The tail starts at
    // row 5, so "X9" lands at row 14 and the whole set has 5 + tail rows.
    Cells cells = {"A", "", std::nullopt, "B", "A"};
    for (std::size_t i = 0; i < tail; ++i) {
        cells.emplace_back("X" + std::to_string(i));
    }
    return cells;
}

// Each cell goes through its own RowAppender; finish commits the row, and nulls go in through
// appendNull.
DataSet datasetOf(const Cells& cells) {
    DataSet ds({textField("CAMPO")});
    for (const auto& cell : cells) {
        DataSet::RowAppender row(ds);
        if (cell) {
            row.appendText(*cell);
        } else {
            row.appendNull();
        }
        row.finish();
    }
    return ds;
}

// Builds a bare column from the same cells, with nulls written as empty text, only to read which
// layout that many texts take.
Layout layoutOf(const Cells& cells) {
    ColumnStore column(FieldType::Text);
    for (const auto& cell : cells) {
        column.appendText(cell.value_or(""), "CAMPO");
    }
    return column.texts().layout();
}

struct SearchCase {
    std::string value;
    // -1 marks a value that locate must not find; `count` is the number of rows the filter keeps.
    int firstRecNo;  // -1: none
    int count;
};

TEST(TextColumn, LocateAndFilterMatchTheSameRowsInEitherLayout) {
    // "" finds row 1 and counts 2, so both locate and the filter match the null cell at row 2 as
    // empty text. "a" finds nothing, so matching is case-sensitive.
    const SearchCase cases[] = {
        {"A", 0, 2}, {"B", 3, 1}, {"", 1, 2}, {"X9", 14, 1}, {"Z", -1, 0}, {"a", -1, 0},
    };
    const std::pair<std::size_t, Layout> tails[] = {{10, Layout::Ids8}, {3000, Layout::Arena}};
    for (const auto& [tail, layout] : tails) {
        const Cells cells = searchableCells(tail);
        EXPECT_EQ(layoutOf(cells), layout) << tail;
        DataSet ds = datasetOf(cells);
        for (const auto& c : cases) {
            // Cleared first, because locate only searches rows that pass the filter and the
            // previous case left one on.
            ds.clearFilter();
            // The cursor starts at row 2 so that a failed locate can be seen to leave it there. A
            // found value shows that locate searches from the first row: "A" gives 0, not 4.
            ds.moveTo(2);
            EXPECT_EQ(ds.locate("CAMPO", c.value), c.firstRecNo >= 0) << tail << " " << c.value;
            EXPECT_EQ(ds.recNo(), c.firstRecNo >= 0 ? c.firstRecNo : 2) << tail << " " << c.value;
            ds.setFilter({"CAMPO", c.value});
            ds.setFiltered(true);
            EXPECT_EQ(ds.recordCount(), c.count) << tail << " " << c.value;
        }
    }
}

// A fetch whose code column outgrows its dictionary half-way, read while a filter on a
// dictionary column is on: the rows that pass and every cell stay as they came.
TEST(TextColumn, ColumnOutgrowingItsDictionaryMidFetchKeepsEveryCell) {
    DataSet ds({textField("CODIGO"), textField("CLIENTE"), textField("SITUACAO")});
    // The filter is on before any row arrives, so each row is filtered as it is appended.
    ds.setFilter({"CLIENTE", "C2"});
    ds.setFiltered(true);
    const auto code = [](int row) {
        // Rows 0 to 699 cycle through seven codes, K0 to K6; every later row has its own code,
        // U<row>. That gives 2300 texts seen once, which pushes CODIGO out of its dictionary
        // part-way through the fetch.
        return row < 700 ? "K" + std::to_string(row % 7) : "U" + std::to_string(row);
    };
    // Only rows with row % 3 == 2 get "C2", which is 1000 of the 3000 rows.
    const auto client = [](int row) { return "C" + std::to_string(row % 3); };
    for (int row = 0; row < 3000; ++row) {
        DataSet::RowAppender cells(ds);
        cells.appendText(code(row));
        cells.appendText(client(row));
        // Every fifth row gets a null SITUACAO; the others alternate "S" and "N", so that column
        // keeps a dictionary of two texts.
        if (row % 5 == 0) {
            cells.appendNull();
        } else {
            cells.appendText(row % 2 == 0 ? "S" : "N");
        }
        cells.finish();
    }
    EXPECT_EQ(ds.recordCount(), 1000);
    for (ds.first(); !ds.eof(); ds.next()) {
        // Visible record k is source row 3k + 2: record 0 is row 2 and record 999 is row 2999.
        const int row = 3 * ds.recNo() + 2;
        ASSERT_EQ(ds.fieldByName("CODIGO").asString(), code(row));
        ASSERT_EQ(ds.fieldByName("SITUACAO").isNull(), row % 5 == 0);
    }
    ds.clearFilter();
    // With the filter cleared, "K3" first appears at row 3.
    EXPECT_TRUE(ds.locate("CODIGO", std::string("K3")));
    EXPECT_EQ(ds.recNo(), 3);
    // Both fields must match on the same row: row 2999 has code U2999 and client 2999 % 3 = 2, so
    // pairing it with "C1" fails.
    EXPECT_TRUE(ds.locate("CODIGO;CLIENTE", std::vector<std::string>{"U2999", "C2"}));
    EXPECT_EQ(ds.recNo(), 2999);
    EXPECT_FALSE(ds.locate("CODIGO;CLIENTE", std::vector<std::string>{"U2999", "C1"}));
    // Row 5 stored "K5", because rows below 700 take K codes; so "U5" was never stored.
    EXPECT_FALSE(ds.locate("CODIGO", std::string("U5")));
}

TEST(TextColumn, CopiesOfADictionaryDatasetGrowApart) {
    // Ten tail texts keep the dictionary, and the set has 15 rows.
    DataSet original = datasetOf(searchableCells(10));
    DataSet copy = original;
    // The copy starts with the same dictionary, so a new text added to the copy must not become
    // visible in the original.
    copy.appendRow(std::vector<Value>{std::string("novo")});
    EXPECT_TRUE(copy.locate("CAMPO", std::string("novo")));
    EXPECT_EQ(copy.recNo(), 15);
    EXPECT_FALSE(original.locate("CAMPO", std::string("novo")));
    EXPECT_EQ(original.recordCount(), 15);

    DataSet assigned;
    // assign takes the copy's rows, including the appended "novo" at row 15.
    assigned.assign(copy);
    EXPECT_TRUE(assigned.locate("CAMPO", std::string("X9")));
    EXPECT_EQ(assigned.cellText(15, 0), "novo");
}

// A row rejected after its text cell was stored leaves no cell with that text.
TEST(TextColumn, RejectedRowLeavesNoMatchingCell) {
    // 3000 earlier rows with distinct names push NOME into the arenas, so the rejection is checked
    // in both layouts.
    for (std::int64_t earlier : {1, 3000}) {
        DataSet two({textField("NOME"), FieldDef{"QT", FieldType::Integer, 0}});
        for (std::int64_t i = 0; i < earlier; ++i) {
            two.appendRow(std::vector<Value>{"N" + std::to_string(i), i});
        }
        // "x" cannot convert for the integer field QT, so the row fails after NOME has already
        // received "perdido".
        EXPECT_THROW(two.appendRow(std::vector<Value>{std::string("perdido"), std::string("x")}),
                     DataError);
        EXPECT_EQ(two.recordCount(), earlier);
        EXPECT_FALSE(two.locate("NOME", std::string("perdido")));
        two.setFilter({"NOME", "perdido"});
        two.setFiltered(true);
        EXPECT_TRUE(two.isEmpty());
    }
}

struct AppenderCase {
    FieldType type;
    std::function<void(DataSet::RowAppender&)> cell;
    const char* stored;  // text form of the stored cell; nullptr: rejected
};

TEST(RowAppender, CellsConvertAsAppendRowConvertsThem) {
    using Row = DataSet::RowAppender;
    // Text takes numbers in their text form and keeps spaces. Integer trims spaces, stores blank
    // text as empty, takes 7.0 as 7 and refuses 7.5 and "12abc". Float refuses a decimal comma.
    // Boolean reads "S" as True and 0 as False. DateTime takes dashed text and stores it day
    // first, and refuses slashed text and integers.
    const AppenderCase cases[] = {
        {FieldType::Text, [](Row& r) { r.appendInteger(-42); }, "-42"},
        {FieldType::Text, [](Row& r) { r.appendFloat(2.5); }, "2.5"},
        {FieldType::Text, [](Row& r) { r.appendText(" a "); }, " a "},
        {FieldType::Integer, [](Row& r) { r.appendText(" 12 "); }, "12"},
        {FieldType::Integer, [](Row& r) { r.appendText("  "); }, ""},
        {FieldType::Integer, [](Row& r) { r.appendFloat(7.0); }, "7"},
        {FieldType::Integer, [](Row& r) { r.appendFloat(7.5); }, nullptr},
        {FieldType::Integer, [](Row& r) { r.appendText("12abc"); }, nullptr},
        {FieldType::Float, [](Row& r) { r.appendInteger(3); }, "3"},
        {FieldType::Float, [](Row& r) { r.appendText("1,5"); }, nullptr},
        {FieldType::Boolean, [](Row& r) { r.appendText("S"); }, "True"},
        {FieldType::Boolean, [](Row& r) { r.appendInteger(0); }, "False"},
        {FieldType::DateTime, [](Row& r) { r.appendText("2024-03-01 10:00:00"); },
         "01/03/2024 10:00:00"},
        {FieldType::DateTime, [](Row& r) { r.appendText("01/03/2024"); }, nullptr},
        {FieldType::DateTime, [](Row& r) { r.appendInteger(5); }, nullptr},
    };
    for (const auto& c : cases) {
        DataSet one({FieldDef{"CAMPO", c.type, 0}});
        if (c.stored == nullptr) {
            // A refusal may come from the append or from finish; either way the DataError names
            // the field, and ADD_FAILURE is reached only if nothing threw.
            try {
                Row row(one);
                c.cell(row);
                row.finish();
                ADD_FAILURE() << "accepted a cell for type " << static_cast<int>(c.type);
            } catch (const DataError& e) {
                EXPECT_THAT(e.what(), HasSubstr("CAMPO"));
            }
            // The refused cell left no row behind.
            EXPECT_TRUE(one.isEmpty());
        } else {
            Row row(one);
            c.cell(row);
            row.finish();
            EXPECT_EQ(one.cellText(0, 0), c.stored);
        }
    }
}

TEST(RowAppender, RowsThatDoNotFillTheFieldsAreRefusedAndLeaveNothing) {
    DataSet two({textField("A"), textField("B")});
    {
        // One cell for two fields: the shortfall is found at finish.
        DataSet::RowAppender row(two);
        row.appendText("só um");
        EXPECT_THROW(row.finish(), DataError);
    }
    {
        DataSet::RowAppender row(two);
        row.appendText("um");
        row.appendText("dois");
        // A third cell for two fields is refused at the append itself.
        EXPECT_THROW(row.appendText("três"), DataError);
    }
    {
        // Destroyed without finish, so its half-filled row is not committed.
        DataSet::RowAppender abandoned(two);
        abandoned.appendText("meio");
    }
    // After all three failures the dataset is still empty and still accepts a whole row.
    EXPECT_TRUE(two.isEmpty());
    two.appendRow(std::vector<Value>{std::string("x"), std::string("y")});
    EXPECT_EQ(two.cellText(0, 0), "x");
    EXPECT_EQ(two.cellText(0, 1), "y");

    DataSet closed;
    // A default-built DataSet, held here as `closed`, refuses an appender at construction.
    EXPECT_THROW(DataSet::RowAppender{closed}, DataError);
}

}  // namespace
}  // namespace consumidor::core
