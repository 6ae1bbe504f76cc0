// The time panel's handlers on its real layout, in-process: the speed bar's rounding, pause and
// play, return, the calendar steps and their range. The frame-by-frame behaviour in the running app
// is checked by tests/integration/TimePanelTest.cpp.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "astro/TimeManager.h"
#include "core/Global.h"
#include "engine/app/Engine.h"
#include "engine/app/Platform.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widgets.h"
#include "panels/DlgTimePanel/DlgTimePanel.h"
#include "tests/support/FixedPlatform.h"

using engine::DateTime;

namespace {


// One engine and one loaded panel for the whole suite (the panel is a process-wide singleton); each
// case starts from the panel's initial state.
class DlgTimePanelTest : public ::testing::Test {
protected:
    // Creation runs from the bottom up: the engine is built on the platform and the UI system on
    // the engine. The clock is set before the panel is first shown, so the panel never reads the
    // machine's own time.
    static void SetUpTestSuite() {
        s_platform = std::make_unique<testsupport::FixedPlatform>(engine::RuntimePlatform::Android);
        s_engine = std::make_unique<engine::Engine>(*s_platform);
        s_ui = std::make_unique<engine::UiSystem>(*s_engine);
        // Both functions return s_now, so a test moves time just by assigning to it.
        Global::SetClock([] { return s_now; }, [] { return s_now; });
        DlgTimePanel::singleton().SetVisible(true);
        // Read before any handler runs. SetUp's ClickReturnButton puts the bar at 0.5, which
        // stands for speed 0, so a later reading could no longer show the layout's own starting
        // value.
        if (auto* bar = DlgTimePanel::singleton().m_RectImage_Scrollbar_Scrollbar) s_initialBar = bar->Value();
        // Added once for the whole suite and kept between cases. The lambda needs no capture
        // because s_heard is static; SetUp empties the list.
        DlgTimePanel::singleton().TimeUpdate.Add([](const DateTime& t) { s_heard.push_back(t); });
    }
    // The clock functions go first, then the objects in reverse order of creation, so that each
    // one is destroyed while what it was built on still exists.
    static void TearDownTestSuite() {
        Global::ResetClock();
        s_ui.reset();
        s_engine.reset();
        s_platform.reset();
    }
    // Resets the shared panel through its own handlers: return leaves panel time, play ends a
    // pause left by the case before. s_now is set first because the handlers and the frame may
    // read the clock.
    void SetUp() override {
        engine::Log::ClearBuffer();
        s_now = DateTime(2024, 6, 15, 12, 0, 0);
        DlgTimePanel& p = Panel();
        p.ClickReturnButton();
        p.ClickPlay();
        p.ClickCloseButton();
        // A later frame than the return's, so that the bar's middle pauses again.
        s_engine->RunFrame();
        // A fatal failure in SetUp makes gtest skip the test body, so the cases can use the bar
        // without checking the pointer again.
        ASSERT_NE(p.m_RectImage_Scrollbar_Scrollbar, nullptr) << "the layout lost its speed bar";
        // Cleared last, so that nothing published by the handlers or the frame above counts in a
        // test.
        s_heard.clear();
    }
    static DlgTimePanel& Panel() { return DlgTimePanel::singleton(); }
    static std::string Tips() { return Panel().m_RectImage_TipsText_Text->GetText(); }
    // Reads the panel clock where TimeManager keeps it, not the panel's curTime. Tests can thus
    // check the result of a handler at once, without calling Update first.
    static DateTime PanelTime() { return TimeManager::singleton().data.offsetTime; }

