// TimeManager: the live clock texts and the panel clock that the time panel starts, runs and sets.
#include <gtest/gtest.h>

#include <stdexcept>

#include "astro/TimeManager.h"
#include "core/Global.h"
#include "engine/time/DateTime.h"

using engine::DateTime;

namespace {

class TimeManagerTest : public ::testing::Test {
protected:
    // The lambdas read the members through the fixture, so a test moves the clock just by
    // assigning to m_local or m_utc.
    void SetUp() override {
        Global::SetClock([this] { return m_utc; }, [this] { return m_local; });
    }
    // The installed lambdas hold a pointer to this fixture, which is destroyed after its test, so
    // they must be dropped here.
    void TearDown() override { Global::ResetClock(); }

    // The two clocks differ by eight hours, so a text built from universal time would show 01
    // instead of 09.
    DateTime m_utc = DateTime(2024, 3, 7, 1, 5, 3);
    DateTime m_local = DateTime(2024, 3, 7, 9, 5, 3);
};

TEST_F(TimeManagerTest, LiveTextsShowTheDeviceLocalTimeZeroPadded) {
    TimeManager& tm = TimeManager::singleton();
    EXPECT_EQ(tm.GetNowTime(), "09:05:03");
    EXPECT_EQ(tm.GetNowDate(), "2024/03/07");
    EXPECT_EQ(tm.data.nowTime, m_local);
    EXPECT_EQ(tm.data.year, 2024);
    EXPECT_EQ(tm.data.month, 3);
    EXPECT_EQ(tm.data.day, 7);
    EXPECT_EQ(tm.data.hour, 9);
    EXPECT_EQ(tm.data.minute, 5);
    EXPECT_EQ(tm.data.second, 3);
    // Each call reads the clock again.
    m_local = DateTime(987, 12, 31, 23, 59, 59);
    EXPECT_EQ(tm.GetNowTime(), "23:59:59");
    EXPECT_EQ(tm.GetNowDate(), "0987/12/31");
}

TEST_F(TimeManagerTest, PanelClockStartsAtLocalTimeAndAdvancesByRoundedMilliseconds) {
    TimeManager& tm = TimeManager::singleton();
    // The singleton outlives each test, so the panel clock is set before it is read.
    tm.SetOffsetTimeStart();
    EXPECT_EQ(tm.GetOffsetData(), m_local);
    // A frame of 1/60 s at speed 1 adds 17 ms (16.67 rounded to the millisecond).
    tm.SetOffsetTimeAdd(1.0f / 60.0f);
    EXPECT_EQ(tm.GetOffsetData(), m_local.AddMilliseconds(17));
    // -166.667 s rounds to -166667 ms; with the earlier 17 ms the clock stands 166.650 s before
    // 09:05:03, at 09:02:16.350, and the text drops the fraction.
    tm.SetOffsetTimeAdd(-10000.0f / 60.0f);
    EXPECT_EQ(tm.GetOffsetData(), m_local.AddMilliseconds(17 - 166667));
    EXPECT_EQ(tm.GetOffsetTime(), "09:02:16");
    EXPECT_EQ(tm.GetOffsetDate(), "2024/03/07");
}

TEST_F(TimeManagerTest, PanelClockBeyondTheCalendarThrowsAndKeepsItsValue) {
    TimeManager& tm = TimeManager::singleton();
    const DateTime last(9999, 12, 31, 23, 59, 59);
    tm.SetOffsetData(last);
    // Two seconds past this instant falls in year 10000.
    EXPECT_THROW(tm.SetOffsetTimeAdd(2.0f), std::out_of_range);
    EXPECT_EQ(tm.GetOffsetData(), last);
    EXPECT_EQ(tm.GetOffsetDate(), "9999/12/31");
}

}  // namespace
