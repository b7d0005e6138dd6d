#include "db/datapacket/PacketTypes.h"

#include <array>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <variant>

#include "core/DateTimeText.h"

namespace consumidor::db {
namespace {

using core::DateTimeTextReader;
using namespace std::chrono;

struct NamedType {
    std::string_view name;
    PacketType type;
};

template <typename T>
constexpr PacketType integerType() {
    return {PacketKind::Integer, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()};
}

constexpr std::array kNamedTypes{
    NamedType{"string", {PacketKind::Text}},
    NamedType{"string.uni", {PacketKind::Text}},
    NamedType{"i1", integerType<std::int8_t>()},
    NamedType{"i2", integerType<std::int16_t>()},
    NamedType{"i4", integerType<std::int32_t>()},
    NamedType{"i8", integerType<std::int64_t>()},
    NamedType{"ui1", integerType<std::uint8_t>()},
    NamedType{"ui2", integerType<std::uint16_t>()},
    NamedType{"ui4", integerType<std::uint32_t>()},
    NamedType{"r8", {PacketKind::Float}},
    NamedType{"fixed", {PacketKind::Float}},
    NamedType{"fixedFMT", {PacketKind::Float}},
    NamedType{"boolean", {PacketKind::Boolean}},
    NamedType{"date", {PacketKind::Date}},
    NamedType{"dateTime", {PacketKind::DateAndTime}},
    NamedType{"time", {PacketKind::Time}},
};

// A time without a date is kept on day zero of client-dataset date-time fields, 30/12/1899.
constexpr local_days kDayZero{year{1899} / December / 30};

// The first day the format carries: the year 0000 is no packet date.
constexpr local_days kFirstDay{year{1} / January / 1};

// "yyyymmdd", a real calendar day of the years 1 to 9999.
local_days readDate(DateTimeTextReader& in) {
    local_days date = in.date(DateTimeTextReader::kNoSeparator);
    if (date < kFirstDay) {
        in.fail();
    }
    return date;
}

// "hh:nn:ss" followed by nothing, milliseconds "mmm" or, as this module writes a time finer
// than a millisecond, microseconds "uuuuuu"; the clock ends the text.
microseconds readClock(DateTimeTextReader& in) {
    microseconds clock = in.hoursAndMinutes();
    in.expect(':');
    clock += in.seconds();
    if (in.left() == 3 || in.left() == 6) {
        clock += in.fraction();
    } else if (!in.atEnd()) {
        in.fail();
    }
    return clock;
}

std::optional<DateTime> parseDateOnly(std::string_view text) {
    DateTimeTextReader in(text);
    DateTime value{readDate(in)};
    return in.result(value);
}

// "yyyymmddThh:nn:ss" with optional fraction.
std::optional<DateTime> parseDateAndTime(std::string_view text) {
    DateTimeTextReader in(text);
    DateTime value{readDate(in)};
    in.expect('T');
    value += readClock(in);
    return in.result(value);
}

std::optional<DateTime> parseTimeOnly(std::string_view text) {
    DateTimeTextReader in(text);
    DateTime value = DateTime{kDayZero} + readClock(in);
    return in.result(value);
}

// Integers as the writer spells them, within the width of the field's type.
std::optional<std::int64_t> parseInteger(const PacketType& type, std::string_view text) {
    auto value = core::parseExactInteger(text);
    if (!value || *value < type.min || *value > type.max) {
        return std::nullopt;
    }
    return value;
}

// "TRUE" or "FALSE" as the writer spells them, in any case.
std::optional<bool> parseBoolean(std::string_view text) {
    if (equalsIgnoringCase(text, "true")) {
        return true;
    }
    if (equalsIgnoringCase(text, "false")) {
        return false;
    }
    return std::nullopt;
}

// Wraps an optional result of a parser into an optional Value.
template <typename T>
std::optional<Value> asValue(std::optional<T> parsed) {
    if (!parsed) {
        return std::nullopt;
    }
    return Value{std::move(*parsed)};
}

// "yyyymmddThh:nn:ssmmm", with microseconds "uuuuuu" instead when the time is finer than a
// millisecond, so that no written value loses precision.
std::optional<std::string> dateTimeText(DateTime t) {
    auto day = floor<days>(t);
    year_month_day date{day};
    int y = static_cast<int>(date.year());
    if (y < 1 || y > 9999) {
        return std::nullopt;
    }
    hh_mm_ss clock{t - day};
    auto micros = static_cast<int>(clock.subseconds().count());
    bool wholeMillis = micros % 1000 == 0;
    std::array<char, 32> text{};
    std::snprintf(
        text.data(), text.size(),
        wholeMillis ? "%04d%02u%02uT%02d:%02d:%02d%03d" : "%04d%02u%02uT%02d:%02d:%02d%06d", y,
        static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
        static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
        static_cast<int>(clock.seconds().count()), wholeMillis ? micros / 1000 : micros);
    return std::string(text.data());
}

std::string floatText(double value) {
    std::array<char, 32> text{};
    auto end = std::to_chars(text.data(), text.data() + text.size(), value).ptr;
    return std::string(text.data(), end);
}

}  // namespace

std::optional<PacketType> packetType(std::string_view fieldType, std::string_view subType) {
    if (fieldType == "bin.hex") {
        // Memos are kept as text; other binary fields (images, blobs) have no dataset type.
        if (subType == "Text" || subType == "WideText") {
            return PacketType{PacketKind::Text};
        }
        return std::nullopt;
    }
    for (const auto& named : kNamedTypes) {
        if (named.name == fieldType) {
            return named.type;
        }
    }
    return std::nullopt;
}

FieldType datasetType(PacketKind kind) {
    switch (kind) {
        case PacketKind::Text:
            return FieldType::Text;
        case PacketKind::Integer:
            return FieldType::Integer;
        case PacketKind::Float:
            return FieldType::Float;
        case PacketKind::Boolean:
            return FieldType::Boolean;
        case PacketKind::Date:
        case PacketKind::DateAndTime:
        case PacketKind::Time:
            return FieldType::DateTime;
    }
    return FieldType::Text;
}

std::optional<Value> parsePacketValue(const PacketType& type, std::string_view text) {
    switch (type.kind) {
        case PacketKind::Text:
            return Value{std::string(text)};
        case PacketKind::Integer:
            return asValue(parseInteger(type, text));
        case PacketKind::Float:
            // As the writer spells numbers, infinities and NaN included.
            return asValue(core::parseExactFloat(text));
        case PacketKind::Boolean:
            return asValue(parseBoolean(text));
        case PacketKind::Date:
            return asValue(parseDateOnly(text));
        case PacketKind::DateAndTime:
            return asValue(parseDateAndTime(text));
        case PacketKind::Time:
            return asValue(parseTimeOnly(text));
    }
    return std::nullopt;
}

std::optional<std::string> packetText(const Value& value) {
    struct Spell {
        std::optional<std::string> operator()(std::monostate) const { return std::nullopt; }
        std::optional<std::string> operator()(const std::string& text) const {
            // XML attributes are C strings to the parser: a NUL would cut the text short.
            if (text.find('\0') != std::string::npos) {
                return std::nullopt;
            }
            return text;
        }
        std::optional<std::string> operator()(std::int64_t number) const {
            return std::to_string(number);
        }
        std::optional<std::string> operator()(double number) const { return floatText(number); }
        std::optional<std::string> operator()(bool flag) const {
            return std::string(flag ? "TRUE" : "FALSE");
        }
        std::optional<std::string> operator()(DateTime t) const { return dateTimeText(t); }
    };
    return std::visit(Spell{}, value);
}

void requireDistinctFieldNames(const DataSet& ds) {
    const auto& fields = ds.fields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (ds.fieldIndex(fields[i].name) != static_cast<int>(i)) {
            throw DataError("field '" + fields[i].name + "' is declared twice");
        }
    }
}

}  // namespace consumidor::db
