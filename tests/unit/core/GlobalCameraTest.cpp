// Global's cached lookups of the camera root and the main camera, and how they find a new node once
// the cached one is destroyed.
#include <gtest/gtest.h>

#include <memory>

#include "core/Global.h"
#include "engine/app/Engine.h"
#include "engine/app/Platform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "tests/support/FixedPlatform.h"

namespace {


// Builds small scenes and checks which nodes Global::GetCameraRoot and Global::GetCamera return.
// The root is looked up by the name CameraRoot, and a camera below it is preferred to the scene's
// other cameras. Both results are kept in static handles that outlast a single test, so the
// fixture clears them before and after each one, the second time while the engine still lives.
class GlobalCamera : public ::testing::Test {
protected:
    void SetUp() override {
        eng = std::make_unique<engine::Engine>(platform);
        Global::m_CameraRoot = {};
        Global::m_Camera = {};
    }
    void TearDown() override {
        Global::m_CameraRoot = {};
        Global::m_Camera = {};
        eng.reset();
    }
    engine::Scene& Scene() { return eng->GetScene(); }

    testsupport::FixedPlatform platform;
    std::unique_ptr<engine::Engine> eng;
};

}  // namespace

TEST_F(GlobalCamera, FindsTheRootAndTheCameraBelowItAndCachesThem) {
    // A camera outside the root with a lower depth must not win: the main camera is the view's own.
    engine::Node* ui = Scene().CreateNode("UICamera");
    ui->AddComponent<engine::Camera>()->SetDepth(-5);
    engine::Node* root = Scene().CreateNode("CameraRoot");
    engine::Node* cameraNode = Scene().CreateNode("Main Camera", root);
    engine::Camera* camera = cameraNode->AddComponent<engine::Camera>();

    // The lookups come first because they fill the two handles that are read directly below.
    EXPECT_EQ(Global::GetCameraRoot(), root);
    EXPECT_EQ(Global::GetCamera(), camera);
    EXPECT_EQ(Global::m_CameraRoot.Get(), root);
    EXPECT_EQ(Global::m_Camera.Get(), camera);
}

TEST_F(GlobalCamera, FindsANewRootOnceTheCachedOneIsDestroyed) {
    engine::Node* first = Scene().CreateNode("CameraRoot");
    Scene().CreateNode("Main Camera", first)->AddComponent<engine::Camera>();
    ASSERT_EQ(Global::GetCameraRoot(), first);
    ASSERT_NE(Global::GetCamera(), nullptr);

    // The camera is a child of the root and goes with it, so both cached handles go dead in one
    // step.
    Scene().DestroyImmediate(first);
    EXPECT_EQ(Global::GetCameraRoot(), nullptr);
    // No other camera is left in the scene, so the fallback finds nothing either. These misses
    // must not stick, or the second root would stay unseen.
    EXPECT_EQ(Global::GetCamera(), nullptr);

    engine::Node* second = Scene().CreateNode("CameraRoot");
    engine::Camera* camera = Scene().CreateNode("Main Camera", second)->AddComponent<engine::Camera>();
    EXPECT_EQ(Global::GetCameraRoot(), second);
    EXPECT_EQ(Global::GetCamera(), camera);
}

TEST_F(GlobalCamera, WithoutARootTheSceneMainCameraServes) {
    // The name plays no part here: with no root to search, any name will do for the scene's one
    // camera.
    engine::Camera* only = Scene().CreateNode("Some Camera")->AddComponent<engine::Camera>();
    EXPECT_EQ(Global::GetCameraRoot(), nullptr);
    EXPECT_EQ(Global::GetCamera(), only);
}
