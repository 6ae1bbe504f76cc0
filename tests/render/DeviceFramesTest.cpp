// What the GL device carries from one frame to the next, and what it leaves out: mipmaps switched on
// after the frame that sends a picture, the depth cleared with every frame, and the cells of a
// blended picture's sphere that add nothing; a sky hidden behind an opaque overlay readied, not drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/MathUtil.h"
#include "engine/math/Quat.h"
#include "engine/render/Mesh.h"
#include "engine/render/PictureSphere.h"
#include "engine/render/Texture.h"
#include "tests/render/RenderChecks.h"

using namespace engine;
using namespace render_checks;

namespace {

// The darkest and brightest red and the mean over the 8 x 8 pixels at the frame's centre.
struct Spread {
    int low = 255, high = 0;
    double mean = 0;
};

class DeviceFrames : public RenderChecks {
protected:
    // A checkerboard of 3 x 3 texel squares, 256 texels wide, mipmapped, drawn about 16 times smaller
    // at the frame's centre (60° of view, distance 10).
    std::shared_ptr<Texture> AddMinifiedCheckerboard() {
        auto board = Texture::Create(256, 256, {TextureFilter::LinearMipmap, TextureWrap::Clamp});
        for (int y = 0; y < 256; ++y) {
            for (int x = 0; x < 256; ++x) board->SetPixel(x, y, (x / 3 + y / 3) % 2 ? Color::White() : Color::Black());
        }
        board->Apply();
        auto mat = Material::Create("Unlit/Texture");
        mat->SetTexture("_Texture", board);
        m_camera->SetFieldOfView(60);
        const float pixel = 2 * 10 * std::tan(30 * kDeg2Rad) / kHeight;  // a pixel's size at distance 10
        AddQuad("Board", {0, 0, 10}, 16.5f * pixel, mat);
        return board;
    }

    Spread CentreSpread() const {
        Spread s;
        for (int y = kHeight / 2 - 4; y < kHeight / 2 + 4; ++y) {
            for (int x = kWidth / 2 - 4; x < kWidth / 2 + 4; ++x) {
                const int r = Pixel(x, y).r;
                s.low = std::min(s.low, r);
                s.high = std::max(s.high, r);
                s.mean += r / 64.0;
            }
        }
        return s;
    }
};

TEST_F(DeviceFrames, AMinifiedPictureShowsItsTexelsUntilItsMipmapsAreBuiltAndAnEvenGreyAfter) {
    std::shared_ptr<Texture> board = AddMinifiedCheckerboard();

    // The frame that sends the picture samples level 0 alone: black and white texels, not the
    // black of a texture sampled through levels it does not have yet.
    Draw();
    const Spread first = CentreSpread();
    EXPECT_LT(first.low, 60);
    EXPECT_GT(first.high, 195);
    EXPECT_GT(first.mean, 50);
    // Its mipmaps were built after that frame's draws: from the next frame on the board averages out.
    Draw();
    const Spread built = CentreSpread();
    EXPECT_GT(built.low, 95);
    EXPECT_LT(built.high, 160);

    // New pixels make the old levels stale: the picture shows its level 0 until they are built again,
    // whether the device is given the whole picture (it builds the levels itself) or a part of it
    // (all rows but the last, which the centre does not show: the driver builds them).
    board->Fill(Color::White());
    board->Apply();
    Draw();
    EXPECT_GT(CentreSpread().low, 245);
    Draw();
    EXPECT_GT(CentreSpread().low, 245);
    board->Fill(Color::Black());
    board->ApplyRows(0, 255);
    Draw();
    EXPECT_LT(CentreSpread().high, 10);
    Draw();
    EXPECT_LT(CentreSpread().high, 10);
}

TEST_F(DeviceFrames, ASkyHiddenByAnOpaqueOverlayIsReadiedNotDrawnAndShowsAsIfDrawnOnceUncovered) {
    // The loading panel's case: a plain opaque rectangle over the whole screen, the sky behind it.
    AddMinifiedCheckerboard();
    AddQuad("Red", {0, 0, 20}, 100, Flat({1, 0, 0}));
    bool covered = true;
    const Color panel{0.02f, 0.04f, 0.09f, 1};
    m_renderer->AddOverlayPainter([&](OverlayDrawList& list, Vec2 screen) {
        if (covered) list.AddRect({0, 0, screen.x, screen.y}, panel);
    });
    Draw();
    // Every pixel is the panel's: nothing of the sky, nothing of the scissored warm-up draws.
    const Rgba expected = Pixel(0, 0);
    EXPECT_NEAR(expected.b, 23, 1);
    int other = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const Rgba p = Pixel(x, y);
            other += p.r != expected.r || p.g != expected.g || p.b != expected.b ? 1 : 0;
        }
    }
    EXPECT_EQ(other, 0);
    // The hidden frame sent the board and built its mipmaps as a drawn one would: uncovered, the
    // board averages out at once, and the red quad behind shows.
    covered = false;
    Draw();
    const Spread shown = CentreSpread();
    EXPECT_GT(shown.low, 95);
    EXPECT_LT(shown.high, 160);
    EXPECT_GT(Pixel(4, 4).r, 200);
}

