// Calendar arithmetic, rounding and formats of engine/time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

#include "engine/time/DateTime.h"
#include "engine/time/TimeZone.h"

using namespace engine;

// Checks the date type against known values: fields to ticks and back, fractional steps, month and
// year steps, the ends of the range, text in both directions and zone offsets. Plain Add methods
// throw std::out_of_range when the result leaves the range, while AddClamped stops at its end.
// ParseIso8601 answers bad text with an empty result. The zone test changes the TZ variable of the
// whole process and puts it back as its last step.
TEST(DateTime, CivilFieldsRoundTripAcrossTheRange) {
    // Picked around the leap rule and the range ends: 2000 and 1600 are leap years, 1900 is not,
    // and the years 1 and 9999 are the outermost allowed.
    const int dates[][3] = {{1, 1, 1}, {2000, 2, 29}, {1900, 3, 1}, {2024, 12, 31}, {9999, 12, 31}, {1600, 1, 1}};
    for (const auto& d : dates) {
        DateTime t(d[0], d[1], d[2], 13, 14, 15, 16);
        EXPECT_EQ(t.Year(), d[0]);
        EXPECT_EQ(t.Month(), d[1]);
        EXPECT_EQ(t.Day(), d[2]);
        EXPECT_EQ(t.Hour(), 13);
        EXPECT_EQ(t.Minute(), 14);
        EXPECT_EQ(t.Second(), 15);
        EXPECT_EQ(t.Millisecond(), 16);
    }
    EXPECT_EQ(DateTime(1970, 1, 1).Ticks(), DateTime::kUnixEpochTicks);
    EXPECT_EQ(DateTime(2000, 1, 1).DayOfWeek(), 6);  // a Saturday
}

TEST(DateTime, FractionalAmountsRoundToTheMillisecondHalvesAwayFromZero) {
    DateTime t(2024, 1, 1);
    // A sixtieth of a second is 16.67 ms and becomes 17. Below, 0.0005 s is half a millisecond and
    // goes to 1 or -1, while 0.0004 s drops to 0.
    EXPECT_EQ((t.AddSeconds(1.0 / 60.0) - t).Ticks(), 17 * TimeSpan::kTicksPerMillisecond);
    EXPECT_EQ((t.AddSeconds(0.0005) - t).Ticks(), 1 * TimeSpan::kTicksPerMillisecond);
    EXPECT_EQ((t.AddSeconds(-0.0005) - t).Ticks(), -1 * TimeSpan::kTicksPerMillisecond);
    EXPECT_EQ((t.AddSeconds(0.0004) - t).Ticks(), 0);
    EXPECT_EQ((t.AddHours(1.5) - t).TotalMinutes(), 90.0);
}

TEST(DateTime, MonthsAndYearsClampTheDay) {
    EXPECT_EQ(DateTime(2024, 1, 31).AddMonths(1), DateTime(2024, 2, 29));
    EXPECT_EQ(DateTime(2023, 1, 31).AddMonths(1), DateTime(2023, 2, 28));
    EXPECT_EQ(DateTime(2024, 2, 29).AddYears(1), DateTime(2025, 2, 28));
    // Months carry across years and keep the time of day: March minus 3 is December of the year
    // before, and December plus 13 is January two years on.
    EXPECT_EQ(DateTime(2024, 3, 15, 6).AddMonths(-3), DateTime(2023, 12, 15, 6));
    EXPECT_EQ(DateTime(2024, 12, 31).AddMonths(13), DateTime(2026, 1, 31));
}

// Searches that look a day ahead used to throw on the calendar's last day (quorvia-sky aborted on
// 9999-12-31, the app stayed at start-up): they step with AddClamped and stop at the end.
TEST(DateTime, AddClampedStopsAtTheCalendarsEnds) {
    const DateTime last = DateTime::FromTicks(DateTime::kMaxTicks);
    const DateTime first = DateTime::FromTicks(DateTime::kMinTicks);
    // The stop is the last tick of the range, later than the midnight it started from, and not the
    // unchanged start value.
    EXPECT_EQ(DateTime(9999, 12, 31).AddClamped(TimeSpan(TimeSpan::kTicksPerDay)), last);
    EXPECT_EQ(last.AddClamped(TimeSpan(1)), last);
    EXPECT_EQ(DateTime(1, 1, 1, 0, 0, 30).AddClamped(TimeSpan(-TimeSpan::kTicksPerHour)), first);
    EXPECT_EQ(DateTime(2024, 1, 1).AddClamped(TimeSpan(TimeSpan::kTicksPerHour)), DateTime(2024, 1, 1, 1));
}

