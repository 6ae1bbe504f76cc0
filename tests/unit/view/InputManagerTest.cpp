// Touch and mouse turning and zooming: the pinch ratio and its guards, the field-of-view bounds and
// smoothing, the drag casts, ClampAngle, the aim slerp, the desktop mouse and wheel, SetLookAt.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/Global.h"
#include "engine/app/Engine.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/math/MathUtil.h"
#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "platform/headless/HeadlessPlatform.h"
#include "view/InputManager.h"
#include "view/MainCameraManager.h"

namespace {

using engine::Input;
using engine::RuntimePlatform;
using engine::TouchPhase;
using engine::Vec2;
using engine::Vec3;

constexpr RuntimePlatform kPhone = RuntimePlatform::Android;
constexpr RuntimePlatform kDesktop = RuntimePlatform::Desktop;

// A fresh engine with "CameraRoot/Main Camera" on a 1080 × 1920 screen, and managers of its own.
class InputManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform = std::make_unique<engine::HeadlessPlatform>();
        eng = std::make_unique<engine::Engine>(*platform);
        engine::Scene& scene = eng->GetScene();
        root = scene.CreateNode("CameraRoot");
        engine::Node* camNode = scene.CreateNode("Main Camera", root);
        camera = camNode->AddComponent<engine::Camera>();
        camera->SetFieldOfView(60);
        cameras.Start(&scene);
        im.cameraManager = &cameras;
        im.PointerOverBackgroundSource = [this] { return overBackground; };
        im.CompassStateSource = [this] { return compassOn; };
        im.Start(&scene);
        // The camera at 60° from the first frame (the opening zoom from 1° has a test of its own).
        im.scaleResultLerp = 60;
        Global::StarInfoMode = false;
    }
    void TearDown() override { Global::StarInfoMode = false; }

    // Frame helpers: each call is one frame of input handed to the manager.
    void Frame(RuntimePlatform p = kPhone) { im.UpdateWith(input, p, dt); }
    void Touches(std::initializer_list<std::pair<TouchPhase, Vec2>> touches, RuntimePlatform p = kPhone) {
        input.BeginFrame();
        int id = 0;
        for (const auto& [phase, pos] : touches) input.SetTouch(id++, phase, pos);
        Frame(p);
    }
    // Two fingers on a horizontal line through the screen centre, `from` then `to` pixels apart.
    void Pinch(float from, float to) {
        const Vec2 c{540, 960};
        Touches({{TouchPhase::Began, c - Vec2{from / 2, 0}}, {TouchPhase::Began, c + Vec2{from / 2, 0}}});
        Touches({{TouchPhase::Moved, c - Vec2{to / 2, 0}}, {TouchPhase::Moved, c + Vec2{to / 2, 0}}});
    }
    void LiftAll() {
        input.BeginFrame();
        for (const auto& t : std::vector<engine::Touch>(input.Touches()))
            input.SetTouch(t.fingerId, TouchPhase::Ended, t.position);
        Frame();
        input.BeginFrame();
    }
    // One finger dragged from `from` to `to` in one frame (a touch that began in an earlier frame).
    void DragOnce(Vec2 from, Vec2 to) {
        input.BeginFrame();
        input.SetTouch(0, TouchPhase::Began, from);
        Frame();
        input.BeginFrame();
        input.SetTouch(0, TouchPhase::Moved, to);
        Frame();
        LiftAll();
    }
    // The yaw (degrees) of screen column x as seen by the camera looking along +z with `fovDeg`.
    static float YawOfColumn(float x, float fovDeg) {
        const float focal = 960.0f / std::tan(fovDeg * 0.5f * engine::kDeg2Rad);
        return std::atan((x - 540.0f) / focal) * engine::kRad2Deg;
    }

    std::unique_ptr<engine::HeadlessPlatform> platform;
    std::unique_ptr<engine::Engine> eng;
    engine::Node* root = nullptr;
    engine::Camera* camera = nullptr;
    MainCameraManager cameras;
    InputManager im;
    Input input;
    float dt = 1.0f / 60.0f;
    bool overBackground = true;
    bool compassOn = false;
};

