// The time panel in the running app, driven by taps and drags: views, steps, the speed bar, return,
// the panel clock's frame steps, and the sky clock following the panel in the same frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "AppRun.h"

namespace {

using apprun::AppRun;
using apprun::json;

constexpr const char* kPanel = "UIRoot/DlgTimePanel/";
constexpr double kPi = 3.14159265358979323846;

// The screen centres of the panel's widgets on a 1080 x 1920 phone, from one run of the app (the
// layout is the same in every run).
const std::map<std::string, json>& Centres() {
    static std::map<std::string, json> centres;
    if (!centres.empty()) return centres;
    AppRun run("centres");
    apprun::Device(run);
    run.Frames(30).Dump();
    EXPECT_EQ(run.Run(), 0) << run.Output();
    const json dump = run.Dumps()[0];
    for (const char* path : {"DefaultTime/TimeText", "RectImage/CloseButton", "RectImage/YearUp", "RectImage/DayDown",
                             "RectImage/DayUp", "RectImage/HourDown", "RectImage/Scrollbar", "RectImage/ReturnButton",
                             "RectImage/PauseButton", "RectImage/Title"}) {
        centres[path] = apprun::Centre(dump, std::string(kPanel) + path);
    }
    return centres;
}

json At(const std::string& widget) { return Centres().at(widget); }

// A running app with the expanded panel, at the universal time `utc`.
AppRun& Expanded(AppRun& run, const std::string& utc = "2024-06-15T04:00:00Z") {
    apprun::Device(run, utc);
    run.Frames(30).Tap(At("DefaultTime/TimeText"));
    return run;
}

double Seconds(const json& isoTime) {
    // "2024-06-15T04:00:01.017Z" -> seconds within the day, enough for these cases.
    const std::string t = isoTime.get<std::string>();
    const double h = std::stod(t.substr(11, 2)), m = std::stod(t.substr(14, 2)), s = std::stod(t.substr(17));
    return h * 3600 + m * 60 + s;
}

TEST(TimePanelTest, TappingTheClockExpandsThePanelAndCloseOrABackgroundTapFoldsIt) {
    AppRun run("views");
    Expanded(run).Dump();
    run.Tap(At("RectImage/CloseButton")).Dump();
    run.Tap(At("DefaultTime/TimeText")).Dump();
    run.Tap(json::array({540, 700})).Dump();  // the sky above the panel
    run.Tap(At("DefaultTime/TimeText"));
    run.Cmd({{"cmd", "drag"}, {"from", {300, 700}}, {"to", {700, 600}}, {"frames", 10}}).Dump();
    ASSERT_EQ(run.Run(), 0) << run.Output();
    const std::vector<json> d = run.Dumps();
    ASSERT_EQ(d.size(), 5u);
    EXPECT_FALSE(d[0]["app"]["timePanel"]["StateDefault"]);
    EXPECT_TRUE(apprun::UiNode(d[0], std::string(kPanel) + "RectImage")["active"]);
    EXPECT_FALSE(apprun::UiNode(d[0], std::string(kPanel) + "DefaultTime")["active"]);
    EXPECT_EQ(d[0]["app"]["timePanel"]["dateText"], "2024/06/15");
    EXPECT_TRUE(d[1]["app"]["timePanel"]["StateDefault"]);
    EXPECT_FALSE(d[2]["app"]["timePanel"]["StateDefault"]);
    EXPECT_TRUE(d[3]["app"]["timePanel"]["StateDefault"]) << "a tap on the sky folds the panel";
    EXPECT_FALSE(d[4]["app"]["timePanel"]["StateDefault"]) << "a drag on the sky does not";
    // Opening and closing the views leaves live time.
    EXPECT_FALSE(d[4]["app"]["timePanel"]["StateOffsetTime"]);
}

struct StepCase {
    const char* label;
    const char* utc;
    const char* button;
    const char* date;
    const char* time;
};

TEST(TimePanelTest, StepButtonsSwitchToPanelTimeAndShowTheSteppedDate) {
    const StepCase cases[] = {
        {"YearUp on 15 June 2024", "2024-06-15T04:00:00Z", "RectImage/YearUp", "2023/06/15", "04:00:00"},
        {"DayDown on 31 December 2024", "2024-12-31T10:00:00Z", "RectImage/DayDown", "2025/01/01", "10:00:00"},
        {"HourDown late in the day", "2024-12-31T23:30:00Z", "RectImage/HourDown", "2025/01/01", "00:30:00"},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.label);
        AppRun run("step");
        Expanded(run, c.utc).Dump();
        run.Tap(At(c.button)).Dump();
        ASSERT_EQ(run.Run(), 0) << run.Output();
        const std::vector<json> d = run.Dumps();
        EXPECT_FALSE(d[0]["app"]["timePanel"]["StateOffsetTime"]);
        EXPECT_EQ(d[0]["app"]["timePanel"]["tipsText"], "实时速度");
        const json& panel = d[1]["app"]["timePanel"];
        EXPECT_TRUE(panel["StateOffsetTime"]);
        EXPECT_EQ(panel["dateText"], c.date);
        EXPECT_EQ(panel["timeText"].get<std::string>().substr(0, 5), std::string(c.time).substr(0, 5));
        EXPECT_EQ(panel["tipsText"], "速度 x1");
    }
}

