/*
 * Tests RowFilter on a small dataset of names and codes. With no text it shows every row. setText
 * keeps the rows where any listed column contains the text, ignoring letter case, and foldCase
 * lowers accented capitals too. rowOf maps a record number back to its shown row, or -1 when that
 * record is hidden. Rows appended after the filter was built stay unseen until matchesUpTo reports
 * which of them match and takeRows hands them over.
 */
#include <gtest/gtest.h>

#include "platform/qt/RowFilter.h"

namespace consumidor::platform::qt {
namespace {

// Records 0 to 3. The two "José" names differ only in case, so the case-blind match can be
// checked. Codes 1234 and 3412 both contain "34" for the second query.
core::DataSet people() {
    core::DataSet data({{.name = "NOME"}, {.name = "CODIGO"}});
    for (const auto& [name, code] :
         std::vector<std::pair<std::string, std::string>>{{"Ana Souza", "1234"},
                                                          {"JOSÉ LIMA", "5678"},
                                                          {"josé costa", "9012"},
                                                          {"Bruno", "3412"}}) {
        data.appendRow(std::vector<core::Value>{name, code});
    }
    return data;
}

// Walks the visible rows 0 to rowCount()-1 and maps each to its record number, so results compare
// as dataset positions.
std::vector<int> shown(const RowFilter& filter) {
    std::vector<int> rows;
    for (int i = 0; i < filter.rowCount(); ++i) {
        rows.push_back(filter.recNoAt(i));
    }
    return rows;
}

TEST(FoldCase, LowersAsciiAndAccentedCapitals) {
    // Only letters change: × is no letter and passes through, while É and Ç lower to é and ç.
    EXPECT_EQ(foldCase("JOSÉ Ç × Ab"), "josé ç × ab");
}

TEST(RowFilter, ShowsEveryRowWithoutText) {
    const core::DataSet data = people();
    RowFilter filter(data, {0, 1});
    EXPECT_TRUE(filter.showsAll());
    EXPECT_EQ(filter.rowCount(), 4);
}

TEST(RowFilter, MatchesAnyShownFieldCaseBlind) {
    const core::DataSet data = people();
    // The -1 stays in the column list as given; the expectations below hold with it there.
    RowFilter filter(data, {0, 1, -1});
    filter.setText("JOSÉ");
    // "JOSÉ LIMA" matches directly, and "josé costa" matches only once case is folded.
    EXPECT_EQ(shown(filter), (std::vector<int>{1, 2}));
    filter.setText("34");
    EXPECT_EQ(shown(filter), (std::vector<int>{0, 3}));
    // Filtering on "34" shows records 0 and 3, so record 3 is shown row 1. Record 1 ("5678") is
    // filtered out, hence -1.
    EXPECT_EQ(filter.rowOf(3), 1);
    EXPECT_EQ(filter.rowOf(1), -1);
}

TEST(RowFilter, NarrowsAndWidensAsTheTextChanges) {
    const core::DataSet data = people();
    RowFilter filter(data, {0});
    filter.setText("o");
    // Every name has an 'o' once folded: Souza, JOSÉ, josé, Bruno.
    EXPECT_EQ(shown(filter), (std::vector<int>{0, 1, 2, 3}));
    filter.setText("os");
    EXPECT_EQ(shown(filter), (std::vector<int>{1, 2}));
    filter.setText("ost");
    EXPECT_EQ(shown(filter), (std::vector<int>{2}));
    // "a" does not narrow "ost", so rows dropped earlier must be looked at again. Bruno lacks an
    // 'a', and the other three have one.
    filter.setText("a");
    EXPECT_EQ(shown(filter), (std::vector<int>{0, 1, 2}));
    filter.setText("");
    EXPECT_TRUE(filter.showsAll());
}

// Rows that arrive after the filter was made count once it is told of them, whether the text
// came before them or after, and a narrower text keeps the later rows it matches.
TEST(RowFilter, TakesRowsThatArriveLater) {
    core::DataSet data({{.name = "NOME"}, {.name = "CODIGO"}});
    data.appendRow(std::vector<core::Value>{std::string("Ana Souza"), std::string("1")});
    RowFilter filter(data, {0});
    filter.setText("so");
    data.appendRow(std::vector<core::Value>{std::string("Bruno"), std::string("2")});
    data.appendRow(std::vector<core::Value>{std::string("José Sousa"), std::string("3")});
    // Appending to the dataset alone does not tell the filter, so it still knows one row and shows
    // only record 0.
    EXPECT_EQ(filter.knownRows(), 1);
    EXPECT_EQ(shown(filter), (std::vector<int>{0}));
    // Of the records the filter was not told of, only record 2 ("José Sousa") contains "so"; Bruno
    // does not.
    const std::vector<int> matches = filter.matchesUpTo(data.recordCount());
    EXPECT_EQ(matches, (std::vector<int>{2}));
    filter.takeRows(data.recordCount(), matches);
    EXPECT_EQ(shown(filter), (std::vector<int>{0, 2}));
    // "sou" narrows "so" yet still keeps record 2, so a row taken later survives narrowing.
    filter.setText("sou");
    EXPECT_EQ(shown(filter), (std::vector<int>{0, 2}));
    filter.setText("");
    // Clearing the text shows all 3 known records, including Bruno, which had matched nothing.
    EXPECT_EQ(filter.rowCount(), 3);
}

}  // namespace
}  // namespace consumidor::platform::qt