TEST_F(InputManagerTest, PinchScalesTheTargetByTheInverseFingerDistanceRatio) {
    struct Case {
        float startFov, from, to, expected;
    };
    const Case cases[] = {
        {60, 200, 400, 30},   // spreading halves the field
        {30, 400, 200, 60},   // closing doubles it
        {60, 400, 50, 120},   // ×8 would be 480: clamped to viewMax
        {1, 50, 4000, 0.05f}, // ÷80 would be 0.0125: clamped to viewMin
    };
    for (const Case& c : cases) {
        im.fieldOfView = c.startFov;
        Pinch(c.from, c.to);
        EXPECT_NEAR(im.fieldOfView, c.expected, 1e-3) << c.startFov << "° " << c.from << " -> " << c.to;
        LiftAll();
    }
}

TEST_F(InputManagerTest, PinchRestartsWhenTouchOneBeginsAgain) {
    im.fieldOfView = 60;
    Pinch(200, 400);  // 30
    // Touch 1 lifts and lands again 100 px from touch 0: the pinch starts anew from 30° and 100 px.
    input.BeginFrame();
    input.SetTouch(1, TouchPhase::Ended, {740, 960});
    Frame();
    input.BeginFrame();
    input.SetTouch(1, TouchPhase::Began, {440, 960});
    Frame();
    EXPECT_NEAR(im.scaleDistance, 100, 1e-3);
    EXPECT_NEAR(im.scaleResultPre, 30, 1e-3);
    input.BeginFrame();
    input.SetTouch(1, TouchPhase::Moved, {540, 960});  // 200 px apart now
    Frame();
    EXPECT_NEAR(im.fieldOfView, 15, 1e-3);
}

TEST_F(InputManagerTest, PinchFromOnePixelKeepsTheTargetUntilTheFingersPartThenStartsThere) {
    // A pinch that begins with both fingers on one pixel would divide by a zero starting distance.
    im.fieldOfView = 60;
    const Vec2 c{540, 960};
    Touches({{TouchPhase::Began, c}, {TouchPhase::Began, c}});
    Touches({{TouchPhase::Stationary, c}, {TouchPhase::Stationary, c}});
    EXPECT_FLOAT_EQ(im.fieldOfView, 60);
    Touches({{TouchPhase::Moved, c - Vec2{100, 0}}, {TouchPhase::Moved, c + Vec2{100, 0}}});
    EXPECT_FLOAT_EQ(im.fieldOfView, 60) << "the first frame apart is the pinch's start";
    EXPECT_NEAR(im.scaleDistance, 200, 1e-3);
    Touches({{TouchPhase::Moved, c - Vec2{200, 0}}, {TouchPhase::Moved, c + Vec2{200, 0}}});
    EXPECT_NEAR(im.fieldOfView, 30, 1e-3);
    // Fingers meeting again mid-pinch keep the target instead of forming an infinite ratio.
    Touches({{TouchPhase::Moved, c}, {TouchPhase::Moved, c}});
    EXPECT_TRUE(std::isfinite(im.fieldOfView));
    EXPECT_NEAR(im.fieldOfView, 30, 1e-3);
}

TEST_F(InputManagerTest, ThreeFingersDoNotPinch) {
    im.fieldOfView = 60;
    Touches({{TouchPhase::Began, {100, 100}}, {TouchPhase::Began, {300, 100}}, {TouchPhase::Began, {500, 100}}});
    Touches({{TouchPhase::Moved, {0, 100}}, {TouchPhase::Moved, {600, 100}}, {TouchPhase::Moved, {900, 100}}});
    EXPECT_FLOAT_EQ(im.fieldOfView, 60);
}

TEST_F(InputManagerTest, TheCameraFollowsTheTargetAtTenTimesDtAndOpensWithAZoomOutFromOneDegree) {
    im.scaleResultLerp = 1;  // as the manager starts
    im.SetView(50);
    dt = 0.05f;  // 10 × dt = 0.5: halfway each frame
    input.BeginFrame();
    Frame();
    EXPECT_NEAR(im.scaleResultLerp, 25.5f, 1e-4);  // 1 + (50 - 1) × 0.5
    EXPECT_NEAR(camera->FieldOfView(), 25.5f, 1e-4);
    EXPECT_NEAR(im.GetView(), 25.5f, 1e-4);
    Frame();
    EXPECT_NEAR(im.GetView(), 37.75f, 1e-4);
    // GetView right after SetView is the smoothed value, not the new target.
    im.SetView(10);
    EXPECT_NEAR(im.GetView(), 37.75f, 1e-4);
    dt = 0.2f;  // 10 × dt beyond 1 is clamped: the target is reached at once
    Frame();
    EXPECT_NEAR(im.GetView(), 10, 1e-4);
}