    inline static DateTime s_now;
    inline static std::vector<DateTime> s_heard;
    // Stays at -1, outside the bar's range of 0 to 1, if the layout has no bar.
    inline static float s_initialBar = -1;
    inline static std::unique_ptr<testsupport::FixedPlatform> s_platform;
    inline static std::unique_ptr<engine::Engine> s_engine;
    inline static std::unique_ptr<engine::UiSystem> s_ui;
};

TEST_F(DlgTimePanelTest, InitFindsEveryWidgetOfTheLayout) {
    const DlgTimePanel& p = Panel();
    // Pointers to different widget types share one array as const void*, which is enough for a
    // null check.
    const void* widgets[] = {
        p.m_DefaultTime, p.m_DefaultTime_TimeText_Text, p.m_DefaultTime_TimeText_Button, p.m_RectImage,
        p.m_RectImage_Image, p.m_RectImage_DateText_Text, p.m_RectImage_TimeText_Text, p.m_RectImage_YearUp_Button,
        p.m_RectImage_YearDown_Button, p.m_RectImage_monthUp_Button, p.m_RectImage_monthDown_Button,
        p.m_RectImage_DayUp_Button, p.m_RectImage_DayDown_Button, p.m_RectImage_HourUp_Button,
        p.m_RectImage_HourDown_Button, p.m_RectImage_MinuteUp_Button, p.m_RectImage_MinuteDown_Button,
        p.m_RectImage_SecondUp_Button, p.m_RectImage_SecondDown_Button, p.m_RectImage_Scrollbar_Scrollbar,
        p.m_RectImage_Scrollbar_SlidingArea, p.m_RectImage_Scrollbar_SlidingArea_Handle_Image,
        p.m_RectImage_Scrollbar_BG_Image, p.m_RectImage_TipsText_Text, p.m_RectImage_PlayButton_Button,
        p.m_RectImage_PauseButton_Button, p.m_RectImage_ReturnButton_Button, p.m_RectImage_CloseButton_Button,
    };
    // The number in a failure counts from 0 in the order of the list above: "widget 3" is
    // m_RectImage.
    for (std::size_t i = 0; i < std::size(widgets); ++i) EXPECT_NE(widgets[i], nullptr) << "widget " << i;
    // The bar as laid out stands for the panel's own starting speed of 1.
    EXPECT_EQ(DlgTimePanel::SpeedOfBarValue(s_initialBar), 1);
}

TEST_F(DlgTimePanelTest, BarValuesMapToSpeedsRoundedToNearestWithTiesToEven) {
    struct Case {
        float value;
        int speed;
    } cases[] = {{0.0f, -10000}, {1.0f, 10000}, {0.5f, 0}, {0.75f, 5000}, {0.25f, -5000}, {0.50005f, 1}};
    for (const Case& c : cases) EXPECT_EQ(DlgTimePanel::SpeedOfBarValue(c.value), c.speed) << c.value;
    // Bar values whose single-precision product is exactly n + 0.5 (0.515625 = 33/64 gives 312.5)
    // go to the even neighbour, where rounding half away from zero would give 313.
    const Case ties[] = {{0.515625f, 312}, {0.546875f, 938}, {0.484375f, -312}, {0.578125f, 1562}};
    // The ties go both ways: 0.546875 gives 937.5 and rises to 938, while 0.578125 gives 1562.5
    // and falls to 1562. Neither always rounding up nor always cutting off would pass all four.
    for (const Case& c : ties) EXPECT_EQ(DlgTimePanel::SpeedOfBarValue(c.value), c.speed) << c.value;
}

TEST_F(DlgTimePanelTest, MovingTheBarEntersPanelTimeAndTheMiddlePauses) {
    DlgTimePanel& p = Panel();
    // The handler is called directly with the value a moved bar would report; the bar widget
    // itself is not touched.
    p.OnValueChange(1.0f);
    EXPECT_TRUE(p.StateOffsetTime);
    EXPECT_EQ(PanelTime(), s_now);  // the panel clock starts at device local time
    EXPECT_EQ(p.TimeSpeed, 10000);
    EXPECT_FALSE(p.Pause);
    EXPECT_EQ(Tips(), "速度 x10000");
    p.OnValueChange(0.0f);
    EXPECT_EQ(Tips(), "速度 x-10000");
    // The middle means speed 0, which the panel treats as a pause. This holds only because SetUp
    // ran a frame after its return; in the same frame as a return the middle does not pause.
    p.OnValueChange(0.5f);
    EXPECT_TRUE(p.Pause);
    EXPECT_EQ(p.TimeSpeed, 0);
    EXPECT_EQ(Tips(), "暂停");
    // Just one of the two buttons is active at a time, the one whose action is possible now: play
    // while paused, pause while running.
    EXPECT_TRUE(p.m_RectImage_PlayButton_Button->GetNode()->ActiveSelf());
    EXPECT_FALSE(p.m_RectImage_PauseButton_Button->GetNode()->ActiveSelf());
    // Play from the middle runs at speed 1; the bar stays where it is.
    p.ClickPlay();
    EXPECT_FALSE(p.Pause);
    EXPECT_EQ(p.TimeSpeed, 1);
    EXPECT_EQ(Tips(), "速度 x1");
    EXPECT_FALSE(p.m_RectImage_PlayButton_Button->GetNode()->ActiveSelf());
    EXPECT_TRUE(p.m_RectImage_PauseButton_Button->GetNode()->ActiveSelf());
}

TEST_F(DlgTimePanelTest, ReturnGoesBackToLiveTimeAndPlaysAlthoughTheBarReachesTheMiddle) {
    DlgTimePanel& p = Panel();
    // 0.8 stands for a speed of about 6000, so the speed of 1 checked below can only come from the
    // return.
    p.OnValueChange(0.8f);
    ASSERT_TRUE(p.StateOffsetTime);
    // The return moves the bar to 0.5, the value that otherwise pauses. No frame runs between this
    // call and the checks, so they see the state the handler itself leaves.
    p.ClickReturnButton();
    EXPECT_FLOAT_EQ(p.m_RectImage_Scrollbar_Scrollbar->Value(), 0.5f);
    EXPECT_FALSE(p.StateOffsetTime);
    EXPECT_FALSE(p.Pause);
    EXPECT_EQ(p.TimeSpeed, 1);
    EXPECT_EQ(Tips(), "实时速度");
    // The shown time is the live one again.
    s_now = DateTime(2024, 6, 15, 12, 0, 5);
    // Five seconds after the time set in SetUp, so a panel that had kept the moment of the return
    // would fail here.
    p.Update();
    EXPECT_EQ(p.curTime, s_now);
}

// One row for a step button. The handler is a member function pointer, so a single loop can drive
// all twelve buttons.
struct StepCase {
    const char* label;
    DateTime from;
    void (DlgTimePanel::*handler)();
    DateTime to;
};

// "Up" goes to an earlier time and "Down" to a later one. A day the target month lacks becomes
// that month's last day: 31 March less a month is 29 February 2024. Smaller steps carry over:
// 23:30 plus an hour is 00:30 on the next day.
TEST_F(DlgTimePanelTest, StepButtonsMoveUpBackAndDownForwardKeepingTheDayOfTheMonth) {
    const StepCase cases[] = {
        {"YearUp", DateTime(2024, 6, 15, 9, 5, 3), &DlgTimePanel::ClickYearUp, DateTime(2023, 6, 15, 9, 5, 3)},
        {"YearDown leap day", DateTime(2024, 2, 29), &DlgTimePanel::ClickYearDown, DateTime(2025, 2, 28)},
        {"monthUp end of March", DateTime(2024, 3, 31), &DlgTimePanel::ClickmonthUp, DateTime(2024, 2, 29)},
        {"monthDown", DateTime(2024, 12, 15), &DlgTimePanel::ClickmonthDown, DateTime(2025, 1, 15)},
        {"DayUp", DateTime(2024, 3, 1), &DlgTimePanel::ClickDayUp, DateTime(2024, 2, 29)},
        {"DayDown new year", DateTime(2024, 12, 31, 23, 0, 0), &DlgTimePanel::ClickDayDown, DateTime(2025, 1, 1, 23, 0, 0)},
        {"HourUp", DateTime(2024, 1, 1, 0, 30), &DlgTimePanel::ClickHourUp, DateTime(2023, 12, 31, 23, 30)},
        {"HourDown", DateTime(2024, 1, 1, 23, 30), &DlgTimePanel::ClickHourDown, DateTime(2024, 1, 2, 0, 30)},
        {"MinuteUp", DateTime(2024, 1, 1, 10, 0), &DlgTimePanel::ClickMinuteUp, DateTime(2024, 1, 1, 9, 59)},
        {"MinuteDown", DateTime(2024, 1, 1, 10, 59), &DlgTimePanel::ClickMinuteDown, DateTime(2024, 1, 1, 11, 0)},
        {"SecondUp", DateTime(2024, 1, 1, 10, 0, 0), &DlgTimePanel::ClickSecondUp, DateTime(2024, 1, 1, 9, 59, 59)},
        {"SecondDown", DateTime(2024, 1, 1, 10, 0, 59), &DlgTimePanel::ClickSecondDown, DateTime(2024, 1, 1, 10, 1, 0)},
    };
    DlgTimePanel& p = Panel();
    p.ClickDefaultTime();
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Leaves the panel time of the row before. The handler then starts a new panel clock at
        // s_now; without the return it would step on from the previous result and ignore c.from.
        p.ClickReturnButton();
        s_now = c.from;
        (p.*c.handler)();
        EXPECT_TRUE(p.StateOffsetTime);
        EXPECT_EQ(PanelTime(), c.to);
        // Compared without an Update in between, so the handler itself must refresh both texts.
        // The expected strings come from TimeManager's own formatting: the test checks which time
        // is shown, not how it is written.
        EXPECT_EQ(p.m_RectImage_DateText_Text->GetText(), TimeManager::FormatDate(c.to.Year(), c.to.Month(), c.to.Day()));
        EXPECT_EQ(p.m_RectImage_TimeText_Text->GetText(),
                  TimeManager::FormatClock(c.to.Hour(), c.to.Minute(), c.to.Second()));
    }
}

