/*
 * Tests form::readTerminalParameters against the layout produced by toParameterFile: a round trip,
 * an empty file, errors naming the offending column, a blank number reading as zero, and a closed
 * file.
 */
#include "form/TerminalParameters.h"

#include <gtest/gtest.h>

namespace consumidor::form {
namespace {

using core::DataSet;
using core::FieldDef;
using core::FieldType;
using core::Value;

// The parameter file's fields with one of them replaced (or dropped when type is empty).
std::vector<FieldDef> fieldsWith(const std::string& name, std::optional<FieldType> type) {
    // The parameters written here are default ones; only the resulting field list is used.
    std::vector<FieldDef> fields = toParameterFile({}).fields();
    std::erase_if(fields, [&](const FieldDef& f) { return f.name == name; });
    // A replacement field is pushed last, so the tests reach its cell with row.back().
    if (type) {
        fields.push_back({.name = name, .type = *type});
    }
    return fields;
}

// Returns the DataError message, or an empty string when the read succeeds; any other exception
// type is not caught.
std::string errorOf(const DataSet& file) {
    TerminalParameters p;
    try {
        readTerminalParameters(file, p);
    } catch (const core::DataError& e) {
        return e.what();
    }
    return "";
}

TEST(TerminalParameters, RoundTripThroughTheFileLayout) {
    TerminalParameters written;
    written.CDFILIAL = "0001";
    written.IDTIPOIMPFIS = 30;
    written.DISPLAYOK = true;
    written.IDSENCONSCENTRAL = "S";
    TerminalParameters read;
    readTerminalParameters(toParameterFile(written), read);
    EXPECT_EQ(read.CDFILIAL, "0001");
    EXPECT_EQ(read.IDTIPOIMPFIS, 30);
    EXPECT_TRUE(read.DISPLAYOK);
    EXPECT_EQ(read.IDSENCONSCENTRAL, "S");
}

TEST(TerminalParameters, AFileWithoutRecordsReadsEmptyZeroAndFalse) {
    // The file has only the fields and no rows.
    const DataSet file(toParameterFile({}).fields());
    TerminalParameters p;
    p.CDFILIAL = "left over";
    p.NRPOSINICONS = 7;
    p.DISPLAYOK = true;
    readTerminalParameters(file, p);
    EXPECT_EQ(p.CDFILIAL, "");
    EXPECT_EQ(p.NRPOSINICONS, 0);
    EXPECT_FALSE(p.DISPLAYOK);
}

TEST(TerminalParameters, ErrorsNameTheColumn) {
    const struct {
        std::string column;
        std::optional<FieldType> type;  // empty: the column is missing
        Value value;
    } cases[] = {
        {"IDESQUEMA", std::nullopt, {}},
        {"NRPOSFINCONS", std::nullopt, {}},
        {"DISPLAYOK", std::nullopt, {}},
        {"IDSENCONSCENTRAL", std::nullopt, {}},
        {"NRPOSINICONS", FieldType::Text, std::string("três")},
    };
    for (const auto& c : cases) {
        DataSet file(fieldsWith(c.column, c.type));
        std::vector<Value> row(file.fields().size());
        // For a dropped column the last cell belongs to another column and stays null; for the
        // text case it holds the non-numeric value.
        row.back() = c.value;
        file.appendRow(row);
        file.first();
        // Each error message must contain the name of the missing or malformed column.
        EXPECT_NE(errorOf(file).find(c.column), std::string::npos) << c.column;
    }
}

TEST(TerminalParameters, ABlankNumberReadsZero) {
    DataSet file(fieldsWith("NRPOSINICONS", FieldType::Text));
    std::vector<Value> row(file.fields().size());
    // A text of spaces only reads as 0, unlike a non-numeric text, which raises.
    row.back() = std::string("  ");
    file.appendRow(row);
    file.first();
    TerminalParameters p;
    p.NRPOSINICONS = 3;
    readTerminalParameters(file, p);
    EXPECT_EQ(p.NRPOSINICONS, 0);
}

TEST(TerminalParameters, AClosedFileRaises) {
    // A non-empty message shows that a default DataSet raises DataError.
    EXPECT_NE(errorOf(DataSet()), "");
}

}  // namespace
}  // namespace consumidor::form
