#pragma once
// A single database value: what a parameter binds and what a dataset cell reads as.

#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <variant>

namespace consumidor::core {

// Wall-clock date and time as the central database keeps it: no time zone, microseconds.
using DateTime = std::chrono::local_time<std::chrono::microseconds>;

// Null, text, integer, floating point, boolean or date-time.
using Value = std::variant<std::monostate, std::string, std::int64_t, double, bool, DateTime>;

inline bool isNull(const Value& v) {
    return std::holds_alternative<std::monostate>(v);
}

// Text form of a value, the way the form shows and hands values to the host: null is empty,
// floating point in its shortest exact form with a '.' separator, booleans "True"/"False",
// date-times as "dd/mm/yyyy hh:mm:ss" with the time left out at midnight.
std::string toText(const Value& v);

// Parses "yyyy-mm-dd", "yyyy-mm-dd hh:mm[:ss[.ffffff]]" or the same with a 'T'; throws
// DataError on anything else.
DateTime parseDateTime(std::string_view text);

// ISO form "yyyy-mm-dd hh:mm:ss[.ffffff]" used to store date-times as text (SQLite, files).
std::string isoText(DateTime t);

// Any failure of the data layer: closed dataset, unknown field or parameter, conversion,
// driver errors. The message is meant for the operator's notice.
class DataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace consumidor::core
