// The fixture of the render checks: one offscreen GL ES context (SDL's offscreen driver, Mesa
// llvmpipe) of 320 x 240 for the suite, a scene with a camera at the origin looking along +z, and
// the frame read back after each Draw().
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "platform/sdl/SdlGraphics.h"

namespace render_checks {

using namespace engine;

// Tests build on a fresh scene, render it with Draw() and probe single pixels through Pixel() or
// PixelAt(). The GL context lasts for the whole suite, while scene, camera and renderer are made
// again for each test. The probes read the copy taken by the last Draw(), so a change to the scene
// shows only after another one.
constexpr int kWidth = 320;
constexpr int kHeight = 240;

struct Rgba {
    int r, g, b;
};

class RenderChecks : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Log::SetEcho(false);
        s_graphics = platform::SdlGraphics::CreateOffscreen(kWidth, kHeight).release();
    }
    static void TearDownTestSuite() {
        delete s_graphics;
        s_graphics = nullptr;
    }

    void SetUp() override {
        ASSERT_NE(s_graphics, nullptr) << "no offscreen GL ES 3 context";
        m_scene = std::make_unique<Scene>();
        m_renderer = std::make_unique<Renderer>(*m_scene);
        Node* camNode = m_scene->CreateNode("Camera");
        m_camera = camNode->AddComponent<Camera>();
        // On black, any bright channel comes from something the test drew.
        m_camera->SetBackgroundColor({0, 0, 0, 1});
        m_camera->SetClipPlanes(0.3f, 2000.0f);
    }
    void TearDown() override {
        // The renderer gives up its device objects while the context still exists, and goes before
        // the scene it was built on.
        m_renderer->ReleaseDevice(&Device());
        m_renderer.reset();
        m_scene.reset();
    }

    RenderDevice& Device() { return s_graphics->Device(); }

    void Draw() {
        m_renderer->Render(&Device());
        // A fatal assertion in a helper leaves only the helper: the calling test goes on after it.
        ASSERT_TRUE(Device().ReadPixels(m_pixels, m_w, m_h));
    }
    // The pixel at (x, y) from the bottom-left corner.
    Rgba Pixel(int x, int y) const {
        // The rows are stored top first, so y = 0 is row 239 of 240. Nothing is clamped: x and y
        // must lie within the frame.
        const int row = m_h - 1 - y;
        const std::uint8_t* p = &m_pixels[(static_cast<std::size_t>(row) * m_w + x) * 4];
        return {p[0], p[1], p[2]};
    }
    Rgba PixelAt(Vec3 screen) const {
        return Pixel(static_cast<int>(std::floor(screen.x)), static_cast<int>(std::floor(screen.y)));
    }

    // The position is in world space but the size is a local scale, so a scaled parent enlarges
    // the quad.
    MeshRenderer* AddQuad(const char* name, Vec3 position, float size, std::shared_ptr<Material> material,
                          Node* parent = nullptr) {
        Node* n = m_scene->CreateNode(name, parent);
        n->SetPosition(position);
        n->SetLocalScale({size, size, size});
        auto* r = n->AddComponent<MeshRenderer>();
        r->SetSharedMaterial(std::move(material));
        return r;
    }
    // The default queue draws opaque; tests that need blending pass 3000 or so.
    static std::shared_ptr<Material> Flat(const Color& c, int queue = 2000) {
        auto m = Material::Create("Unlit/Color");
        m->SetColor("_Color", c);
        m->SetRenderQueue(queue);
        return m;
    }

    inline static platform::SdlGraphics* s_graphics = nullptr;
    std::unique_ptr<Scene> m_scene;
    std::unique_ptr<Renderer> m_renderer;
    Camera* m_camera = nullptr;
    std::vector<std::uint8_t> m_pixels;
    int m_w = 0, m_h = 0;
};

}  // namespace render_checks
