/*
 * Checks how a Value becomes text for the host and how date-times are read and written. toText
 * gives each kind its fixed form, with dates as day/month/year. parseDateTime accepts only a
 * strict ISO form and throws DataError naming the refused text. isoText writes a form that
 * parseDateTime reads back to the same instant.
 */
#include "core/Value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace consumidor::core {
namespace {

using namespace std::chrono;

// Builds a local date-time from its parts; for example at(2024, 2, 29, 0, 0, 1) is one second
// after midnight on 29 February 2024.
DateTime at(int y, unsigned m, unsigned d, int hh = 0, int mm = 0, int ss = 0, int us = 0) {
    return local_days{year{y} / month{m} / day{d}} + hours{hh} + minutes{mm} + seconds{ss} +
           microseconds{us};
}

struct TextCase {
    Value value;
    std::string text;
};

TEST(ValueText, EveryKindHasTheFormTheHostExpects) {
    const TextCase cases[] = {
        {Value{}, ""},
        {std::string("007 ABC"), "007 ABC"},
        {std::int64_t{-42}, "-42"},
        {0.1, "0.1"},
        {2.5, "2.5"},
        {100.0, "100"},
        {1.0 / 3.0, "0.3333333333333333"},
        {-0.0, "-0"},
        {true, "True"},
        {false, "False"},
        {at(2024, 2, 29), "29/02/2024"},
        {at(2024, 2, 29, 0, 0, 1), "29/02/2024 00:00:01"},
        {at(1999, 12, 31, 23, 59, 59, 999999), "31/12/1999 23:59:59"},
        {at(2024, 1, 5, 0, 0, 0, 1), "05/01/2024 00:00:00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toText(c.value), c.text) << c.text;
    }
}

// The float text carries enough digits for std::stod to give back the identical double, even for
// 0.1 + 0.2 and the largest double.
TEST(ValueText, FloatTextReadsBackToTheSameNumber) {
    for (double d : {0.1 + 0.2, 1e-300, 123456789.125, std::numeric_limits<double>::max()}) {
        EXPECT_EQ(std::stod(toText(d)), d);
    }
}

// The date may stand alone, or be followed by ' ' or 'T' and HH:MM, with optional :SS. Fractions
// take one to six digits read as leading digits: ".5" is 500000 µs and ".000123" is 123 µs.
TEST(ValueDateTime, AcceptedForms) {
    const std::pair<const char*, DateTime> cases[] = {
        {"2024-03-01", at(2024, 3, 1)},
        {"2024-03-01 13:45", at(2024, 3, 1, 13, 45)},
        {"2024-03-01T13:45:07", at(2024, 3, 1, 13, 45, 7)},
        {"2024-03-01 13:45:07.5", at(2024, 3, 1, 13, 45, 7, 500000)},
        {"2024-03-01 13:45:07.000123", at(2024, 3, 1, 13, 45, 7, 123)},
        {"2024-03-01 13:45:07.12", at(2024, 3, 1, 13, 45, 7, 120000)},
        {"2024-03-01 13:45:07.1234", at(2024, 3, 1, 13, 45, 7, 123400)},
        {"2024-03-01 23:59:59.999999", at(2024, 3, 1, 23, 59, 59, 999999)},
        {"2024-02-29", at(2024, 2, 29)},
        {"2000-02-29T00:00", at(2000, 2, 29)},
        {"0000-01-01", at(0, 1, 1)},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(parseDateTime(text), expected) << text;
    }
}

// Rejected texts include impossible dates such as 29 February 2023 or 1900 (1900 is not a leap
// year). Also rejected are hour 24, second 60, seven fraction digits, a fraction without seconds,
// and a lowercase 't'. Any stray blank or missing zero padding fails too. Each error message must
// quote the refused text.
TEST(ValueDateTime, RejectedFormsThrowNamingTheText) {
    const char* const rejected[] = {"",
                                    "2024-02-30",
                                    "2024-13-01",
                                    "24-03-01",
                                    "2024-03-01 24:00",
                                    "2024-03-01 12:60",
                                    "2024-03-01 12:00:00.",
                                    "01/03/2024",
                                    "2024-03-01 12:00:00Z",
                                    "2024-03-01x",
                                    "2023-02-29",
                                    "1900-02-29",
                                    "2024-00-10",
                                    "2024-01-00",
                                    "2024-3-01",
                                    "2024-03-01 23:59:60",
                                    "2024-03-01 00:00:00.1234567",
                                    "2024-03-01 13:45.5",
                                    "2024-03-01 ",
                                    "2024-03-01T",
                                    " 2024-03-01",
                                    "2024-03-01 13",
                                    "2024-03-01 1:45",
                                    "2024-03-01 13:45:07 ",
                                    "2024-03-01t13:45",
                                    "2024-03-01  13:45"};
    for (const char* text : rejected) {
        try {
            parseDateTime(text);
            ADD_FAILURE() << "accepted " << text;
        } catch (const DataError& e) {
            EXPECT_NE(std::string(e.what()).find(text), std::string::npos) << e.what();
        }
    }
}

// isoText always writes seconds and adds six fraction digits only when microseconds are non-zero,
// as in ".000070".
TEST(ValueDateTime, IsoTextRoundTrips) {
    for (DateTime t : {at(2024, 3, 1), at(1970, 1, 1, 0, 0, 1), at(2031, 7, 9, 8, 7, 6, 54321)}) {
        EXPECT_EQ(parseDateTime(isoText(t)), t) << isoText(t);
    }
    EXPECT_EQ(isoText(at(2024, 3, 1, 9, 5)), "2024-03-01 09:05:00");
    EXPECT_EQ(isoText(at(2024, 3, 1, 9, 5, 0, 70)), "2024-03-01 09:05:00.000070");
}

}  // namespace
}  // namespace consumidor::core
