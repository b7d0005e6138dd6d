/*
 * Converts between the program's DateTime and ODBC's date-time structs, whose fraction field
 * counts nanoseconds while DateTime's sub-seconds are taken as microseconds.
 */
#include "db/odbc/OdbcTimestamp.h"

namespace consumidor::db {

namespace {

using namespace std::chrono;

constexpr long long nanosecondsPerMicrosecond = 1000;

DateTime on(local_days day, long long h, long long m, long long s, long long us) {
    return DateTime(day + hours(h) + minutes(m) + seconds(s) + microseconds(us));
}

}  // namespace

SQL_TIMESTAMP_STRUCT toTimestamp(DateTime t) {
    // floor, not truncation, so a time before the clock's epoch still falls on its own day.
    auto day = floor<days>(t);
    year_month_day date{day};
    hh_mm_ss time{t - day};
    SQL_TIMESTAMP_STRUCT ts{};
    ts.year = static_cast<SQLSMALLINT>(static_cast<int>(date.year()));
    ts.month = static_cast<SQLUSMALLINT>(static_cast<unsigned>(date.month()));
    ts.day = static_cast<SQLUSMALLINT>(static_cast<unsigned>(date.day()));
    ts.hour = static_cast<SQLUSMALLINT>(time.hours().count());
    ts.minute = static_cast<SQLUSMALLINT>(time.minutes().count());
    ts.second = static_cast<SQLUSMALLINT>(time.seconds().count());
    ts.fraction = static_cast<SQLUINTEGER>(time.subseconds().count() * nanosecondsPerMicrosecond);
    return ts;
}

DateTime fromTimestamp(const SQL_TIMESTAMP_STRUCT& ts) {
    local_days day{year(ts.year) / month(ts.month) / ts.day};
    // Dividing drops the sub-microsecond digits: a fraction of 123456789 ns becomes 123456 µs.
    return on(day, ts.hour, ts.minute, ts.second, ts.fraction / nanosecondsPerMicrosecond);
}

DateTime fromTime(const SQL_TIME_STRUCT& t) {
    // A bare time of day is placed on a fixed base day, with no fraction.
    return on(local_days{year(1899) / December / 30}, t.hour, t.minute, t.second, 0);
}

}  // namespace consumidor::db
