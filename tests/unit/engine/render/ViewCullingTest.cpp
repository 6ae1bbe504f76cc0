// The render pass leaves out only draws that could not change a pixel: blended draws at alpha 0
// that write no depth, and small draws wholly outside the camera's view. Each case is one drawable
// before a camera at the origin looking along +z (60 degrees, 540 x 960), counted in draw calls.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RecordingDevice.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

struct Sky {
    Sky() : renderer(scene), device({540, 960}) {
        Log::SetEcho(false);
        camera = scene.CreateNode("Camera")->AddComponent<Camera>();
        camera->SetFieldOfView(60);
        camera->SetClipPlanes(0.3f, 3000);
    }
    MeshRenderer* Quad(const char* shader, Vec3 position, float size) {
        Node* n = scene.CreateNode("Quad");
        n->SetLocalPosition(position);
        n->SetLocalScale({size, size, size});
        auto* r = n->AddComponent<MeshRenderer>();
        r->SetSharedMaterial(Material::Create(shader));
        return r;
    }
    std::uint32_t Draws() {
        renderer.Render(&device);
        return renderer.LastStats().drawCalls;
    }
    Scene scene;
    Renderer renderer;
    RecordingDevice device;
    Camera* camera = nullptr;
};

TEST(ViewCulling, DrawsLeftOutAreExactlyThoseThatChangeNoPixel) {
    // At distance 100 the view's half height is 57.7 and its half width 32.5.
    const struct {
        const char* what;
        std::function<void(Sky&)> build;
        std::uint32_t draws;
    } cases[] = {
        {"a quad ahead", [](Sky& s) { s.Quad("Unlit/Color", {0, 0, 100}, 5); }, 1},
        {"a quad behind the camera", [](Sky& s) { s.Quad("Unlit/Color", {0, 0, -100}, 5); }, 0},
        {"a quad wholly right of the view", [](Sky& s) { s.Quad("Unlit/Color", {40, 0, 100}, 5); }, 0},
        {"a quad across the right edge", [](Sky& s) { s.Quad("Unlit/Color", {34, 0, 100}, 5); }, 1},
        {"a quad wholly above the view", [](Sky& s) { s.Quad("Unlit/Color", {0, 62, 100}, 5); }, 0},
        {"a glow sprite whose centre is outside but whose glow reaches in",
         [](Sky& s) { s.Quad("Sprite/Glow", {34.5f, 0, 100}, 6); }, 1},
        {"a glow sprite well outside", [](Sky& s) { s.Quad("Sprite/Glow", {45, 0, 100}, 6); }, 0},
        {"an additive picture at alpha 0",
         [](Sky& s) { s.Quad("Unlit/Additive", {0, 0, 100}, 5)->GetMaterial().SetFloat("_Alpha", 0); }, 0},
        {"an additive picture at a little alpha",
         [](Sky& s) { s.Quad("Unlit/Additive", {0, 0, 100}, 5)->GetMaterial().SetFloat("_Alpha", 0.01f); }, 1},
        {"a blended picture whose colour has alpha 0",
         [](Sky& s) { s.Quad("Unlit/Additive", {0, 0, 100}, 5)->GetMaterial().SetColor("_Color", {1, 1, 1, 0}); }, 0},
        {"an opaque quad at alpha 0 (it still writes colour and depth)",
         [](Sky& s) { s.Quad("Unlit/Color", {0, 0, 100}, 5)->GetMaterial().SetFloat("_Alpha", 0); }, 1},
        {"a line strip wholly left of the view",
         [](Sky& s) {
             auto* l = s.scene.CreateNode("Line")->AddComponent<LineStrip>();
             const Vec3 p[] = {{-60, -10, 100}, {-60, 10, 100}};
             l->SetPoints(p);
             l->SetWidth(2, 2);
         }, 0},
        {"a line strip whose ribbon width reaches into the view",
         [](Sky& s) {
             auto* l = s.scene.CreateNode("Line")->AddComponent<LineStrip>();
             const Vec3 p[] = {{-34, -10, 100}, {-34, 10, 100}};
             l->SetPoints(p);
             l->SetWidth(6, 6);
         }, 1},
        {"a line strip crossing the view with both ends outside",
         [](Sky& s) {
             auto* l = s.scene.CreateNode("Line")->AddComponent<LineStrip>();
             const Vec3 p[] = {{-80, 0, 100}, {80, 0, 100}};
             l->SetPoints(p);
         }, 1},
    };
    for (const auto& c : cases) {
        Sky sky;
        c.build(sky);
        EXPECT_EQ(sky.Draws(), c.draws) << c.what;
    }
}

TEST(ViewCulling, AStarLevelStaysOneDrawWhereverItsStarsAre) {
    Sky sky;
    Node* level = sky.scene.CreateNode("Level");
    auto glow = Material::Create("Sprite/Glow");
    for (int i = 0; i < 40; ++i) {
        Node* n = sky.scene.CreateNode("Star", level);
        n->SetLocalPosition({static_cast<float>(i), 0, i < 39 ? -100.0f : 100.0f});  // one star ahead
        n->AddComponent<MeshRenderer>()->SetSharedMaterial(glow);
    }
    EXPECT_EQ(sky.Draws(), 1u);
    level->SetLocalPosition({0, 0, -1000});  // every star behind the camera: still drawn whole
    EXPECT_EQ(sky.Draws(), 1u);
}

// Draws left out still get their textures onto the device, two a frame, so that pictures that come
// into view together (a zoom below 30 degrees) do not all upload in one frame.
TEST(ViewCulling, TexturesOfDrawsLeftOutAreSentAheadTwoAFrame) {
    Sky sky;
    for (int i = 0; i < 5; ++i) {
        auto* r = sky.Quad("Unlit/Additive", {0, 0, 100}, 5);
        r->GetMaterial().SetFloat("_Alpha", 0);
        r->GetMaterial().SetTexture("_Texture", Texture::Create(4, 4));
    }
    const std::uint32_t uploads[] = {2, 4, 5, 5};
    for (std::uint32_t expected : uploads) {
        EXPECT_EQ(sky.Draws(), 0u);
        EXPECT_EQ(sky.device.TextureUploads(), expected);
    }
}

TEST(ViewCulling, TheOverlayLeavesOutOnlyQuadsWhollyOffTheScreenOrOutsideTheClip) {
    OverlayDrawList list;
    list.SetScreen({540, 960});
    list.AddRect({-50, 10, 40, 40}, Color::White());   // left of the screen
    list.AddRect({100, 970, 40, 40}, Color::White());  // above it
    list.AddRect({530, 950, 40, 40}, Color::White());  // across the top-right corner: kept
    list.PushClip({0, 0, 100, 100});
    list.AddRect({200, 200, 40, 40}, Color::White());  // on the screen, outside the clip
    list.AddRect({90, 90, 40, 40}, Color::White());    // across the clip's edge: kept
    list.PopClip();
    EXPECT_EQ(list.Indices().size(), 12u) << "two quads of six indices";
    list.Clear();
    list.AddRect({-50, 10, 40, 40}, Color::White());
    EXPECT_TRUE(list.Empty()) << "Clear keeps the screen";
}

}  // namespace