// The rows stand at both ends of the calendar, years 1 and 9999, with steps that would cross them.
// 15 January of year 1 less a month fails although the day itself is well inside the month.
TEST_F(DlgTimePanelTest, AStepBeyondTheCalendarIsLoggedAndLeavesTheTime) {
    DlgTimePanel& p = Panel();
    const struct {
        DateTime at;
        void (DlgTimePanel::*handler)();
    } cases[] = {{DateTime(9999, 12, 31, 12, 0, 0), &DlgTimePanel::ClickYearDown},
                 {DateTime(9999, 12, 31, 12, 0, 0), &DlgTimePanel::ClickDayDown},
                 {DateTime(1, 1, 1, 0, 0, 0), &DlgTimePanel::ClickSecondUp},
                 {DateTime(1, 1, 15), &DlgTimePanel::ClickmonthUp}};
    for (const auto& c : cases) {
        // Without this the message logged for one row would satisfy the check of the next.
        engine::Log::ClearBuffer();
        p.ClickReturnButton();
        s_now = c.at;
        (p.*c.handler)();
        // The refused step still enters panel time: the panel clock has started at c.at and simply
        // was not moved.
        EXPECT_EQ(PanelTime(), c.at);
        EXPECT_TRUE(engine::Log::Contains("the step leaves the calendar")) << c.at.ToIso8601();
    }
}

TEST_F(DlgTimePanelTest, UpdatePublishesTheShownTimeAlsoWhenPausedOrHidden) {
    DlgTimePanel& p = Panel();
    p.ClickHourDown();  // panel time: 13:00
    p.ClickPause();
    p.Update();
    p.SetVisible(false);
    // Half an hour later on the live clock: a panel that fell back to live time while hidden would
    // publish 12:30 instead of 13:00.
    s_now = DateTime(2024, 6, 15, 12, 30, 0);  // the live clock moves on; the panel clock does not
    p.Update();
    p.SetVisible(true);
    // Two direct calls of Update give two entries. No frame runs in this test, and the handlers
    // and SetVisible must publish nothing themselves.
    ASSERT_EQ(s_heard.size(), 2u);
    EXPECT_EQ(s_heard[0], DateTime(2024, 6, 15, 13, 0, 0));
    EXPECT_EQ(s_heard[1], DateTime(2024, 6, 15, 13, 0, 0));
    EXPECT_EQ(p.curTime, DateTime(2024, 6, 15, 13, 0, 0));
}

}  // namespace
