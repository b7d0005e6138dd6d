#include "core/Value.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <optional>

namespace consumidor::core {

namespace {

using std::chrono::days;
using std::chrono::hh_mm_ss;
using std::chrono::local_days;
using std::chrono::microseconds;
using std::chrono::year_month_day;

std::string floatText(double d) {
    std::array<char, 32> buffer{};
    auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), d);
    return std::string(buffer.data(), end);
}

struct Civil {
    int year, month, day, hour, minute, second;
    long long micros;
};

Civil civil(DateTime t) {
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
    bool midnight = c.hour == 0 && c.minute == 0 && c.second == 0 && c.micros == 0;
    if (midnight) {
        std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d", c.day, c.month, c.year);
    } else {
        std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d %02d:%02d:%02d", c.day, c.month,
                      c.year, c.hour, c.minute, c.second);
    }
    return buffer;
}

// Reads exactly `width` decimal digits at `pos`, advancing it.
std::optional<int> digits(std::string_view text, std::size_t& pos, std::size_t width) {
    if (pos + width > text.size()) {
        return std::nullopt;
    }
    int value = 0;
    for (std::size_t i = 0; i < width; ++i) {
        char c = text[pos + i];
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    pos += width;
    return value;
}

bool expect(std::string_view text, std::size_t& pos, char c) {
    if (pos < text.size() && text[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}

// Reads "hh:mm[:ss[.f...]]" into a time of day; nullopt on any deviation.
std::optional<microseconds> timeOfDay(std::string_view text, std::size_t& pos) {
    auto hour = digits(text, pos, 2);
    if (!hour || !expect(text, pos, ':')) {
        return std::nullopt;
    }
    auto minute = digits(text, pos, 2);
    if (!minute) {
        return std::nullopt;
    }
    int second = 0;
    long long micros = 0;
    if (expect(text, pos, ':')) {
        auto s = digits(text, pos, 2);
        if (!s) {
            return std::nullopt;
        }
        second = *s;
        if (expect(text, pos, '.')) {
            std::size_t start = pos;
            long long scale = 100000;
            while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && pos - start < 6) {
                micros += (text[pos] - '0') * scale;
                scale /= 10;
                ++pos;
            }
            if (pos == start) {
                return std::nullopt;
            }
        }
    }
    if (*hour > 23 || *minute > 59 || second > 59) {
        return std::nullopt;
    }
    return std::chrono::hours(*hour) + std::chrono::minutes(*minute) +
           std::chrono::seconds(second) + microseconds(micros);
}

std::optional<local_days> calendarDay(std::string_view text, std::size_t& pos) {
    auto y = digits(text, pos, 4);
    if (!y || !expect(text, pos, '-')) {
        return std::nullopt;
    }
    auto m = digits(text, pos, 2);
    if (!m || !expect(text, pos, '-')) {
        return std::nullopt;
    }
    auto d = digits(text, pos, 2);
    if (!d) {
        return std::nullopt;
    }
    year_month_day ymd{std::chrono::year(*y), std::chrono::month(static_cast<unsigned>(*m)),
                       std::chrono::day(static_cast<unsigned>(*d))};
    if (!ymd.ok()) {
        return std::nullopt;
    }
    return local_days{ymd};
}

std::optional<DateTime> tryParseDateTime(std::string_view text) {
    std::size_t pos = 0;
    auto day = calendarDay(text, pos);
    if (!day) {
        return std::nullopt;
    }
    DateTime result{*day};
    if (pos == text.size()) {
        return result;
    }
    if (!expect(text, pos, ' ') && !expect(text, pos, 'T')) {
        return std::nullopt;
    }
    auto time = timeOfDay(text, pos);
    if (!time || pos != text.size()) {
        return std::nullopt;
    }
    return result + *time;
}

}  // namespace

std::string toText(const Value& v) {
    struct Visitor {
        std::string operator()(std::monostate) const { return {}; }
        std::string operator()(const std::string& s) const { return s; }
        std::string operator()(std::int64_t i) const { return std::to_string(i); }
        std::string operator()(double d) const { return floatText(d); }
        std::string operator()(bool b) const { return b ? "True" : "False"; }
        std::string operator()(DateTime t) const { return displayText(t); }
    };
    return std::visit(Visitor{}, v);
}

DateTime parseDateTime(std::string_view text) {
    if (auto t = tryParseDateTime(text)) {
        return *t;
    }
    throw DataError("'" + std::string(text) + "' is not a valid date and time");
}

std::string isoText(DateTime t) {
    Civil c = civil(t);
    char buffer[48];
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
