/*
 * Reads date-time text piece by piece and assembles a DateTime. DateTimeTextReader keeps the
 * unread rest of the text and a failed flag. Each piece reader takes fixed-width digits from the
 * front, checks their range, and sets the flag on any fault. After a fault, later pieces return
 * zero and result() returns nullopt. parseIsoDateTime calls the pieces in ISO order and adds them
 * onto the date, so a form is checked once, at the end.
 */
#include "core/DateTimeText.h"

namespace consumidor::core {

using namespace std::chrono;

namespace {

constexpr int kMaxFractionDigits = 6;  // a DateTime counts microseconds

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

std::optional<local_days> calendarDay(int y, int m, int d) {
    // Checked before the conversions below, which would wrap values out of their range.
    if (y < static_cast<int>(year::min()) || y > static_cast<int>(year::max()) || m < 1 || m > 12 ||
        d < 1 || d > 31) {
        return std::nullopt;
    }
    year_month_day ymd{year{y}, month{static_cast<unsigned>(m)}, day{static_cast<unsigned>(d)}};
    // ok() catches days the month lacks. For example, 2023-02-29 and 2024-04-31 both pass the
    // range test above but are refused here.
    if (!ymd.ok()) {
        return std::nullopt;
    }
    return local_days{ymd};
}

int DateTimeTextReader::digits(std::size_t width) {
    if (failed_ || rest_.size() < width) {
        fail();
        return 0;
    }
    // At most four digits are read, so the value stays at or below 9999 and cannot overflow an
    // int.
    int value = 0;
    for (std::size_t i = 0; i < width; ++i) {
        if (!isDigit(rest_[i])) {
            fail();
            return 0;
        }
        value = value * 10 + (rest_[i] - '0');
    }
    // The prefix is removed only after every digit has passed. A failed read therefore consumes
    // nothing.
    rest_.remove_prefix(width);
    return value;
}

bool DateTimeTextReader::skip(char c) {
    if (failed_ || rest_.empty() || rest_.front() != c) {
        return false;
    }
    rest_.remove_prefix(1);
    return true;
}

void DateTimeTextReader::expect(char c) {
    if (!skip(c)) {
        fail();
    }
}

local_days DateTimeTextReader::date(char separator) {
    int y = digits(4);
    if (separator != kNoSeparator) {
        expect(separator);
    }
    int m = digits(2);
    if (separator != kNoSeparator) {
        expect(separator);
    }
    int d = digits(2);
    // Returning here skips calendarDay when any digits were missing, since those digits read as
    // zero.
    if (failed_) {
        return {};
    }
    auto day = calendarDay(y, m, d);
    if (!day) {
        fail();
        return {};
    }
    return *day;
}

minutes DateTimeTextReader::hoursAndMinutes() {
    int h = digits(2);
    expect(':');
    int m = digits(2);
    // digits() never returns a negative number, so only the upper bounds need checking.
    if (failed_ || h > 23 || m > 59) {
        fail();
        return {};
    }
    return hours{h} + minutes{m};
}

seconds DateTimeTextReader::seconds() {
    int s = digits(2);
    if (failed_ || s > 59) {
        fail();
        return {};
    }
    return std::chrono::seconds{s};
}

microseconds DateTimeTextReader::fraction() {
    if (failed_) {
        return {};
    }
    long long micros = 0;
    // The scale drops tenfold per digit. For example, "25" gives 2·100000 + 5·10000 = 250000
    // microseconds.
    long long scale = 100000;  // the first digit counts tenths of a second
    std::size_t count = 0;
    while (count < rest_.size() && count < kMaxFractionDigits && isDigit(rest_[count])) {
        micros += (rest_[count] - '0') * scale;
        scale /= 10;
        ++count;
    }
    if (count == 0) {
        fail();
        return {};
    }
    rest_.remove_prefix(count);
    return microseconds{micros};
}

// A text with anything left over is refused, such as a seventh fraction digit or a trailing blank.
std::optional<DateTime> DateTimeTextReader::result(DateTime value) const {
    if (failed_ || !rest_.empty()) {
        return std::nullopt;
    }
    return value;
}

std::optional<DateTime> parseIsoDateTime(std::string_view text) {
    DateTimeTextReader in(text);
    DateTime value{in.date('-')};
    // A text that ends right after the date is a date at midnight.
    if (!in.atEnd()) {
        // Either a blank or 'T' may separate date and time. "2024-03-05T14:30" fails skip(' '),
        // and then expect('T') consumes the 'T'.
        if (!in.skip(' ')) {
            in.expect('T');
        }
        value += in.hoursAndMinutes();
        // Seconds are optional, and a fraction is looked for only after seconds.
        if (in.skip(':')) {
            value += in.seconds();
            if (in.skip('.')) {
                value += in.fraction();
            }
        }
    }
    return in.result(value);
}

}  // namespace consumidor::core