TEST_F(InputManagerTest, SetViewTargetsAreClampedOnThePhone) {
    struct Case {
        const char* what;
        float start;
        void (InputManager::*op)();
        float expected;
    };
    const Case cases[] = {
        {"SetViewAdd from 0.08", 0.08f, &InputManager::SetViewAdd, 0.05f},
        {"SetViewAdd from 60", 60, &InputManager::SetViewAdd, 30},
        {"SetViewMinus from 90", 90, &InputManager::SetViewMinus, 120},
        {"SetViewMinus from 10", 10, &InputManager::SetViewMinus, 20},
    };
    for (const Case& c : cases) {
        im.fieldOfView = c.start;
        (im.*c.op)();
        EXPECT_NEAR(im.fieldOfView, c.expected, 1e-5) << c.what;
    }
    im.SetView(500);
    EXPECT_FLOAT_EQ(im.fieldOfView, 500) << "SetView itself does not clamp";
    EXPECT_FLOAT_EQ(im.scaleValue, 500);
    input.BeginFrame();
    Frame();
    EXPECT_FLOAT_EQ(im.fieldOfView, 120);
    im.SetView(0.001f);
    Frame();
    EXPECT_FLOAT_EQ(im.fieldOfView, 0.05f);
}

TEST_F(InputManagerTest, ClampAngleWrapsOnceAndLimitsThePitch) {
    struct Case {
        float x, y, expectX, expectY;
    };
    const Case cases[] = {
        {0, 0, 0, 0},        {-86, 10, -85, 10},   {86, -10, 85, -10},  {350, 0, -10, 0},
        {-350, 0, 10, 0},    {0, 181, 0, -179},    {0, -181, 0, 179},   {0, 180, 0, 180},
        {200, 359, -85, -1}, {-190, -200, 85, 160},
    };
    for (const Case& c : cases) {
        im.RotationX = c.x;
        im.RotationY = c.y;
        im.ClampAngle();
        EXPECT_NEAR(im.RotationX, c.expectX, 1e-4) << "x " << c.x << " y " << c.y;
        EXPECT_NEAR(im.RotationY, c.expectY, 1e-4) << "x " << c.x << " y " << c.y;
    }
}

TEST_F(InputManagerTest, DraggingRightTurnsTheViewLeftByTheAngleTheCastsPredict) {
    camera->SetFieldOfView(60);
    DragOnce({540, 960}, {740, 960});
    // The casts are taken at the finger's new place m = 740 and at m + d = 940.
    const float predicted = YawOfColumn(940, 60) - YawOfColumn(740, 60);
    EXPECT_NEAR(im.RotationY, -predicted, 0.05f);
    EXPECT_NEAR(im.RotationX, 0, 0.05f);
    ASSERT_TRUE(im.HasAim());
    // The aim is the Euler rotation of the angles; the root slerps towards it.
    EXPECT_LT(engine::Angle(im.aimQuaternion, engine::Quat::Euler(im.RotationX, im.RotationY, 0)), 0.01f);
    EXPECT_GT(engine::Angle(root->Rotation(), engine::Quat::Identity()), 0.1f);
}

TEST_F(InputManagerTest, TheRootSlerpsToTheAimAtFiveTimesDt) {
    im.aimQuaternion = engine::Quat::Euler(0, 40, 0);
    im.SetLookAt(Vec3{0, 0, 1}, false);  // sets an aim at identity, turning the root there at once
    im.aimQuaternion = engine::Quat::Euler(0, 40, 0);
    dt = 0.1f;  // 5 × dt = 0.5
    input.BeginFrame();
    Frame();
    EXPECT_NEAR(engine::Angle(root->Rotation(), engine::Quat::Identity()), 20, 0.05f);
    Frame();
    EXPECT_NEAR(engine::Angle(root->Rotation(), engine::Quat::Identity()), 30, 0.05f);
}