TEST_F(DeviceFrames, WhatANearQuadWroteIntoTheDepthOfOneFrameHidesNothingInTheNext) {
    AddQuad("Far", {0, 0, 20}, 8, Flat({1, 0, 0}));
    Node* near = AddQuad("Near", {0, 0, 5}, 2, Flat({0, 1, 0}))->GetNode();
    Draw();
    EXPECT_GT(Pixel(kWidth / 2, kHeight / 2).g, 200);
    near->SetActive(false);
    Draw();
    EXPECT_GT(Pixel(kWidth / 2, kHeight / 2).r, 200);
}

TEST_F(DeviceFrames, ASphereWithoutTheCellsItsPictureLeavesEmptyDrawsEveryPixelAsTheWholeOneDoes) {
    // A soft band winding round a black sky, as the Milky Way does (512 x 256, mipmapped).
    auto band = Texture::Create(512, 256, {TextureFilter::LinearMipmap, TextureWrap::Clamp});
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 512; ++x) {
            const float centre = 128 + 70 * std::sin(static_cast<float>(x) / 512 * 2 * kPi);
            const float light = std::max(0.0f, 1 - std::abs(static_cast<float>(y) - centre) / 14);
            band->SetPixel(x, y, {light, light * 0.9f, light * 0.8f, 1});
        }
    }
    band->Apply();
    auto mat = Material::Create("Unlit/Additive");
    mat->SetTexture("_Texture", band);
    MeshRenderer* sphere = AddQuad("Sky", {}, 100, mat);
    const std::shared_ptr<Mesh> trimmed = SphereShowingPicture(*band, BlendMode::Additive);
    ASSERT_NE(trimmed, nullptr);
    ASSERT_LT(trimmed->Indices().size(), Mesh::SharedSphere()->Indices().size() / 2);

    struct View {
        float pitch, yaw, fov;
    };
    const View views[] = {{0, 0, 120}, {0, 90, 50}, {-30, 200, 10}, {-85, 40, 120}, {80, 300, 90}, {0, 180, 2}};
    int lit = 0;
    for (const View& v : views) {
        SCOPED_TRACE(testing::Message() << "pitch " << v.pitch << " yaw " << v.yaw << " fov " << v.fov);
        m_camera->GetNode()->SetRotation(Quat::Euler(v.pitch, v.yaw, 0));
        m_camera->SetFieldOfView(v.fov);
        sphere->SetMesh(Mesh::SharedSphere());
        Draw();  // sends the picture; its mipmaps are there from the next frame
        Draw();
        const std::vector<std::uint8_t> whole = m_pixels;
        sphere->SetMesh(trimmed);
        Draw();
        EXPECT_TRUE(m_pixels == whole);
        lit += std::count_if(whole.begin(), whole.end(), [](std::uint8_t b) { return b > 0 && b < 255; }) > 0;
    }
    EXPECT_GE(lit, 3);  // the band is in most of the views, not only the black between
}

}  // namespace