TEST(DateTime, LeavingYearsOneTo9999Throws) {
    EXPECT_THROW(DateTime(9999, 12, 31).AddDays(1), std::out_of_range);
    EXPECT_THROW(DateTime(1, 1, 1).AddSeconds(-1), std::out_of_range);
    EXPECT_THROW(DateTime(9999, 6, 1).AddYears(1), std::out_of_range);
    // Six months before June of year 1 would be December of year 0.
    EXPECT_THROW(DateTime(1, 6, 1).AddMonths(-6), std::out_of_range);
    EXPECT_THROW(DateTime(2023, 2, 29), std::out_of_range);
    EXPECT_THROW(DateTime::FromTicks(-1), std::out_of_range);
}

TEST(DateTime, Formats) {
    // Most fields are too short for their width, so the formats must show their zero padding, as
    // in 45 ms giving 045.
    DateTime t(2024, 3, 7, 9, 5, 3, 45);
    EXPECT_EQ(t.Format("yyyy-MM-dd HH:mm:ss"), "2024-03-07 09:05:03");
    EXPECT_EQ(t.Format("MM-dd HH:mm"), "03-07 09:05");
    EXPECT_EQ(t.Format("HH:mm"), "09:05");
    EXPECT_EQ(t.Format("yyyy/MM/dd"), "2024/03/07");
    EXPECT_EQ(t.Format("HH:mm:ss.fff"), "09:05:03.045");
    EXPECT_EQ(PadInt(7, 2), "07");
    EXPECT_EQ(PadInt(2024, 4), "2024");
    // The width is a minimum; longer numbers are not cut.
    EXPECT_EQ(PadInt(12345, 2), "12345");
    EXPECT_EQ(t.ToIso8601(), "2024-03-07T09:05:03.045Z");
}

TEST(DateTime, ParsesIso8601) {
    EXPECT_EQ(DateTime::ParseIso8601("2025-03-01T12:00:00Z"), DateTime(2025, 3, 1, 12));
    // A space may replace the T and the Z may be left out. The fraction is part of a second, so
    // .25 means 250 ms and not 25.
    EXPECT_EQ(DateTime::ParseIso8601("2025-03-01 12:00:00.25"), DateTime(2025, 3, 1, 12, 0, 0, 250));
    EXPECT_EQ(DateTime::ParseIso8601("2025-03-01"), DateTime(2025, 3, 1));
    EXPECT_FALSE(DateTime::ParseIso8601("2025-02-30T00:00:00Z"));
    EXPECT_FALSE(DateTime::ParseIso8601("yesterday"));
    // The time may be missing as a whole, which gives midnight, but once it is present its seconds
    // are required.
    EXPECT_FALSE(DateTime::ParseIso8601("2025-03-01T12:00"));
}

TEST(TimeZone, OffsetFollowsTzIncludingDaylightSaving) {
    const char* old = std::getenv("TZ");
    // setenv can invalidate the text getenv returned, so it is copied first. Later old is only
    // tested for null, to choose between restoring and unsetting TZ.
    std::string saved = old ? old : "";
    setenv("TZ", "Asia/Shanghai", 1);
    EXPECT_EQ(TimeZone::UtcOffsetAt(DateTime(2024, 7, 1)).TotalHours(), 8.0);
    setenv("TZ", "America/New_York", 1);
    EXPECT_EQ(TimeZone::UtcOffsetAt(DateTime(2024, 1, 15)).TotalHours(), -5.0);
    EXPECT_EQ(TimeZone::UtcOffsetAt(DateTime(2024, 7, 15)).TotalHours(), -4.0);
    // The offset is subtracted: 08:00 at -4 hours is 12:00 UTC.
    EXPECT_EQ(TimeZone::ToUtc(DateTime(2024, 7, 15, 8)), DateTime(2024, 7, 15, 12));
    if (old) setenv("TZ", saved.c_str(), 1); else unsetenv("TZ");
}
