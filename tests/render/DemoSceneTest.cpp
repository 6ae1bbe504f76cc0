// The demo scene draws its sprites, grid, moon and words; QUORVIA_DEMO_SCREENSHOT=path keeps a frame.
#include <gtest/gtest.h>

#include <cstdlib>

#include "apps/quorvia/DemoScene.h"
#include "engine/log/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "platform/sdl/SdlGraphics.h"

using namespace engine;

TEST(DemoScene, DrawsSpritesInTwoBatchesAndTheWordsInTheOverlay) {
    Log::SetEcho(false);
    auto g = platform::SdlGraphics::CreateOffscreen(540, 960);
    ASSERT_TRUE(g) << "no offscreen GL ES 3 context";
    {
        Scene scene;
        Renderer renderer(scene);
        Node* sky = BuildDemoScene(scene, renderer);
        ASSERT_NE(sky, nullptr);
        renderer.Render(&g->Device());
        const RenderStats stats = renderer.LastStats();
        // Two star materials, the grid strips, the moon and a few overlay batches: far fewer draws
        // than the 400 sprites.
        EXPECT_LT(stats.drawCalls, 30u);
        EXPECT_GE(stats.instances, 400u);
        std::vector<std::uint8_t> rgba;
        int w = 0, h = 0;
        ASSERT_TRUE(g->Device().ReadPixels(rgba, w, h));
        int bright = 0, titleInk = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
                const bool lit = p[0] > 180 && p[1] > 160;
                bright += lit;
                if (y < h * 0.12 && lit) ++titleInk;  // rows are top first: the title band
            }
        }
        EXPECT_GT(bright, 500);
        EXPECT_GT(titleInk, 300);
        if (const char* path = std::getenv("QUORVIA_DEMO_SCREENSHOT")) {
            EXPECT_TRUE(Renderer::SaveScreenshot(g->Device(), path));
        }
        renderer.ReleaseDevice(&g->Device());
    }
}
