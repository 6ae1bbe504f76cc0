// The compass panel's rose and aim guide, in-process on its real layout: the rose's heading, the
// guide's angle, turn and stretch for targets around the viewer (straight behind gave NaN once), the
// clamped fades, the sky tap that closes the guide unless it ends a drag, and the rose's place
// published as where a tap asks for the motion sensors.
#include "panels/DlgCompass/DlgCompass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/app/Engine.h"
#include "engine/log/Log.h"
#include "engine/math/Quat.h"
#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widgets.h"
#include "tests/support/FixedPlatform.h"

namespace {

using engine::Quat;
using engine::Vec3;

TEST(DlgCompassRoseTest, TheRoseReadsTheHeadingAndKeepsItLookingStraightUpOrDown) {
    EXPECT_NEAR(DlgCompass::RoseAngle({0, 0, 1}, 5), 0, 1e-3);
    EXPECT_NEAR(DlgCompass::RoseAngle({1, 0, 0}, 5), 90, 1e-3);
    EXPECT_NEAR(DlgCompass::RoseAngle({-1, 0, 0}, 5), -90, 1e-3);
    EXPECT_NEAR(std::fabs(DlgCompass::RoseAngle({0, 0, -1}, 5)), 180, 1e-3);
    EXPECT_NEAR(DlgCompass::RoseAngle({0.5f, 0.7f, 0.5f}, 5), 45, 1e-2) << "looking up to the north-east";
    EXPECT_EQ(DlgCompass::RoseAngle({0, 1, 0}, 37), 37) << "straight up: the last orientation";
    EXPECT_EQ(DlgCompass::RoseAngle({0, -1, 0}, -12), -12);
}

TEST(DlgCompassAimTest, TheArrowTurnsAndStretchesTowardsTargetsAllRound) {
    struct Case {
        Vec3 target;
        float angle, rotationZ, scaleX;
    };
    const float last = 33;
    // Looking north; the screen's up is the zenith, its right the east.
    for (const Case c : {Case{{0, 0, 700}, 0, last, 0.3f}, Case{{0, 0, -700}, 180, last, 1.0f},
                         Case{{700, 0, 0}, 90, -90, 0.65f}, Case{{-700, 0, 0}, 90, 90, 0.65f},
                         Case{{0, 700, 0}, 90, 0, 0.65f}, Case{{0, -700, 0}, 90, 180, 0.65f},
                         Case{{400, 0, 400}, 45, -90, 0.475f}}) {
        const DlgCompass::AimPose pose = DlgCompass::PoseFor(Quat::Identity(), c.target, last);
        EXPECT_NEAR(pose.angle, c.angle, 1e-3) << c.target.x << " " << c.target.y << " " << c.target.z;
        EXPECT_NEAR(pose.rotationZ, c.rotationZ, 1e-3) << c.target.x << " " << c.target.y << " " << c.target.z;
        EXPECT_NEAR(pose.scaleX, c.scaleX, 1e-4);
    }
    // The view turned to the east: a target in the north lies to the left.
    const DlgCompass::AimPose left = DlgCompass::PoseFor(Quat::Euler(0, 90, 0), {0, 0, 700}, 0);
    EXPECT_NEAR(left.rotationZ, 90, 1e-3);
    EXPECT_EQ(DlgCompass::AngleText(179.6f), "180°");
    EXPECT_EQ(DlgCompass::AngleText(7.4f), "7°");
}

TEST(DlgCompassAimTest, FadesStopAtTheirEnds) {
    const float dt = 1.0f / 60.0f;
    EXPECT_FLOAT_EQ(DlgCompass::Fade(0.995f, true, dt, 1.0f), 1.0f) << "no overshoot to 1.012";
    EXPECT_FLOAT_EQ(DlgCompass::Fade(0.49f, true, dt, 0.5f), 0.5f);
    EXPECT_FLOAT_EQ(DlgCompass::Fade(0.01f, false, dt, 1.0f), 0.0f);
    EXPECT_FLOAT_EQ(DlgCompass::Fade(0.5f, true, dt, 1.0f), 0.5f + dt);
}

// The panel on its layout with a camera root looking north at the scene origin.
class DlgCompassPanelTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        engine::Log::SetEcho(false);
        s_platform = std::make_unique<testsupport::FixedPlatform>(engine::RuntimePlatform::Android);
        s_engine = std::make_unique<engine::Engine>(*s_platform);
        s_ui = std::make_unique<engine::UiSystem>(*s_engine);
        engine::Scene& scene = s_engine->GetScene();
        engine::Node* root = scene.CreateNode("CameraRoot");
        engine::Node* cam = scene.CreateNode("Main Camera", root);
        cam->AddComponent<engine::Camera>()->SetFieldOfView(50);
        s_target = scene.CreateNode("Target")->Handle();
        DlgCompass::singleton().SetVisible(true);
    }
    static void TearDownTestSuite() {
        s_ui.reset();
        s_engine.reset();
        s_platform.reset();
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            s_engine->RunFrame();
            DlgCompass::singleton().Update();
        }
    }
    static inline std::unique_ptr<testsupport::FixedPlatform> s_platform;
    static inline std::unique_ptr<engine::Engine> s_engine;
    static inline std::unique_ptr<engine::UiSystem> s_ui;
    static inline engine::NodeHandle s_target;
};