TEST_F(InputManagerTest, PitchStopsAtMinus85AndDraggingBackRespondsAtOnce) {
    // Dragging the fingers down the screen (towards y = 0) pulls the sky down: the view looks up
    // (negative pitch).
    for (int i = 0; i < 40; ++i) {
        DragOnce({540, 1400}, {540, 500});
        root->SetRotation(im.aimQuaternion);  // keep the casts in step with the aim
    }
    EXPECT_FLOAT_EQ(im.RotationX, -85);
    DragOnce({540, 500}, {540, 600});
    EXPECT_GT(im.RotationX, -85);
    EXPECT_LT(im.RotationX, -80);
}

TEST_F(InputManagerTest, CrossingYawZeroAnd360IsSmooth) {
    // Turn step by step past yaw ±180 and back through 0; consecutive aims stay close.
    engine::Quat previous = engine::Quat::Identity();
    float maxStep = 0;
    for (int i = 0; i < 60; ++i) {
        DragOnce({540, 960}, {840, 960});
        root->SetRotation(im.aimQuaternion);
        maxStep = std::max(maxStep, engine::Angle(previous, im.aimQuaternion));
        previous = im.aimQuaternion;
        EXPECT_GE(im.RotationY, -180);
        EXPECT_LE(im.RotationY, 180);
    }
    const float stepDeg = YawOfColumn(1140, 60) - YawOfColumn(840, 60);
    EXPECT_LT(maxStep, stepDeg + 0.5f) << "no jump at the wrap";
    EXPECT_GT(60 * stepDeg, 360) << "the drag went all the way round";
}

