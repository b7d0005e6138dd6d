#include "db/datapacket/PacketTypes.h"

#include <array>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <variant>

namespace consumidor::db {
namespace {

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

// A time without a date is kept on the platform's day zero, as its date-time fields read.
constexpr local_days kDayZero{year{1899} / December / 30};

// The number spelt by the text when it is digits only.
std::optional<int> digitsValue(std::string_view text) {
    if (text.empty()) {
        return std::nullopt;
    }
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

// "yyyymmdd", a real calendar day of the years 1 to 9999.
std::optional<local_days> parseDate(std::string_view text) {
    if (text.size() != 8) {
        return std::nullopt;
    }
    auto y = digitsValue(text.substr(0, 4));
    auto m = digitsValue(text.substr(4, 2));
    auto d = digitsValue(text.substr(6, 2));
    if (!y || !m || !d || *y == 0) {
        return std::nullopt;
    }
    year_month_day date{year{*y}, month{static_cast<unsigned>(*m)}, day{static_cast<unsigned>(*d)}};
    if (!date.ok()) {
        return std::nullopt;
    }
    return local_days{date};
}

// "hh:nn:ss" followed by nothing, milliseconds "mmm" or, as this module writes a time finer
// than a millisecond, microseconds "uuuuuu".
std::optional<microseconds> parseClock(std::string_view text) {
    if (text.size() != 8 && text.size() != 11 && text.size() != 14) {
        return std::nullopt;
    }
    if (text[2] != ':' || text[5] != ':') {
        return std::nullopt;
    }
    auto h = digitsValue(text.substr(0, 2));
    auto n = digitsValue(text.substr(3, 2));
    auto s = digitsValue(text.substr(6, 2));
    if (!h || !n || !s || *h > 23 || *n > 59 || *s > 59) {
        return std::nullopt;
    }
    microseconds clock = hours{*h} + minutes{*n} + seconds{*s};
    std::string_view fraction = text.substr(8);
    if (fraction.empty()) {
        return clock;
    }
    auto f = digitsValue(fraction);
    if (!f) {
        return std::nullopt;
    }
    return clock + (fraction.size() == 3 ? microseconds{milliseconds{*f}} : microseconds{*f});
}

// "yyyymmddThh:nn:ss" with optional fraction.
std::optional<DateTime> parseDateAndTime(std::string_view text) {
    if (text.size() < 9 || text[8] != 'T') {
        return std::nullopt;
    }
    auto date = parseDate(text.substr(0, 8));
    auto clock = parseClock(text.substr(9));
    if (!date || !clock) {
        return std::nullopt;
    }
    return DateTime{*date} + *clock;
}

std::optional<DateTime> parseDateOnly(std::string_view text) {
    auto date = parseDate(text);
    if (!date) {
        return std::nullopt;
    }
    return DateTime{*date};
}

std::optional<DateTime> parseTimeOnly(std::string_view text) {
    auto clock = parseClock(text);
    if (!clock) {
        return std::nullopt;
    }
    return DateTime{kDayZero} + *clock;
}

std::optional<std::int64_t> parseInteger(const PacketType& type, std::string_view text) {
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    if (value < type.min || value > type.max) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> parseFloat(std::string_view text) {
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

bool equalsCaseBlind(std::string_view text, std::string_view lowerWord) {
    if (text.size() != lowerWord.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != lowerWord[i]) {
            return false;
        }
    }
    return true;
}

std::optional<bool> parseBoolean(std::string_view text) {
    if (equalsCaseBlind(text, "true")) {
        return true;
    }
    if (equalsCaseBlind(text, "false")) {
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
            return asValue(parseFloat(text));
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
