// Row value texts of a data packet, type by type: what each packet field type accepts and
// what it refuses.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "db/datapacket/PacketTypes.h"

namespace consumidor::db {
namespace {

using namespace std::chrono;

// Checks parsePacketValue against a table of field-type names, texts and expected values, where an
// empty expectation means the text is refused. typeNamed turns a type name into a PacketType.
// dateTime and onDayZero build the expected date-time values as a local calendar day plus a time
// of day. Each row is parsed and compared with its expectation. NaN gets a test of its own because
// it never compares equal, even to itself, so an equality check against an expected value cannot
// confirm it.
DateTime dateTime(int y, unsigned m, unsigned d, microseconds clock = {}) {
    // The calendar day becomes local midnight, and the clock offset is added to it. For example,
    // dateTime(2024, 1, 31, 23h + 59min + 58s) is 31/01/2024 at 23:59:58, and leaving out the
    // offset gives midnight.
    return DateTime{local_days{year{y} / month{m} / day{d}}} + clock;
}

// A time without a date reads on the date-time fields' day zero, 30/12/1899.
DateTime onDayZero(microseconds clock) {
    return dateTime(1899, 12, 30, clock);
}

PacketType typeNamed(const char* name) {
    auto type = packetType(name, "");
    // An unknown name is recorded as a failure but does not end the test. The name is streamed so
    // the report shows which type was missing.
    EXPECT_TRUE(type.has_value()) << name;
    // A default PacketType stands in for an unknown name so the loop can go on. The rows for that
    // name will then fail on their own comparison.
    return type.value_or(PacketType{});
}

// One row of the table: a field type name, the text to parse and the outcome expected.
struct PacketValueCase {
    const char* fieldType;
    const char* text;
    std::optional<Value> expected;  // nullopt: refused
};

TEST(PacketValues, EachTypeReadsItsOwnSpellingOnly) {
    // An empty optional, so a row holding it passes only when parsing returns nullopt.
    const std::optional<Value> refused;
    using I = std::int64_t;
    // After the seconds, a fraction must be exactly three digits (milliseconds) or six digits
    // (microseconds). For example, "58123" reads as 58 s 123 ms. "581", "5812", "581234" in
    // dateTime and "3025" in time are refused. Integers must fit the named width, so "128" fails
    // i1 while "127" passes.
    const PacketValueCase cases[] = {
        // Dates "yyyymmdd": real calendar days of the years 1 to 9999.
        {"date", "20240229", dateTime(2024, 2, 29)},
        {"date", "20230229", refused},
        {"date", "19000229", refused},
        {"date", "20000229", dateTime(2000, 2, 29)},
        {"date", "20240431", refused},
        {"date", "20241301", refused},
        {"date", "20240001", refused},
        {"date", "20240100", refused},
        {"date", "00010101", dateTime(1, 1, 1)},
        {"date", "00000101", refused},
        {"date", "99991231", dateTime(9999, 12, 31)},
        {"date", "2024022", refused},
        {"date", "202402290", refused},
        {"date", "2024-02-29", refused},
        {"date", " 20240229", refused},
        {"date", "20240229 ", refused},
        {"date", "+2024022", refused},
        {"date", "", refused},
        // Date and time "yyyymmddThh:nn:ss" with nothing, milliseconds or microseconds after.
        {"dateTime", "20240131T23:59:58", dateTime(2024, 1, 31, 23h + 59min + 58s)},
        {"dateTime", "20240131T23:59:58999", dateTime(2024, 1, 31, 23h + 59min + 58s + 999ms)},
        {"dateTime", "20240131T23:59:58000001", dateTime(2024, 1, 31, 23h + 59min + 58s + 1us)},
        {"dateTime", "20240131T00:00:00", dateTime(2024, 1, 31)},
        {"dateTime", "20240131T23:59:581", refused},
        {"dateTime", "20240131T23:59:5812", refused},
        {"dateTime", "20240131T23:59:581234", refused},
        {"dateTime", "20240131T23:59:58123", dateTime(2024, 1, 31, 23h + 59min + 58s + 123ms)},
        {"dateTime", "20240131T23:59:581234567", refused},
        {"dateTime", "20240131T23:59:58.123", refused},
        {"dateTime", "20240131T24:00:00", refused},
        {"dateTime", "20240131T23:60:00", refused},
        {"dateTime", "20240131T23:59:60", refused},
        {"dateTime", "20240131T23:59", refused},
        {"dateTime", "20240131T", refused},
        {"dateTime", "20240131", refused},
        {"dateTime", "20240131 23:59:58", refused},
        {"dateTime", "20240131t23:59:58", refused},
        {"dateTime", "20230229T12:00:00", refused},
        {"dateTime", "00000101T12:00:00", refused},
        {"dateTime", "20240131T23:59:58x", refused},
        {"dateTime", "20240131T23:59:58abc", refused},
        {"dateTime", "20240131T2:59:58000", refused},
        {"dateTime", "", refused},
        // Times "hh:nn:ss[mmm|uuuuuu]" on day zero.
        {"time", "13:45:30", onDayZero(13h + 45min + 30s)},
        {"time", "13:45:30250", onDayZero(13h + 45min + 30s + 250ms)},
        {"time", "13:45:30000250", onDayZero(13h + 45min + 30s + 250us)},
        {"time", "00:00:00", onDayZero({})},
        {"time", "23:59:59999999", onDayZero(23h + 59min + 59s + 999999us)},
        {"time", "24:00:00", refused},
        {"time", "23:59:60", refused},
        {"time", "13:45", refused},
        {"time", "13-45-30", refused},
        {"time", "13:45:30 ", refused},
        {"time", "13:45:3x", refused},
        {"time", "13:45:3025", refused},
        {"time", "", refused},
        // Integers: digits with an optional '-', within the type's width.
        {"i1", "-128", Value{I{-128}}},
        {"i1", "127", Value{I{127}}},
        {"i1", "128", refused},
        {"i1", "-129", refused},
        {"ui1", "255", Value{I{255}}},
        {"ui1", "-1", refused},
        {"i2", "-32768", Value{I{-32768}}},
        {"i2", "32768", refused},
        {"ui4", "4294967295", Value{I{4294967295}}},
        {"ui4", "4294967296", refused},
        {"i8", "-9223372036854775808", Value{std::numeric_limits<I>::min()}},
        {"i8", "9223372036854775808", refused},
        {"i4", "007", Value{I{7}}},
        {"i4", "+5", refused},
        {"i4", " 5", refused},
        {"i4", "5 ", refused},
        {"i4", "5.0", refused},
        {"i4", "0x10", refused},
        {"i4", "-", refused},
        {"i4", "", refused},
        // Numbers: as the writer spells them, infinities and NaN included.
        {"r8", "2.5", Value{2.5}},
        {"r8", "-1e-300", Value{-1e-300}},
        {"fixed", "1234.56", Value{1234.56}},
        {"r8", "inf", Value{std::numeric_limits<double>::infinity()}},
        {"r8", "-inf", Value{-std::numeric_limits<double>::infinity()}},
        {"r8", "1e400", refused},
        {"r8", "+2.5", refused},
        {"r8", " 2.5", refused},
        {"r8", "2.5 ", refused},
        {"r8", "2,5", refused},
        {"r8", "0x1p3", refused},
        {"r8", "", refused},
        // Flags: "TRUE" or "FALSE", case-blind, nothing else.
        {"boolean", "TRUE", Value{true}},
        {"boolean", "false", Value{false}},
        {"boolean", "True", Value{true}},
        {"boolean", "S", refused},
        {"boolean", "1", refused},
        {"boolean", "yes", refused},
        {"boolean", " TRUE", refused},
        {"boolean", "TRUE ", refused},
        {"boolean", "", refused},
        // Texts are taken as they are.
        {"string", "", Value{std::string()}},
        {"string", "  x ", Value{std::string("  x ")}},
    };
    // EXPECT_EQ rather than ASSERT_EQ, so every wrong row is reported in a single run instead of
    // stopping at the first one.
    for (const auto& c : cases) {
        auto parsed = parsePacketValue(typeNamed(c.fieldType), c.text);
        // The text is quoted in the message so empty texts and leading or trailing blanks are
        // visible in the failure.
        EXPECT_EQ(parsed, c.expected) << c.fieldType << " '" << c.text << "'";
    }
}

TEST(PacketValues, NotANumberReadsBack) {
    // The three spellings cover a lower-case form, a signed form and a mixed-case form.
    for (const char* text : {"nan", "-nan", "NaN"}) {
        auto parsed = parsePacketValue(typeNamed("r8"), text);
        // ASSERT leaves the test at once, so the dereference below never sees an empty result.
        ASSERT_TRUE(parsed.has_value()) << text;
        // Confirms the variant holds a double before std::get, which throws if it holds another
        // alternative.
        ASSERT_TRUE(std::holds_alternative<double>(*parsed)) << text;
        // std::isnan is needed because a NaN never equals another NaN, so EXPECT_EQ could not
        // check it.
        EXPECT_TRUE(std::isnan(std::get<double>(*parsed))) << text;
    }
}

}  // namespace
}  // namespace consumidor::db
