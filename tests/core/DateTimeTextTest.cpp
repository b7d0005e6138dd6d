/*
 * Tests calendarDay, which yields a day only when year, month and day form a real calendar date.
 * It also tests DateTimeTextReader, which consumes text one piece at a time: a date, hours and
 * minutes, seconds or a fraction, each with a fixed digit count and a range check. The reader
 * remembers its first failure: later pieces read as zero, skip answers false, and result gives
 * nullopt. readOnly reads one piece from a whole text, so each case also checks that nothing
 * trails the piece.
 */
#include "core/DateTimeText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace consumidor::core {
namespace {

using namespace std::chrono;

struct DayCase {
    int y, m, d;
    bool exists;
};

TEST(CalendarDay, OnlyDaysTheCalendarHas) {
    // Leap days hold in years divisible by 400 but not in other century years. Months and days
    // outside their range, negatives included, are refused. 257 would wrap to 1 if cut to eight
    // bits, so its refusal shows the full value is checked. Years 0 to 9999 are accepted and 40000
    // is refused.
    const DayCase cases[] = {
        {2024, 2, 29, true},   {2023, 2, 29, false},  {2000, 2, 29, true},  {1900, 2, 29, false},
        {2100, 2, 29, false},  {2023, 2, 28, true},   {2024, 1, 31, true},  {2024, 4, 31, false},
        {2024, 4, 30, true},   {2024, 12, 31, true},  {2024, 0, 1, false},  {2024, 13, 1, false},
        {2024, 1, 0, false},   {2024, 1, 32, false},  {2024, -1, 1, false}, {2024, 1, -1, false},
        {2024, 257, 1, false}, {2024, 1, 257, false}, {0, 1, 1, true},      {9999, 12, 31, true},
        {40000, 1, 1, false},
    };
    for (const auto& c : cases) {
        auto day = calendarDay(c.y, c.m, c.d);
        ASSERT_EQ(day.has_value(), c.exists) << c.y << "-" << c.m << "-" << c.d;
        if (day) {
            year_month_day ymd{*day};
            // Converting back through year_month_day checks that the day built is the one asked
            // for.
            EXPECT_EQ(ymd, year{c.y} / c.m / c.d) << c.y << "-" << c.m << "-" << c.d;
        }
    }
}

enum class Piece { DashedDate, PlainDate, HoursAndMinutes, Seconds, Fraction };

// Reads one piece, which must make up the whole text.
std::optional<DateTime> readOnly(Piece piece, std::string_view text) {
    DateTimeTextReader in(text);
    DateTime value{};
    switch (piece) {
        case Piece::DashedDate:
            value = DateTime{in.date('-')};
            break;
        case Piece::PlainDate:
            // kNoSeparator makes the date eight digits in a row.
            value = DateTime{in.date(DateTimeTextReader::kNoSeparator)};
            break;
        case Piece::HoursAndMinutes:
            value += in.hoursAndMinutes();
            break;
        case Piece::Seconds:
            value += in.seconds();
            break;
        case Piece::Fraction:
            value += in.fraction();
            break;
    }
    return in.result(value);
}

DateTime on(int y, unsigned m, unsigned d) {
    return DateTime{local_days{year{y} / month{m} / day{d}}};
}

DateTime after(microseconds clock) {
    return DateTime{} + clock;
}

struct PieceCase {
    Piece piece;
    const char* text;
    std::optional<DateTime> expected;  // nullopt: refused
};

TEST(DateTimeTextReader, EachPieceReadsItsDigitsAndChecksTheirRange) {
    const std::optional<DateTime> refused;
    // Dashed dates need four, two and two digits joined by '-'; plain dates need exactly eight
    // digits. Hours run 00 to 23 and minutes 00 to 59, two digits each with a colon; seconds run
    // 00 to 59. A fraction takes one to six digits scaled to microseconds: "5" is 500000us, "05"
    // is 50000us and "1234" is 123400us. Seven digits are refused.
    const PieceCase cases[] = {
        {Piece::DashedDate, "2024-02-29", on(2024, 2, 29)},
        {Piece::DashedDate, "2023-02-29", refused},
        {Piece::DashedDate, "2000-02-29", on(2000, 2, 29)},
        {Piece::DashedDate, "1900-02-29", refused},
        {Piece::DashedDate, "2024-04-31", refused},
        {Piece::DashedDate, "2024-13-01", refused},
        {Piece::DashedDate, "2024-00-01", refused},
        {Piece::DashedDate, "2024-01-00", refused},
        {Piece::DashedDate, "0000-01-01", on(0, 1, 1)},
        {Piece::DashedDate, "9999-12-31", on(9999, 12, 31)},
        {Piece::DashedDate, "2024-2-29", refused},
        {Piece::DashedDate, "2024/02/29", refused},
        {Piece::DashedDate, "20240229", refused},
        {Piece::DashedDate, "2024-02-29x", refused},
        {Piece::DashedDate, "2024-02-29 ", refused},
        {Piece::DashedDate, "-024-02-29", refused},
        {Piece::DashedDate, "", refused},
        {Piece::PlainDate, "20240229", on(2024, 2, 29)},
        {Piece::PlainDate, "20230229", refused},
        {Piece::PlainDate, "2024-02-29", refused},
        {Piece::PlainDate, "2024022", refused},
        {Piece::PlainDate, "202402290", refused},
        {Piece::PlainDate, "", refused},
        {Piece::HoursAndMinutes, "00:00", after(0min)},
        {Piece::HoursAndMinutes, "23:59", after(23h + 59min)},
        {Piece::HoursAndMinutes, "24:00", refused},
        {Piece::HoursAndMinutes, "23:60", refused},
        {Piece::HoursAndMinutes, "9:30", refused},
        {Piece::HoursAndMinutes, "0930", refused},
        {Piece::HoursAndMinutes, "09:30:", refused},
        {Piece::HoursAndMinutes, "", refused},
        {Piece::Seconds, "00", after(0s)},
        {Piece::Seconds, "59", after(59s)},
        {Piece::Seconds, "60", refused},
        {Piece::Seconds, "5", refused},
        {Piece::Seconds, "5x", refused},
        {Piece::Seconds, "", refused},
        {Piece::Fraction, "5", after(500000us)},
        {Piece::Fraction, "05", after(50000us)},
        {Piece::Fraction, "123", after(123000us)},
        {Piece::Fraction, "1234", after(123400us)},
        {Piece::Fraction, "12345", after(123450us)},
        {Piece::Fraction, "000001", after(1us)},
        {Piece::Fraction, "999999", after(999999us)},
        {Piece::Fraction, "1234567", refused},
        {Piece::Fraction, "12x", refused},
        {Piece::Fraction, "-1", refused},
        {Piece::Fraction, "x", refused},
        {Piece::Fraction, "", refused},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(readOnly(c.piece, c.text), c.expected)
            << "piece " << static_cast<int>(c.piece) << " '" << c.text << "'";
    }
}

TEST(DateTimeTextReader, AFailedReadingStaysFailed) {
    // 23:59:60 fails at the seconds; the fraction after them is there but reads as nothing.
    DateTimeTextReader in("23:59:60.5");
    EXPECT_EQ(in.hoursAndMinutes(), 23h + 59min);
    // expect consumes the colon, leaving "60.5" for the seconds.
    in.expect(':');
    // 60 is out of range, so seconds returns 0s and marks the reader failed.
    EXPECT_EQ(in.seconds(), 0s);
    EXPECT_TRUE(in.failed());
    // '.' is the next character, but a failed reader consumes nothing.
    EXPECT_FALSE(in.skip('.'));
    EXPECT_EQ(in.fraction(), 0us);
    EXPECT_EQ(in.result(DateTime{}), std::nullopt);
}

TEST(DateTimeTextReader, SkipConsumesOnlyTheCharacterAsked) {
    DateTimeTextReader in("T10:00");
    // A skip that does not match leaves the reader unfailed and where it was.
    EXPECT_FALSE(in.skip(' '));
    EXPECT_FALSE(in.failed());
    EXPECT_TRUE(in.skip('T'));
    // Five characters are left, "10:00".
    EXPECT_EQ(in.left(), 5u);
    EXPECT_EQ(in.hoursAndMinutes(), 10h);
    EXPECT_TRUE(in.atEnd());
    // The whole text was consumed, so result returns the value unchanged.
    EXPECT_EQ(in.result(DateTime{} + 10h), DateTime{} + 10h);
}

}  // namespace
}  // namespace consumidor::core
