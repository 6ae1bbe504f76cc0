// The labels overlay on a bare headless engine: the placement rule (a label stands 90 interface units
// above its object's screen point, turned against the camera root's roll, and is hidden when the
// object is off screen or behind the viewer) and the 0.5 s growth and retract of a figure.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/app/Engine.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tasks/Task.h"
#include "scene/SkyObjects.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "panels/DlgStarTips/DlgStarTips.h"
#include "scene/Backdrop.h"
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

TEST_F(DlgStarTipsPlacementTest, WithTheLandscapeOnAnObjectBelowTheHorizonHasNoLabel) {
    // The camera looks at the horizon: the lower half of the screen is below it.
    Backdrop& backdrop = Backdrop::singleton();
    const bool landscape = backdrop.bLandscape;
    struct Case {
        bool landscape;
        float y;
        bool shown;
    } cases[] = {{true, 700, false}, {true, 1200, true}, {false, 700, true}, {false, 1200, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "landscape " << c.landscape << ", screen y " << c.y);
        backdrop.bLandscape = c.landscape;
        PlaceFor(540, c.y);
        ASSERT_EQ(m_object->Position().y < 0, c.y < kHeight / 2);
        EXPECT_EQ(m_label->ActiveSelf(), c.shown);
    }
    backdrop.bLandscape = landscape;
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

TEST_F(DlgStarTipsPlacementTest, ABodysNameStandsClearOfItsDiscWhenTheDiscIsDrawnLarge) {
    // The Moon: a sphere 10 units across on the sky sphere, straight ahead.
    m_object->SetPosition({0, 0, 777});
    m_object->SetLocalScale({10, 10, 10});
    EXPECT_EQ(DlgStarTips::BodyLabelHeight(m_object, m_label), DlgStarTips::kLabelHeight);
    // Zoomed to 4 degrees, its disc is about 170 px across the radius: the name stands above it.
    m_camera->SetFieldOfView(4);
    const float radiusPx = 5.0f * kHeight / (2.0f * 777.0f * std::tan(2.0f * 3.14159265f / 180.0f));
    EXPECT_NEAR(DlgStarTips::BodyLabelHeight(m_object, m_label), radiusPx + DlgStarTips::kLabelClearance, 0.5f);
}

}  // namespace

namespace {

// A constellation of two segments on a bare engine, for the figure animations.
class ConstellationFigureTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        m_engine = std::make_unique<engine::Engine>(m_platform);
        engine::Scene& scene = m_engine->GetScene();
        engine::Node* group = scene.CreateNode("天鹅座");
        m_co.node = group->Handle();
        const engine::Vec3 ends[][2] = {{{0, 0, 777}, {100, 0, 770}}, {{100, 0, 770}, {100, 80, 760}}};
        for (const auto& e : ends) {
            engine::Node* n = scene.CreateNode("天鹅座", group);
            ConstellationLineCell cell;
            cell.node = n->Handle();
            cell.line = n->AddComponent<engine::LineStrip>();
            const engine::Vec3 points[2] = {e[0], e[0]};
            cell.line->SetPoints(points);
            cell.from = cell.pos = e[0];
            cell.to = e[1];
            cell.forward = e[1] - e[0];
            m_co.line.push_back(cell);
        }
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) m_engine->RunFrame();
    }
    // The share of its full length that every segment shows (they must agree).
    float Length() const {
        float v = -1;
        for (const ConstellationLineCell& cell : m_co.line) {
            const engine::Vec3 shown = cell.line->Points()[1] - cell.pos;
            const float share = shown.Length() / cell.forward.Length();
            if (v >= 0) {
                EXPECT_NEAR(share, v, 1e-4f);
            }
            v = share;
        }
        return v;
    }

    testsupport::FixedPlatform m_platform;
    std::unique_ptr<engine::Engine> m_engine;
    ConstellationObject m_co;
};

TEST_F(ConstellationFigureTest, TheFigureGrowsToFullLengthInHalfASecondAndRetractsAfterwards) {
    DlgStarTips& tips = DlgStarTips::singleton();
    engine::FireAndForget(tips.SetConstellationLineEntry(&m_co), "growth");
    EXPECT_EQ(Length(), 0.0f);
    Frames(15);
    const float half = Length();
    EXPECT_GT(half, 0.2f);
    EXPECT_LT(half, 1.0f);
    Frames(20);
    EXPECT_NEAR(Length(), 1.0f, 1e-5f);
    // The first end never moves.
    EXPECT_EQ(m_co.line[1].line->Points()[0], m_co.line[1].from);

    m_co.isShowTips = true;
    tips.RemoveConstellation(&m_co);
    EXPECT_FALSE(m_co.isShowTips);
    Frames(15);
    EXPECT_LT(Length(), 1.0f);
    EXPECT_GT(Length(), 0.0f);
    Frames(20);
    EXPECT_NEAR(Length(), 0.0f, 1e-5f);
}

TEST_F(ConstellationFigureTest, ANewGrowthCancelsARunningRetractAndStartsFromZero) {
    DlgStarTips& tips = DlgStarTips::singleton();
    engine::FireAndForget(tips.SetConstellationLineEntry(&m_co), "growth");
    Frames(35);
    ASSERT_NEAR(Length(), 1.0f, 1e-5f);
    tips.RemoveConstellation(&m_co);
    Frames(10);
    const float retracting = Length();
    ASSERT_LT(retracting, 1.0f);
    // As the labels overlay does when the name comes back: cancel, then a fresh source. The retract
    // stops at its next step.
    m_co.cancellationTokenSource.Cancel();
    m_co.cancellationTokenSource = engine::CancellationTokenSource();
    Frames(5);
    EXPECT_NEAR(Length(), retracting, 1e-5f) << "the cancelled retract went on";
    engine::FireAndForget(tips.SetConstellationLineEntry(&m_co), "growth again");
    Frames(1);
    EXPECT_LT(Length(), retracting) << "the growth starts again from zero";
    Frames(34);
    EXPECT_NEAR(Length(), 1.0f, 1e-5f) << "the cancelled retract left the figure alone";
}

}  // namespace
