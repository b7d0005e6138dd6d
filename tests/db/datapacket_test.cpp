/*
 * Tests the DataPacket XML reader and writer. loadDataPacket and parseDataPacket turn a file or a
 * text into a DataSet, toDataPacket and saveDataPacket turn one back, and every failure arrives as
 * a DataError whose message the tests search for a fragment. The helpers find fixtures under a
 * root that an environment variable can move, read and write whole files in binary, and compare
 * two datasets field by field and cell by cell, so each round trip is checked as write-then-parse.
 * Parameterized suites cover broken fixtures, text bytes, the declaration written for each type,
 * and datasets that cannot be written. The save tests work in a temporary directory and check that
 * the target is replaced whole, keeps its permissions and is left as it was when the save fails.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <pugixml.hpp>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "db/datapacket/DataPacket.h"
#include "support/TempDir.h"

namespace consumidor::db {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;
using test::TempDir;

// Uses the root from CONSUMIDOR_TEST_DATA when it is set, else the relative "tests/data". With the
// variable unset, fixture("empty.xml") gives tests/data/datapacket/empty.xml, so the tests then
// depend on the working directory. The broken-file suite also asks for absent.xml, a path that
// must not exist.
fs::path fixture(const std::string& name) {
    const char* root = std::getenv("CONSUMIDOR_TEST_DATA");
    return fs::path(root ? root : "tests/data") / "datapacket" / name;
}

// Collects file names only, in the iterator's unspecified order. Callers compare the result with a
// one-element vector, so the order never matters there.
std::vector<std::string> entriesOf(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

// Streams from the stream's current position to its end, so a stream opened before a save still
// yields whatever bytes it can reach.
std::string readAll(std::istream& in) {
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

std::string fileContents(const fs::path& file) {
    // Binary mode stops newline translation, so the bytes can be compared one for one with
    // toDataPacket's output.
    std::ifstream in(file, std::ios::binary);
    return readAll(in);
}

void writeFile(const fs::path& file, const std::string& contents) {
    // The temporary stream is closed at the end of this full expression, so the file is complete
    // before the caller's next step.
    std::ofstream(file, std::ios::binary) << contents;
}

// The message of the DataError the action throws; a failure when it throws none.
std::string dataErrorOf(const std::function<void()>& action) {
    try {
        // Only DataError is caught. Any other exception escapes and fails the test as uncaught.
        action();
    } catch (const DataError& error) {
        return error.what();
    }
    // ADD_FAILURE rather than FAIL lets the function still return. The empty message it returns
    // then makes the caller's find checks fail as well.
    ADD_FAILURE() << "no DataError thrown";
    return {};
}

Value at(const DataSet& ds, int row, const std::string& field) {
    // A missing field is reported with its name, and the test goes on rather than stopping.
    int index = ds.fieldIndex(field);
    EXPECT_GE(index, 0) << field;
    return ds.cell(row, index);
}

DateTime dateTime(int y, unsigned m, unsigned d, microseconds clock = {}) {
    // Midnight of the civil date plus the clock offset; dateTime(2024, 1, 31, 8h + 5min) is
    // 2024-01-31 08:05.
    return DateTime{local_days{year{y} / month{m} / day{d}}} + clock;
}

void expectSameCells(const DataSet& expected, const DataSet& actual) {
    // The ASSERTs on field and record counts stop the comparison before the loops index past the
    // shorter dataset.
    ASSERT_EQ(expected.fields().size(), actual.fields().size());
    for (std::size_t f = 0; f < expected.fields().size(); ++f) {
        EXPECT_EQ(expected.fields()[f].name, actual.fields()[f].name);
        EXPECT_EQ(expected.fields()[f].type, actual.fields()[f].type);
    }
    ASSERT_EQ(expected.recordCount(), actual.recordCount());
    for (int row = 0; row < expected.recordCount(); ++row) {
        for (int f = 0; f < static_cast<int>(expected.fields().size()); ++f) {
            // Each mismatch names its row and field, so a broken round trip points at the exact
            // cell.
            EXPECT_EQ(expected.cell(row, f), actual.cell(row, f))
                << "row " << row << ", field " << expected.fields()[f].name;
        }
    }
}

// ---- Reading broken files ----------------------------------------------------------------

struct BrokenFile {
    // The fixture file name, resolved through fixture().
    const char* file;
    // A substring that the DataError message must contain.
    const char* fragment;
};

class BrokenDataPacket : public testing::TestWithParam<BrokenFile> {};

// The message must hold the full path and the fault, and stay on one line.
TEST_P(BrokenDataPacket, FailsWithAOneLineMessageNamingFileAndFault) {
    fs::path file = fixture(GetParam().file);
    std::string message = dataErrorOf([&] { loadDataPacket(file); });
    EXPECT_NE(message.find(file.string()), std::string::npos) << message;
    EXPECT_NE(message.find(GetParam().fragment), std::string::npos) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
}

INSTANTIATE_TEST_SUITE_P(
    Files, BrokenDataPacket,
    testing::Values(
        BrokenFile{"absent.xml", "Arquivo não encontrado: "}, BrokenFile{"empty.xml", "empty"},
        BrokenFile{"truncated.xml", "not well-formed XML"},
        BrokenFile{"not_xml.txt", "not well-formed XML"},
        BrokenFile{"wrong_root.xml", "missing DATAPACKET element"},
        BrokenFile{"missing_fields.xml", "missing FIELDS element"},
        BrokenFile{"missing_rowdata.xml", "missing ROWDATA element"},
        BrokenFile{"field_without_attrname.xml", "FIELD 2 has no attrname"},
        BrokenFile{"unknown_type.xml", "field 'ITENS' has unsupported type 'nested'"},
        BrokenFile{"binary_field.xml", "'FOTO' has unsupported type 'bin.hex' SUBTYPE 'Graphics'"},
        BrokenFile{"duplicate_field.xml", "field 'cdfilial' is declared twice"},
        BrokenFile{"bad_integer.xml", "row 2: value of field 'NRPOSINICONS' is not a valid i4"},
        BrokenFile{"integer_out_of_range.xml", "row 1: value of field 'QTITENS' is not a valid i2"},
        BrokenFile{"bad_date.xml", "row 1: value of field 'DTNASCCONS' is not a valid date"},
        BrokenFile{"bad_boolean.xml", "row 1: value of field 'DISPLAYOK' is not a valid boolean"},
        BrokenFile{"undeclared_attribute.xml", "row 1: attribute 'CDLOJA' is not a declared field"},
        BrokenFile{"unmerged_change.xml", "row 1: holds an unmerged change (RowState 8)"},
        BrokenFile{"unexpected_element.xml", "unexpected element RECORD in ROWDATA"}),
    [](const testing::TestParamInfo<BrokenFile>& test) {
        // Names each case after the fixture's stem, so "bad_date.xml" becomes "bad_date". The
        // stems must therefore stay unique.
        std::string name = fs::path(test.param.file).stem().string();
        return name;
    });

TEST(ParseDataPacket, RejectsMalformedTextWithParserDescriptionAndOffset) {
    // The text stops inside METADATA. The message must carry both the parser's description and an
    // offset.
    std::string message = dataErrorOf([] { parseDataPacket("<DATAPACKET><METADATA>"); });
    EXPECT_NE(message.find("not well-formed XML"), std::string::npos) << message;
    EXPECT_NE(message.find("at offset"), std::string::npos) << message;
}

// ---- Reading good files ------------------------------------------------------------------

TEST(LoadDataPacket, ReadsParameterFileWithAbsentValuesAsNull) {
    DataSet ds = loadDataPacket(fixture("parametros.xml"));

    ASSERT_TRUE(ds.active());
    ASSERT_EQ(ds.recordCount(), 2);
    // A freshly loaded dataset is positioned on its first record.
    EXPECT_EQ(ds.recNo(), 0);
    EXPECT_EQ(ds.fields()[ds.fieldIndex("IDESQUEMA")].type, FieldType::Text);
    EXPECT_EQ(ds.fields()[ds.fieldIndex("IDESQUEMA")].size, 10);
    EXPECT_EQ(ds.fields()[ds.fieldIndex("IDTIPOIMPFIS")].type, FieldType::Integer);
    EXPECT_EQ(ds.fields()[ds.fieldIndex("DISPLAYOK")].type, FieldType::Boolean);

    // Text cells come back with XML escapes resolved, as DSDIRCAD shows with "&" and a non-ASCII
    // letter.
    EXPECT_EQ(at(ds, 0, "CDFILIAL"), Value{"0001"});
    EXPECT_EQ(at(ds, 0, "IDESQUEMA"), Value{"PDV"});
    EXPECT_EQ(at(ds, 0, "IDTIPOIMPFIS"), Value{std::int64_t{16}});
    EXPECT_EQ(at(ds, 0, "NRPOSINICONS"), Value{std::int64_t{3}});
    EXPECT_EQ(at(ds, 0, "DSDIRCAD"), Value{"/dados/Cadastro & Fidelidade/São Paulo"});
    EXPECT_EQ(at(ds, 0, "DISPLAYOK"), Value{true});
    EXPECT_EQ(at(ds, 0, "UTILIZAIMPFIS"), Value{false});

    EXPECT_EQ(at(ds, 1, "CDFILIAL"), Value{"0002"});
    EXPECT_EQ(at(ds, 1, "IDTIPOIMPFIS"), Value{std::int64_t{-1}});
    EXPECT_EQ(at(ds, 1, "DISPLAYOK"), Value{true});
    // Row 2 leaves these attributes out, and each of them reads as null rather than as an empty or
    // zero value.
    for (const char* absent : {"IDESQUEMA", "NRPOSINICONS", "DSDIRCAD", "UTILIZAIMPFIS"}) {
        EXPECT_TRUE(ds.cellIsNull(1, ds.fieldIndex(absent))) << absent;
    }
}

struct TextBytes {
    const char* name;
    std::string declaration;  // the XML declaration's encoding attribute, if any
    std::string value;        // DSDIRCAD's bytes in the file
    std::string read;         // what the dataset holds
};

class PacketTextBytes : public testing::TestWithParam<TextBytes> {};

// A text that is not UTF-8 reaches the dataset as UTF-8: declared Latin-1 is converted by
// the XML parser, undeclared invalid bytes become U+FFFD ("\xEF\xBF\xBD").
TEST_P(PacketTextBytes, ReadsEveryTextAsUtf8) {
    const TextBytes& c = GetParam();
    // The packet is built inline so the exact bytes of DSDIRCAD are under the case's control. The
    // declaration text is spliced into the XML declaration, for example "
    // encoding=\"ISO-8859-1\"".
    const std::string xml = "<?xml version=\"1.0\"" + c.declaration +
                            "?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
                            "<FIELD attrname=\"CDFILIAL\" fieldtype=\"string\" WIDTH=\"4\"/>"
                            "<FIELD attrname=\"DSDIRCAD\" fieldtype=\"string\" WIDTH=\"60\"/>"
                            "</FIELDS></METADATA><ROWDATA><ROW CDFILIAL=\"0001\" DSDIRCAD=\"" +
                            c.value + "\"/></ROWDATA></DATAPACKET>";
    const DataSet ds = parseDataPacket(xml);
    EXPECT_EQ(at(ds, 0, "DSDIRCAD"), Value{c.read});
    // CDFILIAL must read unchanged beside the converted value.
    EXPECT_EQ(at(ds, 0, "CDFILIAL"), Value{"0001"});
}

INSTANTIATE_TEST_SUITE_P(
    Values, PacketTextBytes,
    testing::Values(TextBytes{"utf8", "", "S\xC3\xA3o Paulo", "S\xC3\xA3o Paulo"},
                    TextBytes{"undeclared_latin1", "", "S\xE3o Paulo", "S\xEF\xBF\xBDo Paulo"},
                    TextBytes{"truncated_sequence", "", "Caf\xC3", "Caf\xEF\xBF\xBD"},
                    TextBytes{"stray_continuation", "",
                              "\x80"
                              "01",
                              "\xEF\xBF\xBD"
                              "01"},
                    TextBytes{"declared_latin1", " encoding=\"ISO-8859-1\"", "S\xE3o Paulo",
                              "S\xC3\xA3o Paulo"}),
    [](const testing::TestParamInfo<TextBytes>& test) { return std::string(test.param.name); });

struct ExpectedCell {
    const char* field;
    FieldType type;
    Value value;
};

TEST(LoadDataPacket, ReadsEveryFieldType) {
    // The integer fields hold an extreme for their width, for example I1 at -128 and UI4 at
    // 4294967295, which fits Integer's int64. TM reads as its clock on 1899-12-30. "Nome Cliente"
    // shows that a field name with a space can be read, although the writer rejects one (the
    // NameWithSpace case).
    const ExpectedCell expected[] = {
        {"TXT", FieldType::Text, "Olá \"x\" <y>"},
        {"UNI", FieldType::Text, "ação"},
        {"MEMO", FieldType::Text, "linha 1\nlinha 2"},
        {"WMEMO", FieldType::Text, "çãõ"},
        {"I1", FieldType::Integer, std::int64_t{-128}},
        {"I2", FieldType::Integer, std::int64_t{32767}},
        {"I4", FieldType::Integer, std::int64_t{-2147483648}},
        {"I8", FieldType::Integer, std::numeric_limits<std::int64_t>::max()},
        {"UI1", FieldType::Integer, std::int64_t{255}},
        {"UI2", FieldType::Integer, std::int64_t{65535}},
        {"UI4", FieldType::Integer, std::int64_t{4294967295}},
        {"R8", FieldType::Float, 1.5e20},
        {"FIX", FieldType::Float, 1234.56},
        {"FMT", FieldType::Float, -0.0001},
        {"BOOL", FieldType::Boolean, true},
        {"DT", FieldType::DateTime, dateTime(2024, 2, 29)},
        {"DTM", FieldType::DateTime, dateTime(2024, 1, 31, 23h + 59min + 58s + 999ms)},
        {"DTM2", FieldType::DateTime, dateTime(2024, 1, 31, 8h + 5min)},
        {"TM", FieldType::DateTime, dateTime(1899, 12, 30, 13h + 45min + 30s + 250ms)},
        {"Nome Cliente", FieldType::Text, "Zé"},
    };
    DataSet ds = loadDataPacket(fixture("all_types.xml"));

    ASSERT_EQ(ds.recordCount(), 1);
    // Matching the field count means no field in the fixture goes unchecked by the loop.
    ASSERT_EQ(ds.fields().size(), std::size(expected));
    for (const ExpectedCell& cell : expected) {
        int index = ds.fieldIndex(cell.field);
        ASSERT_GE(index, 0) << cell.field;
        EXPECT_EQ(ds.fields()[index].type, cell.type) << cell.field;
        EXPECT_EQ(ds.cell(0, index), cell.value) << cell.field;
    }
}

TEST(LoadDataPacket, EmptyRowDataGivesOpenDataSetWithFieldsAndNoRows) {
    // The fixture declares fields in FIELDS but has no ROW elements.
    DataSet ds = loadDataPacket(fixture("no_rows.xml"));

    EXPECT_TRUE(ds.active());
    EXPECT_EQ(ds.recordCount(), 0);
    ASSERT_EQ(ds.fields().size(), 2u);
    EXPECT_EQ(ds.fields()[0].name, "CDFILIAL");
    EXPECT_EQ(ds.fields()[1].type, FieldType::Boolean);
}

// ---- Writing -----------------------------------------------------------------------------

FieldDef fieldOf(std::string name, FieldType type, int size = 0) {
    // A size of 0 leaves the width unknown. The TextOfUnknownWidth case shows that the writer then
    // derives WIDTH from the values.
    FieldDef def;
    def.name = std::move(name);
    def.type = type;
    def.size = size;
    return def;
}

// Every field type, with texts that XML must escape, nulls and extreme values.
DataSet awkwardDataSet() {
    // CODIGO is declared 4 wide, and the rows keep within that ("  x " is exactly 4).
    DataSet ds({fieldOf("TEXTO", FieldType::Text), fieldOf("CODIGO", FieldType::Text, 4),
                fieldOf("NUMERO", FieldType::Integer), fieldOf("GRANDE", FieldType::Integer),
                fieldOf("VALOR", FieldType::Float), fieldOf("ATIVO", FieldType::Boolean),
                fieldOf("QUANDO", FieldType::DateTime)});
    using I = std::int64_t;
    // The rows cover quotes, markup, a CDATA terminator and entity text that must stay literal,
    // int64 minimum and maximum, the smallest and largest floats, and the years 1 and 9999. They
    // also hold newline, CR and tab, which attribute normalization would otherwise turn into
    // spaces, leading and trailing spaces, empty versus null, and a last row that is all null.
    const std::vector<std::vector<Value>> rows = {
        {"aspas \"duplas\" e 'simples'", "0001", I{0}, std::numeric_limits<I>::min(), 0.1, true,
         dateTime(2024, 2, 29, 12h + 34min + 56s + 789012us)},
        {"<tag> & </tag> ]]> &amp; &#10;", "", I{-1}, std::numeric_limits<I>::max(), -1e-300, false,
         dateTime(1, 1, 1)},
        {"ação, pão, coração — ñ ü € 😀", Value{}, std::numeric_limits<std::int32_t>::max(),
         I{4294967296}, 1.7976931348623157e308, Value{},
         dateTime(9999, 12, 31, 23h + 59min + 59s + 999999us)},
        {"linha 1\nlinha 2\r\nlinha 3\ttab\r", "  x ", Value{}, Value{}, 3.141592653589793, true,
         dateTime(1899, 12, 30, 13h + 45min + 30s + 250ms)},
        {"  espaços nas pontas  ", "ab", I{-2147483648}, I{0}, Value{}, false, Value{}},
        {Value{}, Value{}, Value{}, Value{}, Value{}, Value{}, Value{}},
    };
    for (const auto& row : rows) {
        ds.appendRow(row);
    }
    return ds;
}

TEST(ToDataPacket, RoundTripKeepsEveryValueAndNull) {
    DataSet original = awkwardDataSet();
    // Serializes in memory and parses back, with no file involved.
    expectSameCells(original, parseDataPacket(toDataPacket(original)));
}

TEST(SaveDataPacket, SaveThenLoadKeepsEveryValueAndNull) {
    TempDir dir;
    fs::path file = dir.path() / "PARAMETROSKVO.CDS";
    DataSet original = awkwardDataSet();

    // Goes through the file path and the atomic save rather than through the in-memory text.
    saveDataPacket(original, file);

    expectSameCells(original, loadDataPacket(file));
}

TEST(ToDataPacket, WritesEveryRowOfAFilteredDataSet) {
    DataSet ds({fieldOf("CDFILIAL", FieldType::Text)});
    for (const char* branch : {"0001", "0002", "0001"}) {
        ds.appendRow(std::vector<Value>{branch});
    }
    // The filter keeps only "0002", yet the packet must hold all three rows: toDataPacket writes
    // the stored rows, not the visible ones.
    ds.setFilter({"CDFILIAL", "0002"});
    ds.setFiltered(true);

    EXPECT_EQ(parseDataPacket(toDataPacket(ds)).recordCount(), 3);
}

struct Declaration {
    const char* name;
    FieldDef def;
    // Each value becomes a one-cell row of its own.
    std::vector<Value> values;
    const char* fieldType;
    int width;  // 0: no WIDTH attribute
};

class FieldDeclaration : public testing::TestWithParam<Declaration> {};

// The fieldtype and WIDTH written for a field, and whether the null cell was left out.
TEST_P(FieldDeclaration, NamesPacketTypeAndLeavesNullsOut) {
    const Declaration& param = GetParam();
    DataSet ds({param.def});
    for (const Value& value : param.values) {
        // A span over the single Value, so that each row has exactly the one field.
        ds.appendRow(std::span<const Value>(&value, 1));
    }
    // A trailing null row. The check on the last ROW below shows that a null is written by leaving
    // its attribute out.
    ds.appendRow(std::vector<Value>{Value{}});

    pugi::xml_document doc;
    // load_string's result converts to true only when the parse succeeds.
    ASSERT_TRUE(doc.load_string(toDataPacket(ds).c_str()));
    pugi::xml_node field = doc.select_node("/DATAPACKET/METADATA/FIELDS/FIELD").node();
    EXPECT_STREQ(field.attribute("attrname").value(), param.def.name.c_str());
    EXPECT_STREQ(field.attribute("fieldtype").value(), param.fieldType);
    // as_int gives 0 for a missing attribute, which matches a width of 0 meaning that no WIDTH was
    // written.
    EXPECT_EQ(field.attribute("WIDTH").as_int(), param.width);
    pugi::xml_node lastRow = doc.select_node("/DATAPACKET/ROWDATA/ROW[last()]").node();
    EXPECT_FALSE(lastRow.first_attribute());
}

INSTANTIATE_TEST_SUITE_P(
    Types, FieldDeclaration,
    testing::Values(
        Declaration{"SmallIntegers",
                    fieldOf("N", FieldType::Integer),
                    {std::int64_t{-2147483648}, std::int64_t{2147483647}},
                    "i4",
                    0},
        Declaration{"IntegerAbove32Bits",
                    fieldOf("N", FieldType::Integer),
                    {std::int64_t{1}, std::int64_t{2147483648}},
                    "i8",
                    0},
        Declaration{"IntegerBelow32Bits",
                    fieldOf("N", FieldType::Integer),
                    {std::int64_t{-2147483649}},
                    "i8",
                    0},
        Declaration{
            "TextOfUnknownWidth", fieldOf("T", FieldType::Text), {"ab", "Ação"}, "string", 4},
        Declaration{"TextWithinWidth", fieldOf("T", FieldType::Text, 10), {"ab"}, "string", 10},
        Declaration{
            "TextWiderThanDeclared", fieldOf("T", FieldType::Text, 2), {"abcde"}, "string", 5},
        Declaration{"TextOnlyNull", fieldOf("T", FieldType::Text), {}, "string", 1},
        Declaration{"Float", fieldOf("F", FieldType::Float), {2.5}, "r8", 0},
        Declaration{"Boolean", fieldOf("B", FieldType::Boolean), {true}, "boolean", 0},
        Declaration{
            "DateTime", fieldOf("D", FieldType::DateTime), {dateTime(2024, 1, 2)}, "dateTime", 0}),
    [](const testing::TestParamInfo<Declaration>& test) { return std::string(test.param.name); });

struct Unwritable {
    const char* name;
    FieldDef def;
    Value value;
    const char* fragment;
};

class UnwritableDataSet : public testing::TestWithParam<Unwritable> {};

TEST_P(UnwritableDataSet, FailsNamingTheFieldInsteadOfWritingABrokenFile) {
    DataSet ds({GetParam().def});
    // A one-row dataset holding the bad value; the error must name the field or the row and the
    // field.
    ds.appendRow(std::span<const Value>(&GetParam().value, 1));
    std::string message = dataErrorOf([&] { toDataPacket(ds); });
    EXPECT_NE(message.find(GetParam().fragment), std::string::npos) << message;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnwritableDataSet,
    testing::Values(Unwritable{"NameWithSpace", fieldOf("NOME CLIENTE", FieldType::Text), "x",
                               "field name 'NOME CLIENTE' cannot be written as an XML name"},
                    Unwritable{"EmptyName", fieldOf("", FieldType::Text), "x",
                               "field name '' cannot be written"},
                    Unwritable{"TextWithNul", fieldOf("T", FieldType::Text), std::string("a\0b", 3),
                               "row 1: value of field 'T' cannot be written"},
                    Unwritable{"YearAfter9999", fieldOf("D", FieldType::DateTime),
                               dateTime(10000, 1, 1),
                               "row 1: value of field 'D' cannot be written"}),
    [](const testing::TestParamInfo<Unwritable>& test) { return std::string(test.param.name); });

TEST(ToDataPacket, RejectsFieldNamesEqualButForCase) {
    DataSet ds({fieldOf("CDFILIAL", FieldType::Text), fieldOf("cdfilial", FieldType::Text)});
    // Names that differ only in case are refused as "declared twice", the same fault the reader
    // reports for duplicate_field.xml.
    EXPECT_NE(dataErrorOf([&] { toDataPacket(ds); }).find("declared twice"), std::string::npos);
}

TEST(ToDataPacket, RejectsClosedDataSet) {
    // A default-constructed DataSet is closed and cannot be written.
    EXPECT_NE(dataErrorOf([] { toDataPacket(DataSet()); }).find("closed dataset"),
              std::string::npos);
}

// ---- Saving atomically -------------------------------------------------------------------

DataSet oneBranch(const char* branch) {
    DataSet ds({fieldOf("CDFILIAL", FieldType::Text, 4)});
    ds.appendRow(std::vector<Value>{branch});
    return ds;
}

TEST(SaveDataPacket, ReplacesTheFileWholeAndLeavesNoTemporaryFile) {
    TempDir dir;
    fs::path file = dir.path() / "PARAMETROSKVO.CDS";
    writeFile(file, "old contents");
    // This stream is opened before the save, so it reaches the old bytes.
    std::ifstream openedBefore(file, std::ios::binary);

    saveDataPacket(oneBranch("0002"), file);

    // A reader that opened the file before the save still reads the old contents whole:
    // the new contents went to another file, renamed into place.
    EXPECT_EQ(readAll(openedBefore), "old contents");
    EXPECT_EQ(fileContents(file), toDataPacket(oneBranch("0002")));
    // Only the target is left, so no temporary file remains beside it.
    EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"PARAMETROSKVO.CDS"});
}

TEST(SaveDataPacket, KeepsPermissionsOfTheReplacedFile) {
    TempDir dir;
    fs::path file = dir.path() / "PARAMETROSKVO.CDS";
    writeFile(file, "old contents");
    // fs::permissions replaces the bits by default, so the file is exactly owner read-write plus
    // group read before the save.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    saveDataPacket(oneBranch("0002"), file);

    EXPECT_EQ(fs::status(file).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(SaveDataPacket, FailedRenameLeavesTargetAsItWasAndNoTemporaryFile) {
    TempDir dir;
    fs::path target = dir.path() / "PARAMETROSKVO.CDS";
    // A directory at the target path makes the final rename fail.
    fs::create_directory(target);
    // The file inside the directory must survive the failed save.
    writeFile(target / "inside", "kept");

    std::string message = dataErrorOf([&] { saveDataPacket(oneBranch("0002"), target); });

    EXPECT_NE(message.find(target.string()), std::string::npos) << message;
    EXPECT_EQ(fileContents(target / "inside"), "kept");
    // The temporary file written before the rename is gone too.
    EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"PARAMETROSKVO.CDS"});
}

TEST(SaveDataPacket, UnwritableDataSetLeavesTheFileUntouched) {
    TempDir dir;
    fs::path file = dir.path() / "PARAMETROSKVO.CDS";
    writeFile(file, "old contents");
    // A field name with a space makes the dataset unwritable. The save must fail before it touches
    // the existing file.
    DataSet ds({fieldOf("NOME CLIENTE", FieldType::Text)});

    std::string message = dataErrorOf([&] { saveDataPacket(ds, file); });

    EXPECT_NE(message.find(file.string()), std::string::npos) << message;
    EXPECT_EQ(fileContents(file), "old contents");
    EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"PARAMETROSKVO.CDS"});
}

}  // namespace
}  // namespace consumidor::db
