// The labels overlay's placement rule on a bare headless engine: a label stands 90 interface units
// above its object's screen point, turned against the camera root's roll, and is hidden when the
// object is off screen or behind the viewer.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/app/Engine.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "panels/DlgStarTips/DlgStarTips.h"
#include "tests/support/FixedPlatform.h"

namespace {

constexpr float kWidth = 1080, kHeight = 1920;
constexpr float kDepth = 1477;  // Global::CameraDistance + Global::SphereRadius

class DlgStarTipsPlacementTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        m_engine = std::make_unique<engine::Engine>(m_platform);
        engine::Scene& scene = m_engine->GetScene();
        m_cameraRoot = scene.CreateNode("CameraRoot");
        m_camera = scene.CreateNode("Main Camera", m_cameraRoot)->AddComponent<engine::Camera>();
        m_camera->SetFieldOfView(50);
        m_camera->SetClipPlanes(1, 3000);
        m_camera->SetPixelSize({kWidth, kHeight});
        // An overlay canvas of one unit per pixel: local points are pixels from the screen centre.
        engine::Node* canvas = scene.CreateNode("UIRoot");
        canvas->AddComponent<engine::RectTransform>();
        canvas->AddComponent<engine::Canvas>()->FitScreen({kWidth, kHeight}, 1.0f);
        m_label = scene.CreateNode("Label", canvas);
        m_label->AddComponent<engine::RectTransform>();
        m_object = scene.CreateNode("Object");
    }

    // Puts the object where the camera sees the screen pixel (x, y), then places the label.
    void PlaceFor(float x, float y, float height = DlgStarTips::kLabelHeight) {
        m_object->SetPosition(m_camera->ScreenToWorldPoint({x, y, kDepth}));
        m_label->SetActive(true);
        DlgStarTips::SetTipsPosition(m_object, m_label, height);
    }

    testsupport::FixedPlatform m_platform;
    std::unique_ptr<engine::Engine> m_engine;
    engine::Node* m_cameraRoot = nullptr;
    engine::Camera* m_camera = nullptr;
    engine::Node* m_label = nullptr;
    engine::Node* m_object = nullptr;
};

TEST_F(DlgStarTipsPlacementTest, ALabelIsShownOnlyForScreenPointsFromOneToTheScreensSize) {
    struct Case {
        float x, y;
        bool shown;
    } cases[] = {
        {0.5f, 960, false}, {1.0f, 960, true},        {540, 0.5f, false},     {540, 1.0f, true},
        {kWidth, 960, true}, {kWidth + 1, 960, false}, {540, kHeight, true},   {540, kHeight + 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "screen point " << c.x << ", " << c.y);
        PlaceFor(c.x, c.y);
        EXPECT_EQ(m_label->ActiveSelf(), c.shown);
    }
}

TEST_F(DlgStarTipsPlacementTest, ALabelStandsItsHeightAboveTheObjectsScreenPoint) {
    PlaceFor(300, 500);
    ASSERT_TRUE(m_label->ActiveSelf());
    EXPECT_NEAR(m_label->LocalPosition().x, 300 - kWidth / 2, 0.05f);
    EXPECT_NEAR(m_label->LocalPosition().y, 500 - kHeight / 2 + 90, 0.05f);
    // A sign (height 0) covers the object.
    PlaceFor(300, 500, 0);
    EXPECT_NEAR(m_label->LocalPosition().y, 500 - kHeight / 2, 0.05f);
}

TEST_F(DlgStarTipsPlacementTest, AnObjectBehindTheViewerHidesItsLabelThoughItsMirrorFallsOnScreen) {
    const engine::Vec3 front = m_camera->ScreenToWorldPoint({700, 1100, kDepth});
    m_object->SetPosition(front * -1.0f);
    const engine::Vec3 s = m_camera->WorldToScreenPoint(m_object->Position());
    ASSERT_TRUE(s.x >= 1 && s.y >= 1 && s.x <= kWidth && s.y <= kHeight) << "the mirror must fall on screen";
    m_label->SetActive(true);
    DlgStarTips::SetTipsPosition(m_object, m_label, DlgStarTips::kLabelHeight);
    EXPECT_FALSE(m_label->ActiveSelf());
}

TEST_F(DlgStarTipsPlacementTest, WithTheCameraRolledThirtyDegreesTheLabelTurnsAgainstTheRoll) {
    m_cameraRoot->SetRotation(engine::Quat::Euler(0, 0, 30));
    PlaceFor(kWidth / 2, kHeight / 2);
    ASSERT_TRUE(m_label->ActiveSelf());
    // 90 units along the up direction turned by -30 degrees: (90 sin 30, 90 cos 30).
    EXPECT_NEAR(m_label->LocalPosition().x, 45.0f, 0.05f);
    EXPECT_NEAR(m_label->LocalPosition().y, 77.94f, 0.05f);
    EXPECT_NEAR(m_label->EulerAngles().z, 330.0f, 0.01f);
}

}  // namespace
