// The view through the driver: phone drags and pinches, the pitch limits, turning through yaw 0/360,
// fingers on a panel, the desktop's right drag and wheel, and the grid's state after start-up.
// SetViewAdd/SetViewMinus, the compass mode and the desktop SetLookAt have no caller a script can
// reach yet (no information, compass or search panel); tests/unit/view/InputManagerTest.cpp covers them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "AppRun.h"

namespace {

using apprun::AppRun;
using apprun::json;

// The camera's view direction in a dump.
struct Dir {
    double x, y, z;
};
Dir Forward(const json& dump) {
    const json& f = dump["camera"]["forward"];
    return {f[0].get<double>(), f[1].get<double>(), f[2].get<double>()};
}
double AngleDeg(const Dir& a, const Dir& b) {
    const double dot = std::clamp(a.x * b.x + a.y * b.y + a.z * b.z, -1.0, 1.0);
    return std::acos(dot) * 180.0 / 3.14159265358979323846;
}
// b − a in degrees, wrapped into −180 .. 180.
double YawStep(double a, double b) {
    double d = std::fmod(b - a, 360.0);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

// The app started on `platform` and run until the loading panel is gone.
void Started(AppRun& run, const std::string& platform) {
    run.Cmd({{"cmd", "platform"}, {"name", platform}});
    run.Frames(120);
}

TEST(ViewControlTest, OnThePhoneADragToTheRightTurnsTheViewLeftAndAPinchHalvesTheTarget) {
    AppRun run("view-phone");
    Started(run, "Android");
    run.Dump();
    run.Cmd({{"cmd", "drag"}, {"from", {540, 960}}, {"to", {740, 960}}, {"frames", 10}});
    run.Frames(60).Dump();
    run.Cmd({{"cmd", "pinch"}, {"center", {540, 1400}}, {"from", 200}, {"to", 400}, {"frames", 10}});
    run.Frames(60).Dump();
    ASSERT_EQ(run.Run(), 0) << run.Output();
    const std::vector<json> d = run.Dumps();
    ASSERT_EQ(d.size(), 3u);
    ASSERT_TRUE(d[0].contains("view")) << d[0].dump();
    EXPECT_NEAR(d[0]["view"]["fieldOfView"].get<float>(), 50, 1e-3) << "the opening view";
    EXPECT_NEAR(d[0]["view"]["view"].get<float>(), 50, 0.5) << "the zoom from 1 degree has arrived";
    // Dragging 200 px to the right at about 50 degrees turns the yaw to the left by several degrees.
    const float yaw = d[1]["view"]["RotationY"];
    EXPECT_LT(yaw, -3);
    EXPECT_GT(yaw, -15);
    EXPECT_NEAR(d[1]["view"]["RotationX"].get<float>(), 0, 0.5);
    const float rootYaw = d[1]["camera"]["rootEuler"][1];
    EXPECT_NEAR(rootYaw, 360 + yaw, 0.5) << "the camera root has slerped to the aim";
    // Spreading 200 -> 400 px halves the target; the camera follows.
    EXPECT_NEAR(d[2]["view"]["fieldOfView"].get<float>(), 25, 0.01);
    EXPECT_NEAR(d[2]["camera"]["fov"].get<float>(), 25, 0.1);
}

TEST(ViewControlTest, OnThePhoneThePitchStopsAt85DegreesUpAndDownAndFurtherDragsDoNotSpinTheView) {
    // Once, a drag that went on at the limit spun the view half round: the casts beyond the zenith
    // read back with their yaw turned by 180 degrees.
    AppRun run("view-pitch");
    Started(run, "Android");
    // Fingers down the screen pull the sky down: the view looks up. Five drags of about 30 degrees.
    for (int i = 0; i < 5; ++i) run.Cmd({{"cmd", "drag"}, {"from", {540, 400}}, {"to", {540, 1500}}, {"frames", 10}});
    run.Frames(120).Dump();
    // A small drag back responds at once.
    run.Cmd({{"cmd", "drag"}, {"from", {540, 1000}}, {"to", {540, 900}}, {"frames", 10}});
    run.Frames(60).Dump();
    for (int i = 0; i < 10; ++i) run.Cmd({{"cmd", "drag"}, {"from", {540, 1500}}, {"to", {540, 400}}, {"frames", 10}});
    run.Frames(120).Dump();
    ASSERT_EQ(run.Run(), 0) << run.Output();
    const std::vector<json> d = run.Dumps();
    ASSERT_EQ(d.size(), 3u);
    const double sin85 = std::sin(85 * 3.14159265358979323846 / 180);
    const struct {
        const char* when;
        double pitch, forwardY;
    } limits[] = {{"far up", -85, sin85}, {"far down", 85, -sin85}};
    for (int k = 0; k < 2; ++k) {
        const json& v = d[k == 0 ? 0 : 2];
        EXPECT_FLOAT_EQ(v["view"]["RotationX"].get<float>(), limits[k].pitch) << limits[k].when;
        EXPECT_NEAR(v["view"]["RotationY"].get<double>(), 0, 0.5) << limits[k].when << ": the yaw stays put";
        EXPECT_NEAR(Forward(v).y, limits[k].forwardY, 0.002) << limits[k].when << ": the camera has arrived";
        EXPECT_NEAR(Forward(v).x, 0, 0.01) << limits[k].when;
        EXPECT_GT(Forward(v).z, 0) << limits[k].when << ": still facing north, not over the pole";
    }
    const double back = d[1]["view"]["RotationX"];
    EXPECT_GT(back, -85);
    EXPECT_LT(back, -80);
}

TEST(ViewControlTest, OnThePhoneTurningRoundThroughYawZeroAnd360GoesInEvenSteps) {
    AppRun run("view-yaw");
    Started(run, "Android");
    // 34 drags of 400 px to the right, each about 11 degrees: once round and a little more.
    constexpr int kDrags = 34;
    for (int i = 0; i < kDrags; ++i) {
        run.Cmd({{"cmd", "drag"}, {"from", {340, 960}}, {"to", {740, 960}}, {"frames", 10}});
        run.Frames(30).Dump();
    }
    ASSERT_EQ(run.Run(), 0) << run.Output();
    const std::vector<json> d = run.Dumps();
    ASSERT_EQ(d.size(), static_cast<std::size_t>(kDrags));
    const double first = d[0]["view"]["RotationY"];
    ASSERT_LT(first, -5);
    double turned = first;
    for (int i = 1; i < kDrags; ++i) {
        const double step = YawStep(d[i - 1]["view"]["RotationY"], d[i]["view"]["RotationY"]);
        EXPECT_NEAR(step, first, 0.1 * std::fabs(first)) << "drag " << i;
        EXPECT_NEAR(AngleDeg(Forward(d[i - 1]), Forward(d[i])), std::fabs(first), 0.5) << "drag " << i;
        EXPECT_NEAR(d[i]["view"]["RotationX"].get<double>(), 0, 0.1) << "drag " << i;
        const double rootYaw = d[i]["camera"]["rootEuler"][1];
        EXPECT_NEAR(YawStep(rootYaw, d[i]["view"]["RotationY"]), 0, 1.0) << "drag " << i << ": the root follows the aim";
        turned += step;
    }
    EXPECT_LT(turned, -360) << "the drags went once round, through 180 and through 0";
}

TEST(ViewControlTest, OnThePhoneAFingerOnAPanelDoesNotTurnButAPinchOverItStillZooms) {
    AppRun run("view-panel");
    Started(run, "Android");
    run.Cmd({{"cmd", "tap"}, {"path", "UIRoot/DlgLayer/LayerButton"}}).Frames(2).Dump();
    // Between the toggles of the open layer panel: the finger stays on the panel's rectangle.
    run.Cmd({{"cmd", "drag"}, {"from", {540, 1610}}, {"to", {940, 1610}}, {"frames", 10}});
    run.Frames(30).Dump();
    run.Cmd({{"cmd", "pinch"}, {"center", {540, 1610}}, {"from", 200}, {"to", 400}, {"frames", 10}});
    run.Frames(60).Dump();
    // The same drag on the sky turns the view.
    run.Cmd({{"cmd", "drag"}, {"from", {540, 700}}, {"to", {940, 700}}, {"frames", 10}});
    run.Frames(30).Dump();
    ASSERT_EQ(run.Run(), 0) << run.Output();
    const std::vector<json> d = run.Dumps();
    ASSERT_EQ(d.size(), 4u);
    ASSERT_TRUE(apprun::UiNode(d[0], "UIRoot/DlgLayer/Rect").value("active", false)) << "the layer panel is open";
    const struct {
        const char* after;
        bool turned;
        double fieldOfView;
    } cases[] = {{"a drag on the panel", false, 50}, {"a pinch over the panel", false, 25}, {"a drag on the sky", true, 25}};
    for (int i = 0; i < 3; ++i) {
        const json& v = d[i + 1]["view"];
        EXPECT_EQ(std::fabs(v["RotationY"].get<double>()) > 3, cases[i].turned) << cases[i].after << ": " << v.dump();
        EXPECT_NEAR(v["fieldOfView"].get<double>(), cases[i].fieldOfView, 0.01) << cases[i].after;
        EXPECT_NEAR(d[i + 1]["camera"]["fov"].get<double>(), cases[i].fieldOfView, 0.1) << cases[i].after;
    }
}

TEST(ViewControlTest, OnTheDesktopARightDragTurnsAndTheWheelStaysWithinItsBounds) {
    AppRun run("view-desktop");
    Started(run, "Desktop");
    run.Cmd({{"cmd", "drag"}, {"from", {540, 960}}, {"to", {640, 960}}, {"frames", 10}, {"button", "right"}});
    run.Dump();
    for (int i = 0; i < 40; ++i) run.Cmd({{"cmd", "scroll"}, {"x", 540}, {"y", 960}, {"dy", 30}}).Frames(1);
    run.Dump();
    for (int i = 0; i < 40; ++i) run.Cmd({{"cmd", "scroll"}, {"x", 540}, {"y", 960}, {"dy", -30}}).Frames(1);
    run.Frames(60).Dump();
    ASSERT_EQ(run.Run(), 0) << run.Output();
    const std::vector<json> d = run.Dumps();
    ASSERT_EQ(d.size(), 3u);
    // Mouse X = 100 px × 0.1 over the drag; pan = 10 × 50 / −60 per unit; × turnSpeed 3.
    EXPECT_NEAR(d[0]["view"]["panAngle"].get<float>(), -25, 1.0);
    EXPECT_FLOAT_EQ(d[1]["view"]["scaleValue"].get<float>(), 1);
    EXPECT_FLOAT_EQ(d[2]["view"]["scaleValue"].get<float>(), 120);
    EXPECT_NEAR(d[2]["camera"]["fov"].get<float>(), 120, 0.5);
}

TEST(ViewControlTest, TheGridIsHiddenAfterStartUp) {
    AppRun run("view-grid");
    Started(run, "Android");
    run.Dump();
    ASSERT_EQ(run.Run(), 0) << run.Output();
    const json d = run.Dumps().at(0);
    ASSERT_TRUE(d.contains("grid")) << d.dump();
    EXPECT_EQ(d["grid"]["status"], 2);
    EXPECT_FALSE(d["grid"]["active"].get<bool>());
}

}  // namespace