TEST(TimePanelTest, TheBarsRightEndRunsTenThousandTimesFasterAndReturnGoesBackToLiveTime) {
    AppRun run("bar");
    Expanded(run);
    const json bar = At("RectImage/Scrollbar");
    // Drag the handle (at the bar's middle) far past the right end.
    run.Cmd({{"cmd", "drag"}, {"from", bar}, {"to", {1070, bar[1]}}, {"frames", 10}}).Dump();
    run.Frames(60).Dump();
    // The handle now stands at the right end: 880 px of bar, a handle of 8 % of it.
    run.Cmd({{"cmd", "drag"}, {"from", {945, bar[1]}}, {"to", {5, bar[1]}}, {"frames", 10}}).Dump();
    run.Tap(At("RectImage/ReturnButton")).Dump();
    ASSERT_EQ(run.Run(), 0) << run.Output();
    const std::vector<json> d = run.Dumps();
    ASSERT_EQ(d.size(), 4u);
    EXPECT_EQ(d[0]["app"]["timePanel"]["TimeSpeed"], 10000);
    EXPECT_EQ(d[0]["app"]["timePanel"]["tipsText"], "速度 x10000");
    EXPECT_TRUE(d[0]["app"]["timePanel"]["StateOffsetTime"]);
    // 60 frames of 1/60 s at 10,000: about 2.8 hours of panel time.
    const double advanced = Seconds(d[1]["app"]["timePanel"]["offsetTime"]) - Seconds(d[0]["app"]["timePanel"]["offsetTime"]);
    EXPECT_NEAR(advanced, 10000.0, 60.0);
    // The sky follows the panel clock (device local time; TZ=UTC here).
    EXPECT_EQ(d[1]["app"]["UtilsAstro"]["_Time"].get<std::string>().substr(0, 16),
              d[1]["app"]["timePanel"]["offsetTime"].get<std::string>().substr(0, 16));
    EXPECT_EQ(d[2]["app"]["timePanel"]["TimeSpeed"], -10000);
    EXPECT_EQ(d[2]["app"]["timePanel"]["tipsText"], "速度 x-10000");
    const json& back = d[3]["app"];
    EXPECT_FALSE(back["timePanel"]["StateOffsetTime"]);
    EXPECT_EQ(back["timePanel"]["TimeSpeed"], 1);
    EXPECT_FALSE(back["timePanel"]["Pause"]);
    EXPECT_EQ(back["timePanel"]["tipsText"], "实时速度");
    // The sky shows live time again in the same frame.
    EXPECT_NEAR(Seconds(back["UtilsAstro"]["_Time"]), Seconds(d[3]["clock"]["utc"]), 0.05);
}

TEST(TimePanelTest, AtSpeedOneAndSixtyFramesASecondThePanelClockGainsSeventeenMillisecondsAFrame) {
    AppRun run("frames");
    Expanded(run);
    run.Tap(At("RectImage/DayUp")).Tap(At("RectImage/DayDown")).Dump();
    run.Frames(60).Dump();
    ASSERT_EQ(run.Run(), 0) << run.Output();
    const std::vector<json> d = run.Dumps();
    const double panel = Seconds(d[1]["app"]["timePanel"]["offsetTime"]) - Seconds(d[0]["app"]["timePanel"]["offsetTime"]);
    // 60 frames of 1/60 s are one second of real time; each frame adds 16.67 ms rounded to 17 ms,
    // so the panel clock gains 2 %.
    EXPECT_NEAR(panel, 60 * 0.017, 1e-6);
}

