/*
 * Tests the dataset cursor (first, next, prior, last, moveTo, bof, eof, recNo) and typed field
 * readers found by case-blind name. It also tests locate and the filter as exact comparisons of
 * cell text forms, conversion of appended values to the field type, the closed state, and copy,
 * move and assign. A fixture builds four rows over seven typed fields with the nulls in the second
 * row, and most tests start from it on the first row. Compile-time checks fix which types a
 * DataSet can be built or assigned from.
 */
#include "core/DataSet.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <type_traits>

namespace consumidor::core {
namespace {

using namespace std::chrono;
using ::testing::HasSubstr;

// Midnight of a calendar day, reached through local_days.
DateTime dayOf(int y, unsigned m, unsigned d) {
    return local_days{year{y} / month{m} / day{d}};
}

FieldDef def(std::string name, FieldType type) {
    FieldDef field;
    field.name = std::move(name);
    field.type = type;
    return field;
}

// Four consumers of two clients; the second row holds the nulls.
class DataSetTest : public ::testing::Test {
protected:
    // Seven fields, one of each type in use, with the texts keyed by client and consumer code.
    DataSetTest()
        : ds({def("CDCLIENTE", FieldType::Text), def("CDCONSUMIDOR", FieldType::Text),
              def("NMCONSUMIDOR", FieldType::Text), def("VRLIMDEBCONS", FieldType::Float),
              def("QTCONS", FieldType::Integer), def("IDATIVO", FieldType::Boolean),
              def("DTNASCCONS", FieldType::DateTime)}) {
        add({"1", "001", "Ana", 10.5, std::int64_t{3}, true, dayOf(2000, 1, 1)});
        // Empty Values in the Float, Integer and DateTime fields store nulls; the locate and
        // reader tests read them back as "" and as zero values.
        add({"1", "002", "ana", {}, {}, false, {}});
        add({"2", "001", "Bruno O'Neil", 0.1, std::int64_t{7}, true, dayOf(1990, 5, 17)});
        add({"2", "003", "Carla", 10.5, std::int64_t{3}, false, dayOf(2000, 1, 1)});
        // Puts the cursor on row 0 whatever position appendRow left it in.
        ds.first();
    }

    void add(std::vector<Value> row) { ds.appendRow(row); }

    // Walks from first to eof, so it leaves the cursor at eof, which stays on the last visible
    // row.
    std::vector<std::string> visibleNames() {
        std::vector<std::string> names;
        for (ds.first(); !ds.eof(); ds.next()) {
            names.push_back(ds.fieldByName("NMCONSUMIDOR").asString());
        }
        return names;
    }

    // A lower-case name, so every use also checks that fieldByName ignores case.
    std::string name() const { return ds.fieldByName("nmconsumidor").asString(); }

