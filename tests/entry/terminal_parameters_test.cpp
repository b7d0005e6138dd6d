/*
 * Tests readTerminalParameters against DataSets laid out like the terminal parameter file, built
 * from three column lists typed as text, integer and boolean. A file with no records resets the
 * fields to empty, zero and false, and values are found by column name rather than by position. A
 * missing column or a text that is no number raises db::DataError naming the column, and a
 * default-constructed DataSet raises too.
 */
#include "entry/TerminalParameters.h"

#include <gtest/gtest.h>

namespace consumidor {
namespace {

using db::DataSet;
using db::FieldDef;
using db::FieldType;
using db::Value;

// Columns read as text; the missing-column test drops the first and the last of this list, so both
// ends are checked.
const char* const kTextColumns[] = {
    "IDESQUEMA",       "DSDIRCAD",        "IDTIPOPROX",       "CDPORTAPROX",     "NRVELOCPROX",
    "IDCRIPTOCONS",    "IDPERDIGCONS",    "IDIMPMERCBOCA",    "CDFILIAL",        "CDCAIXA",
    "CDLOJA",          "CDOPERADORLOGIN", "IDPERCADCONSFCXA", "IDEXIBTNIMPCTFS", "IDEXIBTNLISPRFS",
    "IDHABCAIXAVENDA", "IDEXCONSATFIL",   "IDEXCONSATGER",    "IDCONSCAMPFIDEL", "IDPERVENCONINAT",
    "IDCONFBIO",       "IDPEREDTCONSFCXA", "IDTPTELAVE",      "IDUTICONSONLINE", "CDURLCONSONLINE",
    "IDHABCPFPINPAD",  "IDINFOCPFPINPAD", "IDUTILTEF",        "DSENDIPSITEF",    "CDLOJATEF",
    "CDTERTEF",        "IDTPTEF",         "NRINSJURFILI",     "IDSENCONSCENTRAL"};
// NRPOSINICONS is also rebuilt as a Text column to check that a non-numeric text in an integer
// slot is rejected.
const char* const kIntegerColumns[] = {"IDTIPOIMPFIS", "NRPOSINICONS", "NRPOSFINCONS"};
const char* const kBooleanColumns[] = {"DISPLAYOK", "SISTEMASIMPLESALE", "SISTEMAKVONFCE",
                                       "UTILIZAIMPFIS"};

// A parameter file with every column, all null, less the one named by `without`.
DataSet parameterFile(const std::string& without = "") {
    std::vector<FieldDef> fields;
    // Every column except the one equal to `without` is added; with the default empty `without` no
    // name matches, so the file has all columns.
    auto add = [&](const char* name, FieldType type) {
        if (name != without) {
            fields.push_back({.name = name, .type = type});
        }
    };
    // Text columns come first, then integers, then booleans, so a column's index depends on these
    // lists; the tests use fieldIndex instead of fixed positions.
    for (const char* c : kTextColumns) add(c, FieldType::Text);
    for (const char* c : kIntegerColumns) add(c, FieldType::Integer);
    for (const char* c : kBooleanColumns) add(c, FieldType::Boolean);
    return DataSet(std::move(fields));
}

void appendNullRow(DataSet& file) {
    // One default Value per field gives a row whose every cell is null.
    file.appendRow(std::vector<Value>(file.fields().size()));
    // The cursor is moved onto the appended row before the file is read.
    file.first();
}

TEST(TerminalParameters, AFileWithoutRecordsReadsEmptyZeroAndFalse) {
    DataSet file = parameterFile();
    TerminalParameters p;
    // The fields are preset to non-default values so the test shows that an empty file overwrites
    // them rather than leaving them as they were.
    p.CDFILIAL = "left over";
    p.NRPOSINICONS = 7;
    p.DISPLAYOK = true;
    readTerminalParameters(file, p);
    EXPECT_EQ(p.CDFILIAL, "");
    EXPECT_EQ(p.NRPOSINICONS, 0);
    EXPECT_FALSE(p.DISPLAYOK);
}

TEST(TerminalParameters, ValuesAreReadByColumnName) {
    DataSet file = parameterFile();
    std::vector<Value> row(file.fields().size());
    // fieldIndex returns a signed index, hence the cast before indexing the row vector.
    row[static_cast<std::size_t>(file.fieldIndex("CDFILIAL"))] = std::string("0001");
    row[static_cast<std::size_t>(file.fieldIndex("IDTIPOIMPFIS"))] = std::int64_t{30};
    row[static_cast<std::size_t>(file.fieldIndex("DISPLAYOK"))] = true;
    file.appendRow(row);
    file.first();
    TerminalParameters p;
    readTerminalParameters(file, p);
    EXPECT_EQ(p.CDFILIAL, "0001");
    EXPECT_EQ(p.IDTIPOIMPFIS, 30);
    EXPECT_TRUE(p.DISPLAYOK);
}

TEST(TerminalParameters, AMissingColumnIsNamedInTheError) {
    // Two text columns, an integer column and a boolean column are each dropped in turn.
    for (const char* column : {"IDESQUEMA", "NRPOSFINCONS", "IDSENCONSCENTRAL", "DISPLAYOK"}) {
        DataSet file = parameterFile(column);
        appendNullRow(file);
        TerminalParameters p;
        try {
            readTerminalParameters(file, p);
            // Reached only when no DataError was thrown for the missing column.
            ADD_FAILURE() << column << " missing was accepted";
        } catch (const db::DataError& e) {
            EXPECT_NE(std::string(e.what()).find(column), std::string::npos) << e.what();
        }
    }
}

TEST(TerminalParameters, ATextThatIsNoNumberIsNamedInTheError) {
    // The fields without NRPOSINICONS, with it then appended as Text, so it is the last field and
    // row.back() is its cell.
    std::vector<FieldDef> fields = parameterFile("NRPOSINICONS").fields();
    fields.push_back({.name = "NRPOSINICONS", .type = FieldType::Text});
    DataSet file(fields);
    std::vector<Value> row(fields.size());
    row.back() = std::string("três");
    file.appendRow(row);
    file.first();
    TerminalParameters p;
    try {
        readTerminalParameters(file, p);
        ADD_FAILURE() << "accepted";
    } catch (const db::DataError& e) {
        EXPECT_NE(std::string(e.what()).find("NRPOSINICONS"), std::string::npos) << e.what();
    }
}

TEST(TerminalParameters, AClosedFileRaises) {
    TerminalParameters p;
    // A DataSet built with no fields and no rows must raise rather than read as an empty file.
    EXPECT_THROW(readTerminalParameters(DataSet(), p), db::DataError);
}

}  // namespace
}  // namespace consumidor