TEST_F(DlgCompassPanelTest, ATargetBehindReads180DegreesWithAFullLengthArrowAndNoNaN) {
    DlgCompass& p = DlgCompass::singleton();
    ASSERT_TRUE(p.Prepared);
    ASSERT_NE(p.m_Aim_Tips_Text, nullptr);
    s_target.Get()->SetPosition({0, 0, -776});
    p.SetAimActive(s_target.Get());
    Frames(90);
    EXPECT_EQ(p.m_Aim_Tips_Text->GetText(), "180°");
    const Vec3 scale = p.m_Aim_ArrowRoot_Arrow_Image->GetNode()->LocalScale();
    EXPECT_FLOAT_EQ(scale.x, 1.0f);
    const Quat turn = p.m_Aim_ArrowRoot->LocalRotation();
    EXPECT_TRUE(std::isfinite(turn.x) && std::isfinite(turn.w));
    EXPECT_FLOAT_EQ(p.aimImageAlpha, 1.0f) << "faded in and clamped";
    EXPECT_FLOAT_EQ(p.aimTextAlpha, 0.5f);
    // A target near the centre (inside the quarter-width cone, about 7.5° at 50°) fades the guide
    // out, and it stays active.
    s_target.Get()->SetPosition({50, 0, 776});
    Frames(90);
    EXPECT_TRUE(p.AimActive());
    EXPECT_FLOAT_EQ(p.aimImageAlpha, 0.0f);
    EXPECT_EQ(p.m_Aim_Tips_Text->GetText(), "4°");
    // Turning away fades it in again.
    s_target.Get()->SetPosition({776, 0, 100});
    Frames(30);
    EXPECT_NEAR(p.aimArrowAlpha, 0.5f, 0.01f);
    EXPECT_NEAR(p.m_Aim_ArrowRoot->LocalEulerAngles().z, 270, 0.5f) << "to the right: z = -90";
}

TEST_F(DlgCompassPanelTest, ASkyTapClosesTheGuideButTheEndOfADragDoesNot) {
    DlgCompass& p = DlgCompass::singleton();
    p.SetAimActive(Vec3{0, 776, 0});
    Frames(1);
    engine::PointerEventData drag;
    drag.dragging = true;
    p.OnClickReturn(drag);
    EXPECT_TRUE(p.AimActive());
    engine::PointerEventData tap;
    p.OnClickReturn(tap);
    EXPECT_FALSE(p.AimActive());
}

TEST_F(DlgCompassPanelTest, WhileItShowsTheRoseIsWhereATapAsksForTheMotionSensors) {
    DlgCompass& p = DlgCompass::singleton();
    const engine::Sensors& sensors = s_platform->GetSensors();
    Frames(1);
    const engine::Rect rose = engine::RectTransform::Find(p.m_Rotation_Bg_Button->GetNode())->ScreenRect();
    ASSERT_GT(rose.width, 0);
    EXPECT_EQ(sensors.PermissionArea(), (engine::Sensors::Area{rose.x, rose.y, rose.width, rose.height}));
    p.SetVisible(false);
    Frames(1);
    EXPECT_EQ(sensors.PermissionArea(), engine::Sensors::Area{}) << "a hidden panel asks nowhere";
    p.SetVisible(true);
    Frames(1);
    EXPECT_GT(sensors.PermissionArea().width, 0);
}

}  // namespace
