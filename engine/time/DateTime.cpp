/*
 * Represents a moment as one count of ticks from 0001-01-01 and converts between that count and
 * calendar fields, text and shifted moments. Fields become ticks through DaysFromCivil; ToCivil is
 * its inverse, and the date getters, month steps and formatting rest on it. Both use the same
 * month tables, so they must change together. Fractional amounts are rounded to milliseconds, then
 * pass through AddTicks, which checks the range. Parsing ends in the checking constructor, so both
 * accept the same dates.
 */
#include "engine/time/DateTime.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace engine {
namespace {

// Entry m counts the days before month m + 1, so table[m] - table[m - 1] is the length of month m.
// The closing 365 or 366 serves December and stops the month search in ToCivil.
constexpr int kDaysToMonth365[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
constexpr int kDaysToMonth366[13] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366};
constexpr std::int64_t kDaysPer400Years = 146097;
constexpr std::int64_t kDaysPer100Years = 36524;
constexpr std::int64_t kDaysPer4Years = 1461;

// Days since 0001-01-01, which is day 0. The years before this one give 365 days each plus their
// leap days: for 1970-01-01, 1969 × 365 + 492 - 19 + 4 = 719162, which times kTicksPerDay is
// kUnixEpochTicks. The month must already be valid, since it indexes the table.
std::int64_t DaysFromCivil(int year, int month, int day) {
    const int* table = DateTime::IsLeapYear(year) ? kDaysToMonth366 : kDaysToMonth365;
    std::int64_t y = year - 1;
    return y * 365 + y / 4 - y / 100 + y / 400 + table[month - 1] + day - 1;
}

// Amount × scale milliseconds, rounded to a whole millisecond with halves away from zero.
std::int64_t RoundedMillisecondTicks(double value, double millisecondsPerUnit) {
    double ms = value * millisecondsPerUnit;
    if (!std::isfinite(ms) || std::fabs(ms) > 3.2e17) throw std::out_of_range("DateTime: amount out of range");
    // The cast truncates towards zero, so half is added on the value's own side first: 2.5 becomes
    // 3 and -2.5 becomes -3.
    auto whole = static_cast<std::int64_t>(ms + (ms >= 0 ? 0.5 : -0.5));
    return whole * TimeSpan::kTicksPerMillisecond;
}

void CheckTicks(std::int64_t ticks) {
    if (ticks < DateTime::kMinTicks || ticks > DateTime::kMaxTicks)
        throw std::out_of_range("DateTime: the result lies outside the years 1 to 9999");
}

}  // namespace

