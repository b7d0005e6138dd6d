/*
 * Maps each parameter-file column to a TerminalParameters member through kColumns, a table of
 * pointers to members held in a variant over the string, int and bool members.
 * readTerminalParameters walks the table, fetches each field by name and stores it in the way the
 * member's type calls for. toParameterFile walks the same table to build a one-record dataset
 * whose field types come from the member types. A parameter therefore needs a member and a table
 * row, and both directions follow from that row.
 */
#include "form/TerminalParameters.h"

#include <variant>
#include <vector>

#include "core/Text.h"

namespace consumidor::form {

using core::EmptyString;

namespace {

using P = TerminalParameters;
using Member = std::variant<std::string P::*, int P::*, bool P::*>;

// The alternative held in member decides both the field type written and how the value is read.
struct Column {
    const char* name;
    Member member;
};

// Every column of the parameter file, in the order it is read.
constexpr Column kColumns[] = {
    {"IDESQUEMA", &P::IDESQUEMA},
    {"IDTIPOIMPFIS", &P::IDTIPOIMPFIS},
    {"NRPOSINICONS", &P::NRPOSINICONS},
    {"NRPOSFINCONS", &P::NRPOSFINCONS},
    {"DSDIRCAD", &P::DSDIRCAD},
    {"IDTIPOPROX", &P::IDTIPOPROX},
    {"CDPORTAPROX", &P::CDPORTAPROX},
    {"NRVELOCPROX", &P::NRVELOCPROX},
    {"IDCRIPTOCONS", &P::IDCRIPTOCONS},
    {"IDPERDIGCONS", &P::IDPERDIGCONS},
    {"IDIMPMERCBOCA", &P::IDIMPMERCBOCA},
    {"CDFILIAL", &P::CDFILIAL},
    {"CDCAIXA", &P::CDCAIXA},
    {"CDLOJA", &P::CDLOJA},
    {"CDOPERADORLOGIN", &P::CDOPERADORLOGIN},
    {"IDPERCADCONSFCXA", &P::IDPERCADCONSFCXA},
    {"IDEXIBTNIMPCTFS", &P::IDEXIBTNIMPCTFS},
    {"IDEXIBTNLISPRFS", &P::IDEXIBTNLISPRFS},
    {"DISPLAYOK", &P::DISPLAYOK},
    {"SISTEMASIMPLESALE", &P::SISTEMASIMPLESALE},
    {"SISTEMAKVONFCE", &P::SISTEMAKVONFCE},
    {"UTILIZAIMPFIS", &P::UTILIZAIMPFIS},
    {"IDHABCAIXAVENDA", &P::IDHABCAIXAVENDA},
    {"IDEXCONSATFIL", &P::IDEXCONSATFIL},
    {"IDEXCONSATGER", &P::IDEXCONSATGER},
    {"IDCONSCAMPFIDEL", &P::IDCONSCAMPFIDEL},
    {"IDPERVENCONINAT", &P::IDPERVENCONINAT},
    {"IDCONFBIO", &P::IDCONFBIO},
    {"IDPEREDTCONSFCXA", &P::IDPEREDTCONSFCXA},
    {"IDTPTELAVE", &P::IDTPTELAVE},
    {"IDUTICONSONLINE", &P::IDUTICONSONLINE},
    {"CDURLCONSONLINE", &P::CDURLCONSONLINE},
    {"IDHABCPFPINPAD", &P::IDHABCPFPINPAD},
    {"IDINFOCPFPINPAD", &P::IDINFOCPFPINPAD},
    {"IDUTILTEF", &P::IDUTILTEF},
    {"DSENDIPSITEF", &P::DSENDIPSITEF},
    {"CDLOJATEF", &P::CDLOJATEF},
    {"CDTERTEF", &P::CDTERTEF},
    {"IDTPTEF", &P::IDTPTEF},
    {"NRINSJURFILI", &P::NRINSJURFILI},
    {"IDSENCONSCENTRAL", &P::IDSENCONSCENTRAL},
};

// A text column holding a blank reads as 0, as an absent value would.
int readInteger(const core::Field& f) {
    // The blank test comes before asInteger, so a null or a blank text yields 0 without reaching
    // the integer conversion.
    if (f.isNull() || EmptyString(f.asString())) {
        return 0;
    }
    return static_cast<int>(f.asInteger());
}

void readColumn(const core::Field& field, const Member& member, TerminalParameters& into) {
    std::visit(
        [&](auto pointer) {
            using T = std::remove_reference_t<decltype(into.*pointer)>;
            if constexpr (std::is_same_v<T, std::string>) {
                into.*pointer = field.asString();
            } else if constexpr (std::is_same_v<T, int>) {
                into.*pointer = readInteger(field);
            } else {
                into.*pointer = field.asBoolean();
            }
        },
        member);
}

core::FieldType typeOf(const Member& member) {
    return std::visit(
        [](auto pointer) {
            using T = std::remove_reference_t<decltype(std::declval<P>().*pointer)>;
            if constexpr (std::is_same_v<T, std::string>) {
                return core::FieldType::Text;
            } else if constexpr (std::is_same_v<T, int>) {
                return core::FieldType::Integer;
            } else {
                return core::FieldType::Boolean;
            }
        },
        member);
}

core::Value valueOf(const TerminalParameters& values, const Member& member) {
    return std::visit(
        [&](auto pointer) -> core::Value {
            using T = std::remove_reference_t<decltype(values.*pointer)>;
            // values is const here, so T carries const and const int is tested; an int is widened
            // to std::int64_t, while strings and bools are returned as they are.
            if constexpr (std::is_same_v<T, const int>) {
                return std::int64_t{values.*pointer};
            } else {
                return values.*pointer;
            }
        },
        member);
}

}  // namespace

core::DataSet toParameterFile(const TerminalParameters& values) {
    std::vector<core::FieldDef> fields;
    std::vector<core::Value> row;
    for (const Column& column : kColumns) {
        // typeOf and valueOf run for the same column in each pass, so field i and value i always
        // match.
        fields.push_back({.name = column.name, .type = typeOf(column.member)});
        row.push_back(valueOf(values, column.member));
    }
    core::DataSet file(std::move(fields));
    // The single row becomes the current record before the dataset is returned, since reading
    // takes its values from the current record.
    file.appendRow(row);
    file.first();
    return file;
}

void readTerminalParameters(const core::DataSet& file, TerminalParameters& into) {
    for (const Column& column : kColumns) {
        // Columns are found by name, so the file may hold them in any order.
        const core::Field field = file.fieldByName(column.name);
        try {
            readColumn(field, column.member, into);
        } catch (const core::DataError& e) {
            // The error is rethrown as, for example, "PARAMETROSKVO.CDS, coluna CDFILIAL: "
            // followed by the original text; members read before the failing column keep their new
            // values.
            throw core::DataError(std::string(kParameterFileName) + ", coluna " + column.name +
                                  ": " + e.what());
        }
    }
}

}  // namespace consumidor::form
