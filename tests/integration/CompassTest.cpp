// Compass mode on the phone path through the driver: the Android attitude becomes the view, the
// hold-up hint, following slow and sudden turns, touch while the mode is on, the rose's heading, no
// attitude source (the desktop, a silent sensor), and the time panel hiding the compass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "AppRun.h"

namespace {

using apprun::AppRun;
using apprun::json;

constexpr double kPi = 3.14159265358979323846;
constexpr const char* kRose = "UIRoot/DlgCompass/Rotation/Bg";
constexpr const char* kNoSensor = "此设备没有可用的方向传感器，无法开启指南针模式";

struct V {
    double x, y, z;
};
struct Q {
    double x, y, z, w;
};
Q Mul(const Q& a, const Q& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
Q About(double ax, double ay, double az, double deg) {
    const double h = deg * kPi / 360.0;
    return {ax * std::sin(h), ay * std::sin(h), az * std::sin(h), std::cos(h)};
}
V Rotate(const Q& q, const V& v) {
    const V u{q.x, q.y, q.z};
    auto cross = [](const V& a, const V& b) { return V{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; };
    const V t = cross(u, v);
    const V t2{2 * t.x, 2 * t.y, 2 * t.z};
    const V c = cross(u, t2);
    return {v.x + q.w * t2.x + c.x, v.y + q.w * t2.y + c.y, v.z + q.w * t2.z + c.z};
}
double AngleDeg(const V& a, const V& b) {
    const double n = std::sqrt((a.x * a.x + a.y * a.y + a.z * a.z) * (b.x * b.x + b.y * b.y + b.z * b.z));
    return std::acos(std::clamp((a.x * b.x + a.y * b.y + a.z * b.z) / n, -1.0, 1.0)) * 180.0 / kPi;
}

// The phone's attitude as Android reports it (device to world; world x east, y north, z up): held
// upright with its back camera towards `headingDeg` (from north through east), tilted up `pitchDeg`.
json Attitude(double headingDeg, double pitchDeg) {
    const Q q = Mul(About(0, 0, 1, -headingDeg), About(1, 0, 0, 90 + pitchDeg));
    return {{"cmd", "attitude"}, {"q", {q.x, q.y, q.z, q.w}}};
}
// Where that phone looks in the scene (x east, y up, z north).
V Looking(double headingDeg, double pitchDeg) {
    const double h = headingDeg * kPi / 180, p = pitchDeg * kPi / 180;
    return {std::sin(h) * std::cos(p), std::sin(p), std::cos(h) * std::cos(p)};
}

Q RootRotation(const json& d) {
    const json& r = d["camera"]["rootRotation"];
    return {r[0], r[1], r[2], r[3]};
}
V Forward(const json& d) {
    const json& f = d["camera"]["forward"];
    return {f[0], f[1], f[2]};
}
const json& Panel(const json& d) { return d["compassPanel"]; }

// A phone at a known time, started, with the attitude `first` reporting.
void Started(AppRun& run, const json& first) {
    apprun::Device(run);
    run.Cmd(first);
    run.Frames(150);
}

// Switches compass mode on with the phone raised (pitch 30, facing north) and lets it settle.
void CompassOn(AppRun& run) {
    run.Cmd({{"cmd", "tap"}, {"path", kRose}});
    run.Cmd(Attitude(0, 30)).Frames(3);
}

TEST(CompassTest, TheAndroidIdentityAttitudeLooksStraightDownOnceTheHintIsTappedAway) {
    AppRun run("compass-identity");
    Started(run, {{"cmd", "attitude"}, {"q", {0, 0, 0, 1}}});
    run.Dump();
    run.Cmd({{"cmd", "tap"}, {"path", kRose}});
    run.Frames(30).Dump();
    // A phone lying flat never counts as raised: a second tap starts the mode in the next frame.
    run.Cmd({{"cmd", "tap"}, {"path", kRose}}).Dump();
    run.Frames(1).Dump();
    run.Frames(300).Dump();
    ASSERT_EQ(run.Run(), 0) << run.Output();
    const std::vector<json> d = run.Dumps();
    EXPECT_FALSE(Panel(d[0])["hintActive"].get<bool>());
    EXPECT_NEAR(Panel(d[0])["bgAlpha"].get<double>(), 0.02, 1e-6);
    EXPECT_TRUE(Panel(d[1])["hintActive"].get<bool>()) << "the hold-up hint";
    EXPECT_EQ(Panel(d[1])["hintText"], "请将手机举起，对准天空");
    EXPECT_FALSE(d[1]["compass"]["CompassState"].get<bool>()) << "flat: the mode waits";
    EXPECT_FALSE(Panel(d[2])["hintActive"].get<bool>());
    EXPECT_TRUE(d[3]["compass"]["CompassState"].get<bool>());
    EXPECT_NEAR(Panel(d[3])["bgAlpha"].get<double>(), 0.2, 1e-6);
    // Euler(90, 0, 0): looking straight down with north at the top of the screen.
    const Q root = RootRotation(d[4]);
    EXPECT_LT(AngleDeg(Rotate(root, {0, 0, 1}), {0, -1, 0}), 0.5);
    EXPECT_LT(AngleDeg(Rotate(root, {0, 1, 0}), {0, 0, 1}), 0.5);
}

TEST(CompassTest, RaisingThePhoneClearsTheHintAndTheViewLooksWhereThePhoneDoesWithTheRoseReadingTheHeading) {
    AppRun run("compass-raise");
    Started(run, {{"cmd", "attitude"}, {"q", {0, 0, 0, 1}}});
    run.Cmd({{"cmd", "tap"}, {"path", kRose}});
    run.Frames(10).Dump();
    run.Cmd(Attitude(90, 20)).Frames(1).Dump();
    run.Frames(1).Dump();
    run.Frames(240).Dump();
    for (double heading : {90.0, -90.0, 0.0}) run.Cmd(Attitude(heading, 0)).Frames(300).Dump();
    ASSERT_EQ(run.Run(), 0) << run.Output();
    const std::vector<json> d = run.Dumps();
    EXPECT_TRUE(Panel(d[0])["hintActive"].get<bool>());
    EXPECT_FALSE(Panel(d[1])["hintActive"].get<bool>()) << "raised above the horizon: the hint goes";
    EXPECT_FALSE(d[1]["compass"]["CompassState"].get<bool>());
    EXPECT_TRUE(d[2]["compass"]["CompassState"].get<bool>()) << "and the mode starts the frame after";
    EXPECT_LT(AngleDeg(Forward(d[3]), Looking(90, 20)), 0.5);
    // Upright facing east, west, north: the view's forward and the rose's angle.
    EXPECT_LT(AngleDeg(Forward(d[4]), {1, 0, 0}), 0.5);
    EXPECT_NEAR(Panel(d[4])["roseAngle"].get<double>(), 90, 0.5);
    EXPECT_LT(AngleDeg(Forward(d[5]), {-1, 0, 0}), 0.5);
    EXPECT_NEAR(Panel(d[5])["roseAngle"].get<double>(), -90, 0.5);
    EXPECT_LT(AngleDeg(Forward(d[6]), {0, 0, 1}), 0.5);
    EXPECT_NEAR(Panel(d[6])["roseAngle"].get<double>(), 0, 0.5);
}

TEST(CompassTest, ASlowTurnIsFollowedAndAHalfTurnAndASignFlipAreTakenTheShortWay) {
    AppRun run("compass-follow");
    Started(run, Attitude(0, 30));
    CompassOn(run);
    run.Frames(300);
    // 30 degrees a second for two seconds.
    for (int i = 1; i <= 120; ++i) {
        run.Cmd(Attitude(0.5 * i, 30)).Frames(1);
        if (i % 20 == 0) run.Dump();
    }
    run.Frames(120).Dump();  // 6: settled at heading 60
    // A sudden turn to heading 230 (170 degrees): followed without passing it.
    run.Cmd(Attitude(230, 30));
    for (int i = 0; i < 60; ++i) run.Frames(1).Dump();  // 7 .. 66
    run.Frames(300).Dump();  // 67: settled
    // The same rotation as −q: nothing moves.
    const json same = Attitude(230, 30);
    run.Cmd({{"cmd", "attitude"}, {"q", {-same["q"][0].get<double>(), -same["q"][1].get<double>(),
                                         -same["q"][2].get<double>(), -same["q"][3].get<double>()}}});
    run.Frames(30).Dump();  // 68
    ASSERT_EQ(run.Run(), 0) << run.Output();
    const std::vector<json> d = run.Dumps();
    ASSERT_EQ(d.size(), 69u);
    for (int k = 1; k < 6; ++k) {
        // The catch-up rate max(angle / 3, 2) per second holds a 30°/s turn about 9.5° behind.
        const double lag = AngleDeg(Forward(d[k]), Looking(10.0 * (k + 1), 30));
        EXPECT_LT(lag, 11.0) << "after " << (k + 1) * 20 << " frames of turning";
        EXPECT_GT(lag, 2.0) << "a smoothed follow, not a jump";
    }
    EXPECT_LT(AngleDeg(Forward(d[6]), Looking(60, 30)), 0.5);
    double last = AngleDeg(Forward(d[6]), Looking(230, 30));
    for (int k = 7; k <= 66; ++k) {
        const double left = AngleDeg(Forward(d[k]), Looking(230, 30));
        EXPECT_LE(left, last + 1e-3) << "frame " << k - 6 << " of the half turn went back";
        last = left;
    }
    // The large part is closed fast (half the error per frame at 90°); the last few degrees at the
    // floor rate 2 × dt.
    EXPECT_LT(last, 6.0) << "a second after the half turn";
    EXPECT_LT(AngleDeg(Forward(d[67]), Looking(230, 30)), 0.1);
    // The yaw went up from 60 to 230 (through 90, 180), never by the long way through 0.
    for (int k = 7; k <= 66; ++k) {
        const V f = Forward(d[k]);
        EXPECT_GE(std::atan2(f.x, f.z) * 180 / kPi + (f.x < 0 ? 360 : 0), 59.0) << "frame " << k - 6;
    }
    EXPECT_LT(AngleDeg(Forward(d[67]), Forward(d[68])), 0.01) << "-q is the same attitude";
}

TEST(CompassTest, WithCompassModeOnADragDoesNothingAndAPinchZooms) {
    AppRun run("compass-touch");
    Started(run, Attitude(0, 30));
    CompassOn(run);
    run.Frames(240).Dump();
    run.Cmd({{"cmd", "drag"}, {"from", {540, 960}}, {"to", {840, 960}}, {"frames", 10}});
    run.Frames(30).Dump();
    run.Cmd({{"cmd", "pinch"}, {"center", {540, 900}}, {"from", 200}, {"to", 400}, {"frames", 10}});
    run.Frames(60).Dump();
    ASSERT_EQ(run.Run(), 0) << run.Output();
    const std::vector<json> d = run.Dumps();
    EXPECT_LT(AngleDeg(Forward(d[0]), Forward(d[1])), 0.05);
    EXPECT_EQ(d[0]["view"]["RotationY"], d[1]["view"]["RotationY"]) << "the drag turned nothing";
    EXPECT_NEAR(d[2]["view"]["fieldOfView"].get<double>(), d[1]["view"]["fieldOfView"].get<double>() / 2, 0.01);
}

TEST(CompassTest, WithoutAnAttitudeSourceTheRoseSaysSoAndTheViewStaysUnderTouchAndMouse) {
    // Once, compass mode read as on (a bright rose) on a desktop while nothing moved the view.
    for (const char* platform : {"Desktop", "Android"}) {
        AppRun run(std::string("compass-none-") + platform);
        apprun::Device(run, "2024-06-15T04:00:00Z", platform);
        run.Frames(150);
        run.Cmd({{"cmd", "tap"}, {"path", kRose}});
        run.Frames(1).Dump();
        run.Cmd({{"cmd", "tap"}, {"path", kRose}});
        run.Frames(1).Dump();
        run.Cmd({{"cmd", "drag"}, {"from", {540, 960}}, {"to", {840, 960}}, {"frames", 10}, {"button", "right"}});
        run.Frames(200).Dump();
        ASSERT_EQ(run.Run(), 0) << run.Output();
        const std::vector<json> d = run.Dumps();
        for (int k = 0; k < 2; ++k) {
            EXPECT_TRUE(Panel(d[k])["hintActive"].get<bool>()) << platform;
            EXPECT_EQ(Panel(d[k])["hintText"], kNoSensor) << platform;
            EXPECT_FALSE(Panel(d[k])["m_compassState"].get<bool>()) << platform;
            EXPECT_FALSE(d[k]["compass"]["CompassState"].get<bool>()) << platform;
            EXPECT_NEAR(Panel(d[k])["bgAlpha"].get<double>(), 0.02, 1e-6) << platform;
        }
        EXPECT_GT(AngleDeg(Forward(d[1]), Forward(d[2])), 3.0) << platform << ": the drag still turns the view";
        EXPECT_FALSE(Panel(d[2])["hintActive"].get<bool>()) << platform << ": the notice goes after a few seconds";
    }
}

TEST(CompassTest, ASensorThatFallsSilentEndsTheModeWithTheSameMessage) {
    AppRun run("compass-silent");
    Started(run, Attitude(0, 30));
    CompassOn(run);
    run.Frames(60).Dump();
    run.Cmd({{"cmd", "attitude"}, {"stop", true}});
    run.Frames(30).Dump();
    run.Frames(40).Dump();
    run.Cmd({{"cmd", "drag"}, {"from", {540, 960}}, {"to", {840, 960}}, {"frames", 10}});
    run.Frames(60).Dump();
    ASSERT_EQ(run.Run(), 0) << run.Output();
    const std::vector<json> d = run.Dumps();
    EXPECT_TRUE(d[0]["compass"]["CompassState"].get<bool>());
    EXPECT_TRUE(d[1]["compass"]["CompassState"].get<bool>()) << "half a second of silence is tolerated";
    EXPECT_FALSE(d[2]["compass"]["CompassState"].get<bool>());
    EXPECT_FALSE(Panel(d[2])["m_compassState"].get<bool>());
    EXPECT_EQ(Panel(d[2])["hintText"], kNoSensor);
    EXPECT_NEAR(Panel(d[2])["bgAlpha"].get<double>(), 0.02, 1e-6);
    EXPECT_GT(AngleDeg(Forward(d[2]), Forward(d[3])), 3.0) << "touch turns the view again";
}

TEST(CompassTest, TheExpandedTimePanelHidesTheCompassAndClosingItShowsItAgain) {
    AppRun run("compass-timepanel");
    Started(run, Attitude(0, 30));
    run.Cmd({{"cmd", "tap"}, {"path", "UIRoot/DlgTimePanel/DefaultTime/TimeText"}}).Frames(2).Dump();
    run.Cmd({{"cmd", "tap"}, {"path", "UIRoot/DlgTimePanel/RectImage/CloseButton"}}).Frames(2).Dump();
    ASSERT_EQ(run.Run(), 0) << run.Output();
    const std::vector<json> d = run.Dumps();
    EXPECT_FALSE(apprun::UiNode(d[0], "UIRoot/DlgCompass")["active"].get<bool>());
    EXPECT_TRUE(apprun::UiNode(d[1], "UIRoot/DlgCompass")["active"].get<bool>());
}

}  // namespace

namespace {

TEST(CompassTest, ASearchResultChosenInCompassModeOpensTheGuideWhichASkyTapClosesButADragDoesNot) {
    AppRun run("compass-guide");
    apprun::Device(run, "2025-01-15T12:30:00Z");
    run.Cmd(Attitude(100, 25));
    run.Frames(150);
    CompassOn(run);
    run.Cmd(Attitude(100, 25)).Frames(300);
    run.Cmd({{"cmd", "tap"}, {"path", "UIRoot/DlgSerch/SerchButton"}}).Frames(2);
    run.Cmd({{"cmd", "text"}, {"text", "天狼"}}).Frames(2);
    run.Key("Return").Frames(10);
    run.Cmd({{"cmd", "tap"}, {"path", "UIRoot/DlgStarInfo/Grid/Content/CloseButton"}});
    run.Frames(90).Dump();
    run.Cmd({{"cmd", "drag"}, {"from", {540, 1200}}, {"to", {840, 1200}}, {"frames", 10}});
    run.Frames(2).Dump();
    run.Cmd({{"cmd", "tap"}, {"x", 300}, {"y", 1200}}).Frames(2).Dump();
    ASSERT_EQ(run.Run(), 0) << run.Output();
    const std::vector<json> d = run.Dumps();
    // Sirius at 20:30 in Beijing stands at azimuth 136°, altitude 21°: 34° to the right of the view.
    EXPECT_TRUE(Panel(d[0])["aimActive"].get<bool>());
    EXPECT_EQ(Panel(d[0])["aimText"], "34°");
    EXPECT_NEAR(Panel(d[0])["arrowRotationZ"].get<double>(), -90, 5) << "the arrow points to the right";
    EXPECT_NEAR(Panel(d[0])["arrowScaleX"].get<double>(), 34.0 / 180 * 0.7 + 0.3, 0.01);
    EXPECT_EQ(Panel(d[0])["aimAlpha"], json::array({1.0, 0.5, 1.0}));
    EXPECT_TRUE(Panel(d[1])["aimActive"].get<bool>()) << "the end of a drag is no tap";
    EXPECT_FALSE(Panel(d[2])["aimActive"].get<bool>()) << "a tap on the sky closes the guide";
}

}  // namespace

namespace {

TEST(CompassTest, TheInformationPanelHidesTheCompassAndClosingItShowsItAgain) {
    AppRun run("compass-info");
    apprun::Device(run, "2025-01-15T12:30:00Z");
    run.Frames(150);
    run.Cmd({{"cmd", "tap"}, {"path", "UIRoot/DlgSerch/SerchButton"}}).Frames(2);
    run.Cmd({{"cmd", "text"}, {"text", "天狼"}}).Frames(2);
    run.Key("Return").Frames(10).Dump();
    run.Cmd({{"cmd", "tap"}, {"path", "UIRoot/DlgStarInfo/Grid/Content/CloseButton"}}).Frames(2).Dump();
    ASSERT_EQ(run.Run(), 0) << run.Output();
    const std::vector<json> d = run.Dumps();
    EXPECT_TRUE(apprun::UiNode(d[0], "UIRoot/DlgStarInfo")["active"].get<bool>());
    EXPECT_FALSE(apprun::UiNode(d[0], "UIRoot/DlgCompass")["active"].get<bool>());
    EXPECT_FALSE(apprun::UiNode(d[1], "UIRoot/DlgStarInfo")["active"].get<bool>());
    EXPECT_TRUE(apprun::UiNode(d[1], "UIRoot/DlgCompass")["active"].get<bool>());
}

}  // namespace