TEST_F(InputManagerTest, AFingerOnAPanelOrCompassModeStopsTurningButNotZooming) {
    struct Case {
        const char* what;
        bool overBackground, compassOn;
    };
    const Case cases[] = {
        {"a finger on a panel", false, false},
        {"compass mode", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        overBackground = c.overBackground;
        compassOn = c.compassOn;
        DragOnce({540, 960}, {740, 960});
        EXPECT_FLOAT_EQ(im.RotationY, 0);
        EXPECT_FALSE(im.HasAim());
        im.fieldOfView = 60;
        Pinch(200, 400);
        EXPECT_NEAR(im.fieldOfView, 30, 1e-3);
        LiftAll();
    }
}

// ---- desktop ----

class DesktopInputTest : public InputManagerTest {
protected:
    // One frame with the mouse moved by `delta` pixels, the right (1) or left (0) button held.
    void MouseFrame(Vec2 delta, int button, bool pressedThisFrame = false) {
        input.BeginFrame();
        if (pressedThisFrame) input.SetMouseButton(button, true);
        input.SetMousePosition(mouse + delta);
        mouse = mouse + delta;
        Frame(kDesktop);
    }
    void Release(int button) {
        input.BeginFrame();
        input.SetMouseButton(button, false);
        Frame(kDesktop);
    }
    void SetUp() override {
        InputManagerTest::SetUp();
        input.BeginFrame();
        input.SetMousePosition(mouse);
        Frame(kDesktop);
    }
    Vec2 mouse{540, 960};
};

TEST_F(DesktopInputTest, RightDragAccumulatesPanAndClampedTiltAndSlerpsTheRoot) {
    MouseFrame({0, 0}, 1, true);
    MouseFrame({100, 0}, 1);  // Mouse X = 10; pan = 10 × 60 / −60 = −10; panAngle = 3 × −10
    EXPECT_NEAR(cameras.panAngle, -30, 1e-3);
    EXPECT_NEAR(engine::Angle(root->LocalRotation(), engine::Quat::Identity()), 30 * 4 * dt, 0.05f);
    for (int i = 0; i < 20; ++i) MouseFrame({0, 100}, 1);  // Mouse Y 10: tilt = −10, tiltAngle += 30
    EXPECT_FLOAT_EQ(cameras.tiltAngle, 85);
    for (int i = 0; i < 20; ++i) MouseFrame({0, -100}, 1);
    EXPECT_FLOAT_EQ(cameras.tiltAngle, -85);
    Release(1);
    const float pan = cameras.panAngle;
    MouseFrame({100, 0}, 1);
    EXPECT_FLOAT_EQ(cameras.panAngle, pan) << "no turning without a button";
}

TEST_F(DesktopInputTest, StarInfoModeTurnsAtOnce) {
    Global::StarInfoMode = true;
    MouseFrame({0, 0}, 1, true);
    MouseFrame({100, 0}, 1);
    EXPECT_LT(engine::Angle(root->Rotation(), engine::Quat::Euler(0, -30, 0)), 0.01f);
}

TEST_F(DesktopInputTest, TheWheelStaysWithinOneTo120AndRollingForwardNarrowsTheField) {
    input.BeginFrame();
    input.AddScroll(1);
    Frame(kDesktop);
    EXPECT_LT(im.scaleValue, 60);
    for (int i = 0; i < 200; ++i) {
        input.BeginFrame();
        input.AddScroll(50);
        Frame(kDesktop);
    }
    EXPECT_FLOAT_EQ(im.scaleValue, 1);
    for (int i = 0; i < 200; ++i) {
        input.BeginFrame();
        input.AddScroll(-50);
        Frame(kDesktop);
    }
    EXPECT_FLOAT_EQ(im.scaleValue, 120);
    EXPECT_NEAR(camera->FieldOfView(), 120, 0.5f) << "the camera follows the smoothed value";
    // Over a panel the wheel is the panel's (the information panel's chart scrolls with it).
    overBackground = false;
    input.BeginFrame();
    input.AddScroll(5);
    Frame(kDesktop);
    EXPECT_FLOAT_EQ(im.scaleValue, 120);
}

// A notch's zoom once depended on the frame rate (42 to 69 notches from 50 to 1 degree): now the
// same notches reach the same target at 20, 60 and 144 frames a second, and the smoothed field of
// view gets there in the same time.
TEST_F(DesktopInputTest, TheWheelZoomsAsMuchPerNotchAtAnyFrameRate) {
    std::vector<float> targets, fields;
    for (const float rate : {20.0f, 60.0f, 144.0f}) {
        im.SetView(50);
        dt = 1.0f / rate;
        for (int notch = 0; notch < 12; ++notch) {
            input.BeginFrame();
            input.AddScroll(1);
            Frame(kDesktop);
        }
        targets.push_back(im.scaleValue);
        for (int f = 1; f < static_cast<int>(rate); ++f) {  // the rest of one second
            input.BeginFrame();
            Frame(kDesktop);
        }
        fields.push_back(camera->FieldOfView());
    }
    EXPECT_NEAR(targets[0], 50 - 12 * 500.0f * InputManager::kWheelSecondsPerNotch * engine::Input::kScrollAxisScale, 0.01f);
    for (std::size_t i = 1; i < targets.size(); ++i) {
        EXPECT_FLOAT_EQ(targets[i], targets[0]);
        EXPECT_NEAR(fields[i], fields[0], 0.5f);
    }
}

TEST_F(DesktopInputTest, ALeftDragTurnsOnlyWhenItStartsOnTheSkyBackground) {
    overBackground = false;
    MouseFrame({0, 0}, 0, true);
    MouseFrame({100, 0}, 0);
    EXPECT_FLOAT_EQ(cameras.panAngle, 0);
    Release(0);
    overBackground = true;
    MouseFrame({0, 0}, 0, true);
    overBackground = false;  // the drag goes on over a panel: it keeps turning until released
    MouseFrame({100, 0}, 0);
    EXPECT_NEAR(cameras.panAngle, -30, 1e-3);
    Release(0);
    MouseFrame({100, 0}, 0);
    EXPECT_NEAR(cameras.panAngle, -30, 1e-3);
}

TEST_F(DesktopInputTest, SetLookAtTurnsAtOnceAndTheNextDragContinuesFromThere) {
    // Once, a search result only moved the aim on a desktop other than the Windows editor, which the
    // mouse path never reads, and the next drag snapped back to the old mouse angles.
    const Vec3 target = engine::Quat::Euler(-30, 120, 0) * Vec3{0, 0, 500};
    im.SetLookAt(target, false);
    EXPECT_NEAR(im.RotationX, -30, 0.01f);
    EXPECT_NEAR(im.RotationY, 120, 0.01f);
    EXPECT_LT(engine::Angle(root->Rotation(), engine::Quat::Euler(-30, 120, 0)), 0.01f);
    EXPECT_NEAR(cameras.tiltAngle, -30, 0.01f);
    EXPECT_NEAR(cameras.panAngle, 120, 0.01f);
    MouseFrame({0, 0}, 1, true);
    MouseFrame({10, 0}, 1);  // a small turn: pan −3°
    EXPECT_LT(engine::Angle(root->Rotation(), engine::Quat::Euler(-30, 120, 0)), 3.01f);
}

TEST_F(InputManagerTest, SetLookAtOnThePhoneTurnsTheRootAtOnceAndLeavesTheFieldOfView) {
    im.fieldOfView = 42;
    input.BeginFrame();
    Frame();
    const Vec3 target = engine::Quat::Euler(20, -100, 0) * Vec3{0, 0, 777};
    im.SetLookAt(target, false);
    EXPECT_NEAR(im.RotationX, 20, 0.01f);
    EXPECT_NEAR(im.RotationY, -100, 0.01f);
    EXPECT_LT(engine::Angle(root->Rotation(), im.aimQuaternion), 0.01f);
    EXPECT_FLOAT_EQ(im.fieldOfView, 42);
    EXPECT_FLOAT_EQ(cameras.panAngle, 0) << "the phone's angles are not the desktop's";
    // A point 2° from the zenith: the pitch is held at 85° above the horizontal plane.
    im.SetLookAt(Vec3{0, 777, 27}, true);
    EXPECT_FLOAT_EQ(im.RotationX, -85);
}

TEST(InputManagerStartTest, WithoutACameraRootNothingIsTurnedAndTheLogSaysWhy) {
    engine::HeadlessPlatform platform;
    engine::Engine eng(platform);
    InputManager im;
    im.PointerOverBackgroundSource = [] { return true; };
    im.Start(&eng.GetScene());
    EXPECT_NE(im.TransLookAt(), nullptr);
    EXPECT_EQ(im.CameraRoot(), nullptr);
    Input input;
    input.BeginFrame();
    input.SetTouch(0, TouchPhase::Began, {100, 100});
    im.UpdateWith(input, kPhone, 0.1f);
    input.BeginFrame();
    input.SetTouch(0, TouchPhase::Moved, {300, 100});
    im.UpdateWith(input, kPhone, 0.1f);  // no crash, no camera: nothing to cast with
    EXPECT_FLOAT_EQ(im.GetView(), im.scaleResultLerp);
    EXPECT_TRUE(engine::Log::Contains("no node \"CameraRoot\""));
}

}  // namespace