TEST(TimePanelTest, EnteringPanelTimeLeavesTheSkyWhereItWasInAnyZone) {
    // The panel clock is device local time; the sky turns it into universal time with the device's
    // own offset, so that the sky does not jump when the panel clock starts (it jumped by the zone's
    // difference from UTC+8 when a constant 8 hours was taken off).
    for (const char* zone : {"TZ=UTC", "TZ=Asia/Shanghai", "TZ=America/New_York", "TZ=Australia/Sydney"}) {
        SCOPED_TRACE(zone);
        AppRun run("zone");
        Expanded(run).Dump();
        run.Tap(At("RectImage/DayUp")).Tap(At("RectImage/DayDown")).Dump();
        ASSERT_EQ(run.Run(zone), 0) << run.Output();
        const std::vector<json> d = run.Dumps();
        ASSERT_TRUE(d[1]["app"]["timePanel"]["StateOffsetTime"]);
        // Four frames of taps later, the sky time still runs with the device clock.
        EXPECT_NEAR(Seconds(d[1]["app"]["UtilsAstro"]["_Time"]), Seconds(d[1]["clock"]["utc"]), 0.1);
        EXPECT_EQ(d[1]["app"]["timePanel"]["compactText"], d[0]["app"]["timePanel"]["compactText"]);
    }
}

// The vector v turned by the unit quaternion q = (x, y, z, w).
std::vector<double> Rotate(const json& q, std::vector<double> v) {
    const double x = q[0], y = q[1], z = q[2], w = q[3];
    const double tx = 2 * (y * v[2] - z * v[1]), ty = 2 * (z * v[0] - x * v[2]), tz = 2 * (x * v[1] - y * v[0]);
    return {v[0] + w * tx + (y * tz - z * ty), v[1] + w * ty + (z * tx - x * tz), v[2] + w * tz + (x * ty - y * tx)};
}

double TurnDegrees(const json& q) { return 2 * std::acos(std::min(1.0, std::abs(q[3].get<double>()))) * 180 / kPi; }

TEST(TimePanelTest, TheSkyTurnsAtTheSiderealRateInTheSameSenseInBothHemispheres) {
    // A day of sky time turns the stars 0.986 degrees past a whole turn (at 15 degrees an hour of
    // sky time they came back to where they stood, while the Sun and planets moved on). An hour
    // turns them 15.04 degrees, and the east point of the horizon climbs in the south as in the north (the southern sky used to turn backwards).
    struct Case {
        const char* label;
        double latitude;
        const char* button;
        double turnDeg;
    } cases[] = {
        {"Beijing, a day", 39.9, "RectImage/DayDown", 0.9856},
        {"Beijing, an hour", 39.9, "RectImage/HourDown", 15.041},
        {"Sydney, an hour", -33.9, "RectImage/HourDown", 15.041},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        AppRun run("sidereal");
        // The low-cost model's turn: a rotation counted from start-up at the mean sidereal rate.
        run.Cmd({{"cmd", "prefs"}, {"set", {{"latitude", c.latitude}, {"longitude", 151.2}, {"skyModel", "simple"}}}});
        Expanded(run);
        run.Tap(At(c.button)).Dump();
        ASSERT_EQ(run.Run(), 0) << run.Output();
        const json sky = run.Dumps()[0]["app"]["UtilsAstro"];
        EXPECT_NEAR(sky["latitude"].get<double>(), c.latitude, 1e-4);
        EXPECT_NEAR(TurnDegrees(sky["EarchQuaternion"]), c.turnDeg, 0.01);
        if (c.turnDeg > 10) {
            const std::vector<double> east = Rotate(sky["EarchQuaternion"], {1, 0, 0});
            const double altitude = std::asin(east[1]) * 180 / kPi;
            // The east point lies on the celestial equator: sin(altitude) = sin(turn) cos(latitude).
            const double expected = std::asin(std::sin(c.turnDeg * kPi / 180) * std::cos(c.latitude * kPi / 180));
            EXPECT_NEAR(altitude, expected * 180 / kPi, 0.02);
            EXPECT_GT(east[0], 0.9) << "the east point stays in the east as it climbs";
        }
    }
}

TEST(TimePanelTest, PauseStopsThePanelClockAndItsTexts) {
    AppRun run("pause");
    Expanded(run);
    run.Tap(At("RectImage/HourDown")).Tap(At("RectImage/PauseButton")).Dump();
    run.Frames(120).Dump();
    ASSERT_EQ(run.Run(), 0) << run.Output();
    const std::vector<json> d = run.Dumps();
    EXPECT_TRUE(d[0]["app"]["timePanel"]["Pause"]);
    EXPECT_EQ(d[1]["app"]["timePanel"]["offsetTime"], d[0]["app"]["timePanel"]["offsetTime"]);
    EXPECT_EQ(d[1]["app"]["timePanel"]["timeText"], d[0]["app"]["timePanel"]["timeText"]);
    EXPECT_EQ(d[1]["app"]["timePanel"]["curTime"], d[1]["app"]["timePanel"]["offsetTime"]);
}

}  // namespace
