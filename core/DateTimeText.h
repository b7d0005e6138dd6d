#pragma once
// Reading date-times from text. The forms the data layer reads — ISO "yyyy-mm-dd hh:mm:ss.ffffff"
// from SQLite and files, the data packet's "yyyymmddThh:nn:ssmmm" — are made of the same
// pieces: a calendar date, hours and minutes, seconds and a fraction of a second, each spelt
// with a fixed number of digits. DateTimeTextReader reads those pieces from the front of a text
// and checks their values; a form's parser only says which pieces come in which order and what
// separates them.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string_view>

#include "core/Value.h"

namespace consumidor::core {

// The day year-month-day when the proleptic Gregorian calendar has it: months 1 to 12, days up
// to the length of the month, 29 February in leap years only. Year 0 is the year before 1.
std::optional<std::chrono::local_days> calendarDay(int year, int month, int day);

// Reads the pieces of a date-time text from left to right. A piece that is missing, malformed
// or out of range makes the reading fail: from then on every piece reads as zero, skip()
// consumes nothing and result() gives nothing, so a parser reads its whole form and checks once.
class DateTimeTextReader {
public:
    // For date(): the date's digits follow each other with nothing between them.
    static constexpr char kNoSeparator = '\0';

    explicit DateTimeTextReader(std::string_view text) : rest_(text) {}

    // "yyyy", separator, "mm", separator, "dd" — or "yyyymmdd" with kNoSeparator — naming a
    // calendarDay.
    std::chrono::local_days date(char separator);
    // "hh:mm", from 00:00 to 23:59: there is no hour 24.
    std::chrono::minutes hoursAndMinutes();
    // "ss", from 00 to 59: a leap second 60 is refused.
    std::chrono::seconds seconds();
    // One to six digits of a second, the first being tenths: "5" is half a second and "000250"
    // 250 microseconds. Digits past the sixth are left unread, so they fail result().
    std::chrono::microseconds fraction();

    // Consumes `c` when it comes next; false, consuming nothing, otherwise.
    bool skip(char c);
    // Consumes `c`, or fails the reading when something else comes next.
    void expect(char c);
    // Fails the reading, for a check a form makes of its own.
    void fail() { failed_ = true; }

    bool failed() const { return failed_; }
    // The characters not read yet.
    std::size_t left() const { return rest_.size(); }
    bool atEnd() const { return rest_.empty(); }

    // `value` when every piece was read and nothing follows them; nullopt otherwise.
    std::optional<DateTime> result(DateTime value) const;

private:
    // Exactly `width` decimal digits; 0 and a failed reading when they are not there.
    int digits(std::size_t width);

    std::string_view rest_;
    bool failed_ = false;
};

// The ISO form "yyyy-mm-dd", "yyyy-mm-dd hh:mm", "yyyy-mm-dd hh:mm:ss" or
// "yyyy-mm-dd hh:mm:ss.f" with one to six fraction digits, with 'T' in place of the blank if
// wished; nothing before or after. nullopt for anything else.
std::optional<DateTime> parseIsoDateTime(std::string_view text);

}  // namespace consumidor::core
