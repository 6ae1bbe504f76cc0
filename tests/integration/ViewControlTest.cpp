// The view through the driver: phone drags and pinches, the desktop's right drag and wheel, and the
// grid's state after start-up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppRun.h"

namespace {

using apprun::AppRun;
using apprun::json;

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
