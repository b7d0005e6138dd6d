/*
 * Turns Values into text and reads and writes DateTimes as text. toText picks a rendering per
 * variant alternative; dates use the display form dd/mm/yyyy. parseDateTime hands ISO text to
 * parseIsoDateTime and throws DataError when it is refused. isoText writes the form
 * parseIsoDateTime reads back. Both date formats split the time point with civil().
 */
#include "core/Value.h"

#include <array>
#include <charconv>
#include <cstdio>

#include "core/DateTimeText.h"

namespace consumidor::core {

namespace {

using std::chrono::days;
using std::chrono::hh_mm_ss;
using std::chrono::microseconds;
using std::chrono::year_month_day;

std::string floatText(double d) {
    std::array<char, 32> buffer{};
    // to_chars with no format writes the shortest text that reads back as the same double, for
    // example 0.1 as "0.1". That fits well within 32 characters.
    auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), d);
    return std::string(buffer.data(), end);
}

struct Civil {
    int year, month, day, hour, minute, second;
    long long micros;
};

Civil civil(DateTime t) {
    // floor, rather than truncation, keeps times before the epoch on their own day with a
    // non-negative time of day. Half an hour before 1970-01-01 gives 1969-12-31 23:30.
    auto day = std::chrono::floor<days>(t);
    year_month_day ymd{day};
    hh_mm_ss<microseconds> tod{t - day};
    return {static_cast<int>(ymd.year()),
            static_cast<int>(static_cast<unsigned>(ymd.month())),
            static_cast<int>(static_cast<unsigned>(ymd.day())),
            static_cast<int>(tod.hours().count()),
            static_cast<int>(tod.minutes().count()),
            static_cast<int>(tod.seconds().count()),
            static_cast<long long>(tod.subseconds().count())};
}

std::string displayText(DateTime t) {
    Civil c = civil(t);
    char buffer[40];
    // Only an exact midnight, with no microseconds either, drops the time part. For example,
    // 2024-03-05 00:00 shows as "05/03/2024".
    bool midnight = c.hour == 0 && c.minute == 0 && c.second == 0 && c.micros == 0;
    if (midnight) {
        std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d", c.day, c.month, c.year);
    } else {
        std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d %02d:%02d:%02d", c.day, c.month,
                      c.year, c.hour, c.minute, c.second);
    }
    return buffer;
}

}  // namespace

std::string toText(const Value& v) {
    struct Visitor {
        std::string operator()(std::monostate) const { return {}; }
        std::string operator()(const std::string& s) const { return s; }
        std::string operator()(std::int64_t i) const { return std::to_string(i); }
        std::string operator()(double d) const { return floatText(d); }
        // Booleans render as "True" and "False", capitalised.
        std::string operator()(bool b) const { return b ? "True" : "False"; }
        std::string operator()(DateTime t) const { return displayText(t); }
    };
    return std::visit(Visitor{}, v);
}

DateTime parseDateTime(std::string_view text) {
    if (auto t = parseIsoDateTime(text)) {
        return *t;
    }
    throw DataError("'" + std::string(text) + "' is not a valid date and time");
}

std::string isoText(DateTime t) {
    Civil c = civil(t);
    char buffer[48];
    // The fraction is written only when it is not zero, always as six zero-padded digits. For
    // example, 250 microseconds gives ".000250", which fraction() reads back as the same value.
    if (c.micros == 0) {
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", c.year, c.month,
                      c.day, c.hour, c.minute, c.second);
    } else {
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d.%06lld", c.year,
                      c.month, c.day, c.hour, c.minute, c.second, c.micros);
    }
    return buffer;
}

}  // namespace consumidor::core