TimeSpan TimeSpan::FromDays(double days) { return TimeSpan(RoundedMillisecondTicks(days, 86'400'000.0)); }
TimeSpan TimeSpan::FromHours(double hours) { return TimeSpan(RoundedMillisecondTicks(hours, 3'600'000.0)); }
TimeSpan TimeSpan::FromMinutes(double minutes) { return TimeSpan(RoundedMillisecondTicks(minutes, 60'000.0)); }
TimeSpan TimeSpan::FromSeconds(double seconds) { return TimeSpan(RoundedMillisecondTicks(seconds, 1'000.0)); }
TimeSpan TimeSpan::FromMilliseconds(double milliseconds) {
    return TimeSpan(RoundedMillisecondTicks(milliseconds, 1.0));
}

bool DateTime::IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DateTime::DaysInMonth(int year, int month) {
    if (month < 1 || month > 12) return 0;
    const int* table = IsLeapYear(year) ? kDaysToMonth366 : kDaysToMonth365;
    return table[month] - table[month - 1];
}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond) {
    // These checks must precede DaysFromCivil, which indexes its table by month unchecked.
    // February 29 passes for 2024 but not for 2023.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
        hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
        millisecond > 999)
        throw std::out_of_range("DateTime: invalid date or time of day");
    m_ticks = DaysFromCivil(year, month, day) * TimeSpan::kTicksPerDay + hour * TimeSpan::kTicksPerHour +
              minute * TimeSpan::kTicksPerMinute + second * TimeSpan::kTicksPerSecond +
              millisecond * TimeSpan::kTicksPerMillisecond;
}

DateTime DateTime::FromTicks(std::int64_t ticks) {
    CheckTicks(ticks);
    return DateTime(ticks, 0);
}

DateTime DateTime::FromUnixMilliseconds(std::int64_t ms) {
    return FromTicks(kUnixEpochTicks + ms * TimeSpan::kTicksPerMillisecond);
}

// Peels off whole cycles of 400, 100, 4 and 1 years, leaving n as the day within the year. For
// 2000-12-31, n = 730484 gives y400 = 4, y100 = 3, y4 = 24, y1 = 3 and so the year 1600 + 300 + 96
// + 3 + 1.
void DateTime::ToCivil(int& year, int& month, int& day) const {
    std::int64_t n = m_ticks / TimeSpan::kTicksPerDay;
    std::int64_t y400 = n / kDaysPer400Years;
    n -= y400 * kDaysPer400Years;
    std::int64_t y100 = n / kDaysPer100Years;
    // The last day of a 400-year cycle, n = 146096, divides to 4 because the fourth century is a
    // day longer; it still belongs to century 3.
    if (y100 == 4) y100 = 3;
    n -= y100 * kDaysPer100Years;
    std::int64_t y4 = n / kDaysPer4Years;
    n -= y4 * kDaysPer4Years;
    std::int64_t y1 = n / 365;
    // Likewise the last day of a leap year has n = 1460 here, which would otherwise count as a
    // fifth year.
    if (y1 == 4) y1 = 3;
    n -= y1 * 365;
    year = static_cast<int>(y400 * 400 + y100 * 100 + y4 * 4 + y1 + 1);
    const int* table = IsLeapYear(year) ? kDaysToMonth366 : kDaysToMonth365;
    // table[m] is the first day index of the next month: n = 59 in a leap year passes 31 but not
    // 60, giving February and day 59 - 31 + 1 = 29.
    int m = 1;
    while (n >= table[m]) ++m;
    month = m;
    day = static_cast<int>(n - table[m - 1] + 1);
}

int DateTime::Year() const {
    int y, m, d;
    ToCivil(y, m, d);
    return y;
}

int DateTime::Month() const {
    int y, m, d;
    ToCivil(y, m, d);
    return m;
}

int DateTime::Day() const {
    int y, m, d;
    ToCivil(y, m, d);
    return d;
}

int DateTime::DayOfYear() const {
    int y, m, d;
    ToCivil(y, m, d);
    return (IsLeapYear(y) ? kDaysToMonth366 : kDaysToMonth365)[m - 1] + d;
}

DateTime DateTime::AddTicks(std::int64_t ticks) const {
    // The step is moved to the limit's side: for a large positive step m_ticks + ticks could
    // overflow, while kMaxTicks - ticks cannot.
    if ((ticks > 0 && m_ticks > kMaxTicks - ticks) || (ticks < 0 && m_ticks < kMinTicks - ticks))
        throw std::out_of_range("DateTime: the result lies outside the years 1 to 9999");
    return DateTime(m_ticks + ticks, 0);
}

DateTime DateTime::Add(TimeSpan span) const { return AddTicks(span.Ticks()); }

DateTime DateTime::AddClamped(TimeSpan span) const {
    const std::int64_t ticks = span.Ticks();
    if (ticks > 0 && m_ticks > kMaxTicks - ticks) return DateTime(kMaxTicks, 0);
    if (ticks < 0 && m_ticks < kMinTicks - ticks) return DateTime(kMinTicks, 0);
    return DateTime(m_ticks + ticks, 0);
}

DateTime DateTime::AddDays(double days) const { return Add(TimeSpan::FromDays(days)); }
DateTime DateTime::AddHours(double hours) const { return Add(TimeSpan::FromHours(hours)); }
DateTime DateTime::AddMinutes(double minutes) const { return Add(TimeSpan::FromMinutes(minutes)); }
DateTime DateTime::AddSeconds(double seconds) const { return Add(TimeSpan::FromSeconds(seconds)); }
DateTime DateTime::AddMilliseconds(double ms) const { return Add(TimeSpan::FromMilliseconds(ms)); }

DateTime DateTime::AddMonths(int months) const {
    if (months < -120000 || months > 120000) throw std::out_of_range("DateTime: months out of range");
    int y, m, d;
    ToCivil(y, m, d);
    int index = m - 1 + months;
    // Integer division truncates, so a negative index is shifted by 11 to round down: one month
    // back from January gives index -1, yearShift -1 and month -1 + 12 + 1 = 12.
    int yearShift = index >= 0 ? index / 12 : (index - 11) / 12;
    int newYear = y + yearShift;
    int newMonth = index - yearShift * 12 + 1;
    if (newYear < 1 || newYear > 9999)
        throw std::out_of_range("DateTime: the result lies outside the years 1 to 9999");
    // Clamping loses the original day, so steps don't always reverse: 2023-01-31 plus one month is
    // 02-28, and one month back is 01-28.
    int newDay = std::min(d, DaysInMonth(newYear, newMonth));
    // The time of day is carried over in ticks, keeping the part below a millisecond that the
    // public constructor cannot express.
    return DateTime(DaysFromCivil(newYear, newMonth, newDay) * TimeSpan::kTicksPerDay + m_ticks % TimeSpan::kTicksPerDay,
                    0);
}

DateTime DateTime::AddYears(int years) const {
    if (years < -10000 || years > 10000) throw std::out_of_range("DateTime: years out of range");
    return AddMonths(years * 12);
}

std::string PadInt(long long value, int width) {
    char buf[32];
    if (value < 0) {
        std::snprintf(buf, sizeof buf, "-%0*lld", width, -value);
    } else {
        std::snprintf(buf, sizeof buf, "%0*lld", width, value);
    }
    return buf;
}

std::string DateTime::Format(std::string_view pattern) const {
    int y, mo, d;
    ToCivil(y, mo, d);
    std::string out;
    std::size_t i = 0;
    auto run = [&](char c) {
        std::size_t n = 0;
        while (i + n < pattern.size() && pattern[i + n] == c) ++n;
        return n;
    };
    while (i < pattern.size()) {
        char c = pattern[i];
        std::size_t n = run(c);
        switch (c) {
            case 'y':
                out += n >= 3 ? PadInt(y, static_cast<int>(n)) : PadInt(y % 100, n == 2 ? 2 : 1);
                break;
            case 'M': out += PadInt(mo, n >= 2 ? 2 : 1); break;
            case 'd': out += PadInt(d, n >= 2 ? 2 : 1); break;
            case 'H': out += PadInt(Hour(), n >= 2 ? 2 : 1); break;
            case 'm': out += PadInt(Minute(), n >= 2 ? 2 : 1); break;
            case 's': out += PadInt(Second(), n >= 2 ? 2 : 1); break;
            case 'f': {
                // A second has seven decimal digits of ticks, so longer runs add nothing. Shorter
                // ones truncate: 1'239'999 ticks as fff give 123, not 124.
                std::size_t digits = std::min<std::size_t>(n, 7);
                std::int64_t fraction = m_ticks % TimeSpan::kTicksPerSecond;
                for (std::size_t k = digits; k < 7; ++k) fraction /= 10;
                out += PadInt(fraction, static_cast<int>(digits));
                break;
            }
            case '\'': {
                std::size_t end = pattern.find('\'', i + 1);
                // An unclosed quote takes the rest of the pattern as literal text. The index is
                // then set directly, as n counts only adjacent quotes.
                if (end == std::string_view::npos) end = pattern.size();
                out.append(pattern.substr(i + 1, end - i - 1));
                i = end + 1;
                continue;
            }
            default: out.append(n, c); break;
        }
        i += n;
    }
    return out;
}

// Ticks below a millisecond are dropped. The Z is added without any conversion, so the value must
// already be universal time.
std::string DateTime::ToIso8601() const {
    std::string text = Format("yyyy-MM-dd'T'HH:mm:ss");
    // Appended piecewise: GCC 12 warns falsely (-Wrestrict) about operator+ on temporaries here.
    if (Millisecond() != 0) {
        text += '.';
        text += PadInt(Millisecond(), 3);
    }
    text += 'Z';
    return text;
}

std::optional<DateTime> DateTime::ParseIso8601(std::string_view t) {
    auto digits = [&](std::size_t pos, std::size_t count, int& value) {
        if (pos + count > t.size()) return false;
        value = 0;
        for (std::size_t k = 0; k < count; ++k) {
            char c = t[pos + k];
            if (c < '0' || c > '9') return false;
            value = value * 10 + (c - '0');
        }
        return true;
    };
    int y, mo, d, h = 0, mi = 0, s = 0, ms = 0;
    if (!digits(0, 4, y) || t.size() < 10 || t[4] != '-' || !digits(5, 2, mo) || t[7] != '-' || !digits(8, 2, d))
        return std::nullopt;
    std::size_t pos = 10;
    if (pos < t.size()) {
        if ((t[pos] != 'T' && t[pos] != ' ') || !digits(pos + 1, 2, h) || pos + 3 >= t.size() || t[pos + 3] != ':' ||
            !digits(pos + 4, 2, mi) || pos + 6 >= t.size() || t[pos + 6] != ':' || !digits(pos + 7, 2, s))
            return std::nullopt;
        pos += 9;
        if (pos < t.size() && t[pos] == '.') {
            std::size_t start = ++pos;
            // ".5" adds 5 × 100 = 500 ms. The scale reaches 0 after three digits, so later ones
            // are read but ignored: ".1239" gives 123.
            int scale = 100;
            while (pos < t.size() && t[pos] >= '0' && t[pos] <= '9') {
                ms += (t[pos] - '0') * scale;
                scale /= 10;
                ++pos;
            }
            if (pos == start) return std::nullopt;
        }
        if (pos < t.size() && t[pos] == 'Z') ++pos;
        // Trailing text fails the parse, including an offset such as +08:00.
        if (pos != t.size()) return std::nullopt;
    }
    // Field ranges are left to the constructor; its exception becomes nullopt, as for 2023-02-29.
    try {
        return DateTime(y, mo, d, h, mi, s, ms);
    } catch (const std::out_of_range&) {
        return std::nullopt;
    }
}

}  // namespace engine
