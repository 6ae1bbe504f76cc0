// The billboard widget: whatever its parents turn, it faces world forward with world up, and the
// interface toolkit registers it for layouts by its name.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/app/Engine.h"
#include "engine/assets/AssetStore.h"
#include "engine/log/Log.h"
#include "engine/math/Quat.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UGUIBillboard.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/FixedPlatform.h"

namespace {

TEST(UGUIBillboardTest, AWidgetFacesWorldForwardWhateverItsParentsTurn) {
    engine::Log::SetEcho(false);
    testsupport::FixedPlatform platform;
    engine::Engine engine(platform);
    engine::RegisterUiComponents(engine.GetAssets().Registry());
    engine::Scene& scene = engine.GetScene();
    engine::Node* parent = scene.CreateNode("Parent");
    parent->SetRotation(engine::Quat::Euler(10, 40, 30));
    engine::Node* widget = scene.CreateNode("Widget", parent);
    widget->AddComponent<engine::RectTransform>();
    auto* billboard = widget->AddComponent<engine::UGUIBillboard>();
    EXPECT_EQ(billboard->Rect(), engine::RectTransform::Find(widget));
    engine.RunFrame();
    const engine::Quat q = widget->Rotation();
    EXPECT_NEAR(std::fabs(q.w), 1.0f, 1e-5f) << q.x << " " << q.y << " " << q.z << " " << q.w;
    // And again after the parent turned on.
    parent->SetRotation(engine::Quat::Euler(0, 0, -75));
    engine.RunFrame();
    EXPECT_NEAR(std::fabs(widget->Rotation().w), 1.0f, 1e-5f);
    EXPECT_TRUE(engine.GetAssets().Registry().Contains("UGUIBillboard"));
}

}  // namespace
