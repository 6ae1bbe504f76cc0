// Calendar date-times and time spans with 100-nanosecond ticks (proleptic Gregorian calendar,
// years 1 to 9999), as the sky clock, the time panel and the texts of the app need them.
//
// A DateTime carries no zone: whether a value means universal or local time is the caller's
// convention, stated in the caller's names (utcTime, localTime). A difference of two DateTimes is the
// plain difference of their readings.
//
// Leaving the range 0001-01-01 00:00:00 .. 9999-12-31 23:59:59.9999999 throws std::out_of_range and
// leaves the value unchanged (the Add functions return a new value and never modify *this).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class TimeSpan {
public:
    static constexpr std::int64_t kTicksPerMillisecond = 10'000;
    static constexpr std::int64_t kTicksPerSecond = 10'000'000;
    static constexpr std::int64_t kTicksPerMinute = 600'000'000;
    static constexpr std::int64_t kTicksPerHour = 36'000'000'000;
    static constexpr std::int64_t kTicksPerDay = 864'000'000'000;

    constexpr TimeSpan() = default;
    constexpr explicit TimeSpan(std::int64_t ticks) : m_ticks(ticks) {}

    // From fractional amounts, rounded to the nearest whole millisecond, halves away from zero.
    static TimeSpan FromDays(double days);
    static TimeSpan FromHours(double hours);
    static TimeSpan FromMinutes(double minutes);
    static TimeSpan FromSeconds(double seconds);
    static TimeSpan FromMilliseconds(double milliseconds);

    constexpr std::int64_t Ticks() const { return m_ticks; }
    constexpr double TotalDays() const { return static_cast<double>(m_ticks) / kTicksPerDay; }
    constexpr double TotalHours() const { return static_cast<double>(m_ticks) / kTicksPerHour; }
    constexpr double TotalMinutes() const { return static_cast<double>(m_ticks) / kTicksPerMinute; }
    constexpr double TotalSeconds() const { return static_cast<double>(m_ticks) / kTicksPerSecond; }
    constexpr double TotalMilliseconds() const { return static_cast<double>(m_ticks) / kTicksPerMillisecond; }

    constexpr TimeSpan operator+(TimeSpan o) const { return TimeSpan(m_ticks + o.m_ticks); }
    constexpr TimeSpan operator-(TimeSpan o) const { return TimeSpan(m_ticks - o.m_ticks); }
    constexpr TimeSpan operator-() const { return TimeSpan(-m_ticks); }
    constexpr auto operator<=>(const TimeSpan&) const = default;

private:
    std::int64_t m_ticks = 0;
};

class DateTime {
public:
    // 0001-01-01 00:00:00.
    constexpr DateTime() = default;
    // Throws std::out_of_range for an invalid date or time of day.
    DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0);

    // Ticks since 0001-01-01 00:00:00; throws std::out_of_range outside the calendar's range.
    static DateTime FromTicks(std::int64_t ticks);
    static DateTime FromUnixMilliseconds(std::int64_t ms);
    static constexpr std::int64_t kMinTicks = 0;
    static constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999;
    // The Unix epoch 1970-01-01 00:00:00 in ticks.
    static constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;

    static bool IsLeapYear(int year);
    // Days in the month (1..12) of the year; 0 for an invalid month.
    static int DaysInMonth(int year, int month);

    constexpr std::int64_t Ticks() const { return m_ticks; }
    std::int64_t ToUnixMilliseconds() const { return (m_ticks - kUnixEpochTicks) / TimeSpan::kTicksPerMillisecond; }
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const { return static_cast<int>((m_ticks / TimeSpan::kTicksPerHour) % 24); }
    int Minute() const { return static_cast<int>((m_ticks / TimeSpan::kTicksPerMinute) % 60); }
    int Second() const { return static_cast<int>((m_ticks / TimeSpan::kTicksPerSecond) % 60); }
    int Millisecond() const { return static_cast<int>((m_ticks / TimeSpan::kTicksPerMillisecond) % 1000); }
    // 0 = Sunday .. 6 = Saturday.
    int DayOfWeek() const { return static_cast<int>((m_ticks / TimeSpan::kTicksPerDay + 1) % 7); }
    int DayOfYear() const;
    // Midnight of the same day.
    DateTime Date() const { return DateTime(m_ticks - m_ticks % TimeSpan::kTicksPerDay, 0); }
    TimeSpan TimeOfDay() const { return TimeSpan(m_ticks % TimeSpan::kTicksPerDay); }

    // All throw std::out_of_range when the result leaves years 1..9999.
    DateTime Add(TimeSpan span) const;
    DateTime AddTicks(std::int64_t ticks) const;
    // Fractional amounts are rounded to the nearest whole millisecond, halves away from zero.
    DateTime AddDays(double days) const;
    DateTime AddHours(double hours) const;
    DateTime AddMinutes(double minutes) const;
    DateTime AddSeconds(double seconds) const;
    DateTime AddMilliseconds(double milliseconds) const;
    // Calendar steps; the day is clamped to the last day of the resulting month (Jan 31 + 1 month =
    // Feb 28 or 29).
    DateTime AddMonths(int months) const;
    DateTime AddYears(int years) const;

    // Adds, stopping at the calendar's first or last tick instead of throwing: for searches that look
    // some hours ahead, which near the end of year 9999 end at the calendar's end.
    DateTime AddClamped(TimeSpan span) const;

    DateTime operator+(TimeSpan span) const { return Add(span); }
    DateTime operator-(TimeSpan span) const { return Add(-span); }
    TimeSpan operator-(const DateTime& o) const { return TimeSpan(m_ticks - o.m_ticks); }
    constexpr auto operator<=>(const DateTime&) const = default;

    // Custom format with the patterns yyyy, yy, MM, M, dd, d, HH, H, mm, m, ss, s, fff, ff, f; any
    // other character is copied; text in single quotes is copied without the quotes.
    // Format("yyyy-MM-dd HH:mm:ss") = "2024-03-07 09:05:03"; Format("MM-dd HH:mm") = "03-07 09:05".
    std::string Format(std::string_view pattern) const;
    // "2025-03-01T12:00:00Z" (milliseconds added as ".123" only when not zero).
    std::string ToIso8601() const;
    // Reads "YYYY-MM-DDTHH:MM:SS[.fff][Z]" or "YYYY-MM-DD HH:MM:SS" or "YYYY-MM-DD"; nullopt otherwise.
    static std::optional<DateTime> ParseIso8601(std::string_view text);

private:
    constexpr DateTime(std::int64_t ticks, int /*unchecked*/) : m_ticks(ticks) {}
    void ToCivil(int& year, int& month, int& day) const;

    std::int64_t m_ticks = 0;
};

// The integer in decimal, left-padded with zeros to `width` digits (the "D2" / "D4" formats):
// PadInt(7, 2) = "07", PadInt(2024, 4) = "2024", PadInt(-5, 2) = "-05".
std::string PadInt(long long value, int width);

}  // namespace engine