    DataSet ds;
};

TEST_F(DataSetTest, OpensOnTheFirstRowAndWalksToEof) {
    // On a set with rows, the first row is both current and bof.
    EXPECT_TRUE(ds.bof());
    EXPECT_FALSE(ds.eof());
    EXPECT_EQ(ds.recNo(), 0);
    EXPECT_EQ(visibleNames(), (std::vector<std::string>{"Ana", "ana", "Bruno O'Neil", "Carla"}));
    EXPECT_TRUE(ds.eof());
    EXPECT_EQ(name(), "Carla");  // eof keeps the cursor on the last row
    ds.prior();
    EXPECT_EQ(name(), "Bruno O'Neil");
    EXPECT_FALSE(ds.eof());
}

TEST_F(DataSetTest, LastPriorAndMoveTo) {
    // last also sets eof, on record 3.
    ds.last();
    EXPECT_TRUE(ds.eof());
    EXPECT_EQ(ds.recNo(), 3);
    ds.first();
    // prior on the first row stays there and reports bof.
    ds.prior();
    EXPECT_TRUE(ds.bof());
    EXPECT_EQ(ds.recNo(), 0);
    // moveTo clamps: 99 lands on the last record, 3, and -5 on the first, 0.
    ds.moveTo(99);
    EXPECT_EQ(ds.recNo(), 3);
    ds.moveTo(-5);
    EXPECT_EQ(ds.recNo(), 0);
}

TEST_F(DataSetTest, EmptyDatasetReadsNullsAndIsAtBothEnds) {
    DataSet empty({def("CDCLIENTE", FieldType::Text), def("QTCONS", FieldType::Integer)});
    EXPECT_TRUE(empty.active());
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_TRUE(empty.eof());
    EXPECT_TRUE(empty.bof());
    // An empty set has no current record, so recNo is -1.
    EXPECT_EQ(empty.recNo(), -1);
    // next on an empty set does not throw, and the readers then give null, "" and 0.
    empty.next();
    EXPECT_TRUE(empty.fieldByName("CDCLIENTE").isNull());
    EXPECT_EQ(empty.fieldByName("CDCLIENTE").asString(), "");
    EXPECT_EQ(empty.fieldByName("QTCONS").asInteger(), 0);
}

TEST_F(DataSetTest, ReadsTypedValuesByCaseBlindName) {
    ds.moveTo(2);
    EXPECT_EQ(ds.fieldByName("vrlimdebcons").asFloat(), 0.1);
    EXPECT_EQ(ds.fieldByName("QtCons").asInteger(), 7);
    EXPECT_TRUE(ds.fieldByName("IDATIVO").asBoolean());
    EXPECT_EQ(ds.fieldByName("DTNASCCONS").asDateTime(), dayOf(1990, 5, 17));
    // A midnight DateTime reads as the date alone, with no time part.
    EXPECT_EQ(ds.fieldByName("DTNASCCONS").asString(), "17/05/1990");
    // fieldIndex ignores case as well, and gives -1 for an unknown name.
    EXPECT_EQ(ds.fieldIndex("cdConsumidor"), 1);
    EXPECT_EQ(ds.fieldIndex("NOPE"), -1);
}

struct LocateCase {
    const char* fields;
    std::vector<std::string> values;
    int recNo;  // -1: not found
};

TEST_F(DataSetTest, LocateComparesTextFormsExactly) {
    // Cases show exact text matching: case and a trailing space matter, and field names are split
    // at ';' with spaces and case ignored. 0.1 matches only as "0.1" and 7 only as "7". "" matches
    // the null float of row 1, booleans match only as "False", and dates match day first. The last
    // case skips row 0 because IDATIVO is True there.
    const LocateCase cases[] = {
        {"NMCONSUMIDOR", {"ana"}, 1},
        {"NMCONSUMIDOR", {"ANA"}, -1},
        {"NMCONSUMIDOR", {"Ana "}, -1},
        {"CDCLIENTE;CDCONSUMIDOR", {"2", "001"}, 2},
        {"cdcliente ; cdconsumidor", {"2", "003"}, 3},
        {"CDCLIENTE;CDCONSUMIDOR", {"2", "002"}, -1},
        {"VRLIMDEBCONS", {"0.1"}, 2},
        {"VRLIMDEBCONS", {"0.10"}, -1},
        {"VRLIMDEBCONS", {""}, 1},
        {"QTCONS", {"7"}, 2},
        {"QTCONS", {"07"}, -1},
        {"IDATIVO", {"False"}, 1},
        {"IDATIVO", {"false"}, -1},
        {"DTNASCCONS", {"17/05/1990"}, 2},
        {"VRLIMDEBCONS;QTCONS;IDATIVO", {"10.5", "3", "False"}, 3},
    };
    for (const auto& c : cases) {
        // Starting at row 1 lets a failed locate show that the cursor stays put.
        ds.moveTo(1);
        bool found = ds.locate(c.fields, c.values);
        EXPECT_EQ(found, c.recNo >= 0) << c.fields << " = " << c.values[0];
        EXPECT_EQ(ds.recNo(), found ? c.recNo : 1) << c.fields << " = " << c.values[0];
    }
}

TEST_F(DataSetTest, LocateSearchesOnlyRowsPassingTheFilter) {
    // Only the client-2 rows, source rows 2 and 3, stay visible.
    ds.setFilter({"CDCLIENTE", "2"});
    ds.setFiltered(true);
    EXPECT_FALSE(ds.locate("NMCONSUMIDOR", std::string("Ana")));
    EXPECT_TRUE(ds.locate("NMCONSUMIDOR", std::string("Carla")));
    // recNo counts within the visible rows, so source row 3 reads as record 1.
    EXPECT_EQ(ds.recNo(), 1);
}

TEST_F(DataSetTest, FilterMatchesTheValueAsPlainData) {
    // The apostrophe is compared as a character, not read as quoting.
    ds.setFilter({"NMCONSUMIDOR", "Bruno O'Neil"});
    EXPECT_EQ(ds.recordCount(), 4);  // not applied until switched on
    ds.setFiltered(true);
    EXPECT_EQ(visibleNames(), std::vector<std::string>{"Bruno O'Neil"});

    // Changing the filter while it is on applies the new one at once.
    ds.setFilter({"CDCONSUMIDOR", "001"});
    EXPECT_EQ(visibleNames(), (std::vector<std::string>{"Ana", "Bruno O'Neil"}));

    // The last row with consumer "001" is source row 2.
    ds.last();
    ds.clearFilter();
    EXPECT_FALSE(ds.filtered());
    EXPECT_EQ(ds.recordCount(), 4);
    EXPECT_EQ(ds.fieldByName("NMCONSUMIDOR").asString(), "Bruno O'Neil")
        << "the record located through the filter stays current";
}

TEST_F(DataSetTest, RowsAppendedWhileFilteredAreFilteredToo) {
    // No row has client 3, so the view starts empty.
    ds.setFilter({"CDCLIENTE", "3"});
    ds.setFiltered(true);
    EXPECT_TRUE(ds.isEmpty());
    add({"4", "009", "Outro", {}, {}, {}, {}});
    add({"3", "009", "Davi", {}, {}, {}, {}});
    // Rows appended while filtering is on pass through the filter: only the client-3 row shows.
    EXPECT_EQ(ds.recordCount(), 1);
    EXPECT_EQ(name(), "Davi");
}

TEST_F(DataSetTest, ClosedDatasetRefusesWork) {
    // After close, reads, moves, locate and appends all throw the same message; eof still answers,
    // and reads true.
    ds.close();
    EXPECT_FALSE(ds.active());
    const std::string closed = "Cannot perform this operation on a closed dataset";
    auto message = [](auto&& action) {
        try {
            action();
        } catch (const DataError& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(message([&] { ds.fieldByName("CDCLIENTE"); }), closed);
    EXPECT_EQ(message([&] { ds.first(); }), closed);
    EXPECT_EQ(message([&] { ds.next(); }), closed);
    EXPECT_EQ(message([&] { ds.locate("CDCLIENTE", std::string("1")); }), closed);
    EXPECT_EQ(message([&] { ds.appendRow(std::vector<Value>{}); }), closed);
    EXPECT_TRUE(ds.eof());
}

TEST_F(DataSetTest, UnknownFieldIsNamed) {
    const std::string unknown = "Field 'CDNADA' not found";
    EXPECT_THROW(
        {
            try {
                ds.fieldByName("CDNADA");
            } catch (const DataError& e) {
                EXPECT_EQ(e.what(), unknown);
                throw;
            }
        },
        DataError);
    // locate fails as a whole if any one of the listed fields is unknown.
    EXPECT_THROW(ds.locate("CDCLIENTE;CDNADA", std::vector<std::string>{"1", "x"}), DataError);
    ds.setFiltered(true);
    // The filter is switched on with none set, and the failed setFilter leaves it that way, so all
    // four rows stay visible.
    EXPECT_THROW(ds.setFilter({"CDNADA", "1"}), DataError);
    EXPECT_EQ(ds.recordCount(), 4);  // the failed filter left the rows as they were
}

TEST_F(DataSetTest, FieldReadersConvert) {
    DataSet texts({def("A", FieldType::Text)});
    texts.appendRow(std::vector<Value>{std::string(" 12 ")});
    // A text cell with spaces reads as 12 through both number readers; asBoolean gives false and
    // asDateTime throws.
    EXPECT_EQ(texts.fieldByName("A").asInteger(), 12);
    EXPECT_EQ(texts.fieldByName("A").asFloat(), 12.0);
    EXPECT_FALSE(texts.fieldByName("A").asBoolean());
    EXPECT_THROW(texts.fieldByName("A").asDateTime(), DataError);
    ds.moveTo(0);
    // 10.5 reads as 11.
    EXPECT_EQ(ds.fieldByName("VRLIMDEBCONS").asInteger(), 11);  // rounded
    EXPECT_EQ(ds.fieldByName("QTCONS").asFloat(), 3.0);
    ds.moveTo(1);
    // A null date reads as the default DateTime.
    EXPECT_EQ(ds.fieldByName("DTNASCCONS").asDateTime(), DateTime{});
    EXPECT_TRUE(ds.fieldByName("VRLIMDEBCONS").isNull());
}

struct ConversionCase {
    FieldType type;
    Value input;
    const char* stored;  // text form of the stored cell; nullptr: rejected
};

TEST(DataSetConversion, AppendConvertsToTheFieldType) {
    // Integer trims spaces and takes a leading '+', refuses decimals, takes 7.0 but not 7.5, takes
    // true as 1 and refuses a date. Float normalises "2.50" to "2.5" and refuses a comma and
    // "nan". Boolean takes "S", lower-case "n" and 1. Text takes any value in its text form, and
    // an empty Value as "".
    const ConversionCase cases[] = {
        {FieldType::Integer, std::string(" 42 "), "42"},
        {FieldType::Integer, std::string("+5"), "5"},
        {FieldType::Integer, std::string("4.2"), nullptr},
        {FieldType::Integer, std::string("12abc"), nullptr},
        {FieldType::Integer, 7.0, "7"},
        {FieldType::Integer, 7.5, nullptr},
        {FieldType::Integer, true, "1"},
        {FieldType::Integer, std::string(""), ""},
        {FieldType::Integer, dayOf(2024, 3, 1), nullptr},
        {FieldType::Float, std::string("2.50"), "2.5"},
        {FieldType::Float, std::string("1,5"), nullptr},
        {FieldType::Float, std::string("nan"), nullptr},
        {FieldType::Float, std::int64_t{3}, "3"},
        {FieldType::Boolean, std::string("S"), "True"},
        {FieldType::Boolean, std::string("n"), "False"},
        {FieldType::Boolean, std::int64_t{1}, "True"},
        {FieldType::Boolean, std::string("talvez"), nullptr},
        {FieldType::DateTime, std::string("2024-03-01 10:00:00"), "01/03/2024 10:00:00"},
        {FieldType::DateTime, std::string("01/03/2024"), nullptr},
        {FieldType::DateTime, std::int64_t{5}, nullptr},
        {FieldType::Text, 2.5, "2.5"},
        {FieldType::Text, false, "False"},
        {FieldType::Text, dayOf(2024, 3, 1), "01/03/2024"},
        {FieldType::Text, Value{}, ""},
    };
    for (const auto& c : cases) {
        DataSet one({def("CAMPO", c.type)});
        // The input's text form, which the error must quote in single quotes.
        std::string input = toText(c.input);
        if (c.stored == nullptr) {
            try {
                // A one-element span, so the row has exactly the one field.
                one.appendRow(std::span<const Value>(&c.input, 1));
                ADD_FAILURE() << "accepted " << input;
            } catch (const DataError& e) {
                EXPECT_THAT(e.what(), HasSubstr("CAMPO")) << input;
                EXPECT_THAT(e.what(), HasSubstr("'" + input + "'")) << input;
            }
            EXPECT_TRUE(one.isEmpty());
        } else {
            one.appendRow(std::span<const Value>(&c.input, 1));
            EXPECT_EQ(one.cellText(0, 0), c.stored) << input;
        }
    }
}

TEST(DataSetConversion, RejectedRowLeavesEarlierColumnsUntouched) {
    DataSet two({def("NOME", FieldType::Text), def("QT", FieldType::Integer)});
    std::vector<Value> bad{std::string("perdido"), std::string("x")};
    // The second value fails after NOME has already received its text.
    EXPECT_THROW(two.appendRow(bad), DataError);
    two.appendRow(std::vector<Value>{std::string("certo"), std::int64_t{1}});
    // The good row lands at row 0 with "certo", so the rejected row left nothing in NOME.
    EXPECT_EQ(two.recordCount(), 1);
    EXPECT_EQ(two.cellText(0, 0), "certo");
    // One value for two fields is refused.
    EXPECT_THROW(two.appendRow(std::vector<Value>{std::string("só um")}), DataError);
}

TEST_F(DataSetTest, CopiesAreIndependentAndMovedFromIsClosed) {
    DataSet copy = ds;
    copy.appendRow(
        std::vector<Value>{std::string("9"), std::string("9"), std::string("Zé"), {}, {}, {}, {}});
    EXPECT_EQ(copy.recordCount(), 5);
    EXPECT_EQ(ds.recordCount(), 4);

    // The move leaves `copy` closed and with no rows, as the next lines check.
    DataSet moved = std::move(copy);
    EXPECT_EQ(moved.recordCount(), 5);
    EXPECT_FALSE(copy.active());  // NOLINT(bugprone-use-after-move): the state is defined
    EXPECT_EQ(copy.recordCount(), 0);
}

TEST_F(DataSetTest, AssignKeepsTheReceiversFilterAndStartsOnTheFirstRow) {
    DataSet list;
    // logChanges is set on the receiver before assign so that the test can see assign keep it.
    list.logChanges = false;
    list.setFilter({"CDCLIENTE", "2"});
    list.setFiltered(true);
    // The source's cursor sits on its last row, yet the receiver starts on its own first visible
    // row.
    ds.last();
    list.assign(ds);
    EXPECT_FALSE(list.logChanges);
    // The receiver's filter applies to the rows assign brings, so two client-2 rows are visible.
    EXPECT_EQ(list.recordCount(), 2);
    EXPECT_EQ(list.recNo(), 0);
    EXPECT_EQ(list.fieldByName("NMCONSUMIDOR").asString(), "Bruno O'Neil");
}

// A class that adds to a dataset, as a query adds its statement and parameters.
struct Annotated : DataSet {
    std::string note;
};

// Whether a DataSet can be built from, or assigned, a `From`.
template <typename From>
constexpr bool convertsIntoDataSet =
    std::is_constructible_v<DataSet, From> || std::is_assignable_v<DataSet&, From>;

// A plain dataset copies and moves as a value, and a derived object copies and moves whole
// into its own class; it never converts into a plain DataSet that would drop what it adds.
static_assert(std::is_copy_constructible_v<DataSet> && std::is_copy_assignable_v<DataSet>);
// Moves are noexcept, so standard containers move DataSets on growth instead of copying them.
static_assert(std::is_nothrow_move_constructible_v<DataSet> &&
              std::is_nothrow_move_assignable_v<DataSet>);
static_assert(std::is_copy_constructible_v<Annotated> && std::is_copy_assignable_v<Annotated>);
static_assert(std::is_move_constructible_v<Annotated> && std::is_move_assignable_v<Annotated>);
// Every reference kind is checked, so neither copying nor moving an Annotated into a plain DataSet
// compiles.
static_assert(!convertsIntoDataSet<Annotated&> && !convertsIntoDataSet<const Annotated&> &&
              !convertsIntoDataSet<Annotated&&> && !convertsIntoDataSet<const Annotated&&>);
static_assert(!std::is_convertible_v<Annotated, DataSet>);

TEST_F(DataSetTest, DerivedObjectsCopyWholeAndGiveTheirRowsOnlyThroughAssign) {
    Annotated annotated;
    // assign is how a derived object receives rows from a plain DataSet.
    annotated.assign(ds);
    annotated.note = "consumers";

    // Annotated's own copy carries both its note and its rows.
    Annotated copy = annotated;
    EXPECT_EQ(copy.note, "consumers");
    EXPECT_EQ(copy.recordCount(), 4);

    DataSet rows;
    // assign leaves the source's rows in place and puts the receiver on its first row.
    rows.assign(annotated);
    EXPECT_EQ(rows.recordCount(), 4);
    EXPECT_EQ(rows.fieldByName("NMCONSUMIDOR").asString(), "Ana");
    EXPECT_EQ(annotated.recordCount(), 4);
}

}  // namespace
}  // namespace consumidor::core
