// Whether the overlay hides everything the cameras draw: only a plain, fully opaque, unclipped
// upright rectangle reaching past every edge of the screen does (the render pass then draws no
// camera, so a rectangle wrongly taken for a cover would blank the sky).
#include <gtest/gtest.h>

#include <memory>

#include "engine/render/Overlay.h"
#include "engine/render/Texture.h"

using namespace engine;

namespace {

constexpr Vec2 kScreen{540, 960};

TEST(OverlayCover, OnlyAPlainOpaqueUnclippedRectangleOverTheWholeScreenCovers) {
    const auto picture = Texture::Create(4, 4, {});
    struct Case {
        const char* what;
        ScreenRect rect;
        Color color;
        bool textured, clipped, covers;
    };
    const Case cases[] = {
        {"the screen exactly", {0, 0, 540, 960}, {0.02f, 0.04f, 0.09f, 1}, false, false, true},
        {"past every edge", {-5, -5, 600, 1000}, {0, 0, 0, 1}, false, false, true},
        {"a pixel short at the top", {0, 0, 540, 959}, {0, 0, 0, 1}, false, false, false},
        {"a pixel short at the left", {1, 0, 539, 960}, {0, 0, 0, 1}, false, false, false},
        {"not quite opaque", {0, 0, 540, 960}, {0, 0, 0, 0.99f}, false, false, false},
        {"a picture (its texels may be transparent)", {0, 0, 540, 960}, {1, 1, 1, 1}, true, false, false},
        {"inside a clip", {0, 0, 540, 960}, {0, 0, 0, 1}, false, true, false},
    };
    for (const Case& c : cases) {
        OverlayDrawList list;
        list.SetScreen(kScreen);
        if (c.clipped) list.PushClip({0, 0, 540, 480});
        list.AddRect(c.rect, c.color, c.textured ? picture : nullptr);
        EXPECT_EQ(list.CoversScreen(), c.covers) << c.what;
    }
}

TEST(OverlayCover, CornersThatCrossOrTurnDoNotCoverAndClearForgetsACover) {
    OverlayDrawList list;
    list.SetScreen(kScreen);
    // A bow tie: its two triangles leave half the screen open.
    const Vec2 crossed[4] = {{0, 0}, {540, 960}, {540, 0}, {0, 960}};
    list.AddQuad(crossed, Color::Black());
    EXPECT_FALSE(list.CoversScreen());
    // Turned a little: no longer upright, whatever its size.
    const Vec2 turned[4] = {{-10, 0}, {550, -10}, {560, 960}, {0, 970}};
    list.AddQuad(turned, Color::Black());
    EXPECT_FALSE(list.CoversScreen());
    // Drawn from the top-left corner round the other way: still the whole screen.
    const Vec2 round[4] = {{0, 960}, {0, 0}, {540, 0}, {540, 960}};
    list.AddQuad(round, Color::Black());
    EXPECT_TRUE(list.CoversScreen());
    list.Clear();
    EXPECT_FALSE(list.CoversScreen());
    // Without a screen nothing can be known to cover it.
    OverlayDrawList unset;
    unset.AddRect({0, 0, 540, 960}, Color::Black());
    EXPECT_FALSE(unset.CoversScreen());
}

}  // namespace