namespace {

// A pointer that arrives and presses in the same frame (a touch screen, a pen, a scripted tap after
// the pointer rested elsewhere) once had the jump counted as drag movement: one tap turned the view
// 8.7 degrees. The press frame's movement is the arrival; turning counts from the next frame.
TEST_F(DesktopInputTest, APressThatArrivesWithAJumpDoesNotTurn) {
    overBackground = true;
    for (int button : {0, 1}) {
        const float pan = cameras.panAngle;
        const float tilt = cameras.tiltAngle;
        MouseFrame({-400, 300}, button, true);
        EXPECT_FLOAT_EQ(cameras.panAngle, pan) << "button " << button;
        EXPECT_FLOAT_EQ(cameras.tiltAngle, tilt) << "button " << button;
        MouseFrame({100, 0}, button);
        EXPECT_NEAR(cameras.panAngle, pan - 30, 1e-3) << "the drag after the press turns, button " << button;
        Release(button);
    }
}

// The zoom buttons once changed only the phone's target, so on the desktop they did nothing.
TEST_F(DesktopInputTest, ZoomButtonsChangeTheDesktopFieldOfViewWithinTheWheelBounds) {
    struct {
        float start;
        void (InputManager::*op)();
        float expected;
    } const cases[] = {
        {60, &InputManager::SetViewAdd, 30},  {1.5f, &InputManager::SetViewAdd, 1},
        {50, &InputManager::SetViewMinus, 100}, {90, &InputManager::SetViewMinus, 120},
    };
    for (const auto& c : cases) {
        im.scaleValue = c.start;
        (im.*c.op)();
        EXPECT_FLOAT_EQ(im.scaleValue, c.expected) << c.start;
    }
    im.scaleValue = 60;
    im.SetViewAdd();
    dt = 0.2f;  // the smoothing reaches the target at once
    input.BeginFrame();
    Frame(kDesktop);
    EXPECT_NEAR(camera->FieldOfView(), 30, 1e-3);
}

}  // namespace
