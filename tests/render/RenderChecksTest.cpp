// Frames drawn offscreen and probed at the pixels that the camera maths predicts.
#include <unistd.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/assets/ImageData.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/text/Font.h"
#include "engine/text/TextLayout.h"
#include "platform/sdl/SdlGraphics.h"
#include "tests/render/RenderChecks.h"

using namespace engine;
using namespace render_checks;

namespace {


// Each test sets up a small scene, draws it and compares pixels with a position, width or colour
// worked out separately, mostly through the camera's WorldToScreenPoint(). Several draw again
// after a change, to show that the renderer follows it and keeps nothing stale. Colour checks use
// wide margins, such as above 200 or below 30, so edge smoothing and rounding do not matter. This
// first test turns the camera and the quad together, so the quad faces the view in all its cases.
TEST_F(RenderChecks, QuadLandsOnThePixelWorldToScreenPointPredicts) {
    struct Case {
        Vec3 direction;
        float fovDeg;
        Vec3 cameraEuler;
    };
    const Case cases[] = {
        {{0, 0, 1}, 60, {0, 0, 0}},       {{0.3f, 0.2f, 1}, 60, {0, 0, 0}},
        {{-0.4f, -0.1f, 1}, 40, {0, 0, 0}}, {{1, 0.2f, 0.1f}, 50, {0, 80, 0}},
        {{0.2f, 1, 0.3f}, 70, {-70, 20, 0}},
    };
    Node* quadNode = AddQuad("Quad", {}, 3.0f, Flat({1, 0.2f, 0.1f}))->GetNode();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "direction " << c.direction.x << "," << c.direction.y << ","
                                        << c.direction.z);
        m_camera->SetFieldOfView(c.fovDeg);
        m_camera->GetNode()->SetRotation(Quat::Euler(c.cameraEuler));
        // Normalizing puts the quad 300 units away whatever the direction, so its size on screen
        // stays small and the hit tests position closely.
        const Vec3 at = c.direction.Normalized() * 300.0f;
        quadNode->SetPosition(at);
        quadNode->SetRotation(m_camera->GetNode()->Rotation());  // face the camera
        Draw();
        const Vec3 screen = m_camera->WorldToScreenPoint(at);
        ASSERT_GT(screen.z, 0);
        const Rgba hit = PixelAt(screen);
        EXPECT_GT(hit.r, 200);
        EXPECT_LT(hit.g, 100);
        // A few pixels beyond the quad's predicted half-size there is only sky.
        const float half = 1.5f * m_camera->Projection().PixelsPerUnitAt(screen.z);
        // Straight ahead at 60°, one unit covers 240 / (2 * 300 * tan 30°) = 0.69 pixels. Half the
        // quad is then about 1 pixel, and this probe sits about 5 pixels right of the centre.
        const Vec3 beside{screen.x + half + 4, screen.y, screen.z};
        // A probe past the right edge has no pixel to read, so it is left out.
        if (beside.x < kWidth) {
            EXPECT_LT(PixelAt(beside).r, 30);
        }
    }
}

TEST_F(RenderChecks, RenderQueueDecidesWhichOfTwoOverlappingQuadsShows) {
    struct Case {
        int redQueue;
        int greenQueue;
        bool redOnTop;
    };
    for (const Case& c : {Case{3000, 3100, false}, Case{3100, 3000, true}, Case{2000, 2600, false}}) {
        SCOPED_TRACE(testing::Message() << "red " << c.redQueue << ", green " << c.greenQueue);
        // A new scene per case keeps the quads of earlier cases out. The new camera has its own
        // defaults: the background and clip planes from SetUp() do not carry over.
        m_scene = std::make_unique<Scene>();
        m_renderer = std::make_unique<Renderer>(*m_scene);
        m_camera = m_scene->CreateNode("Camera")->AddComponent<Camera>();
        // The red quad is nearer, so depth alone would put it in front: the queue must decide.
        AddQuad("Red", {0, 0, 50}, 20, Flat({1, 0, 0}, c.redQueue));
        // Size over distance is 30 / 60 = 0.5, against 20 / 50 = 0.4 for red, so green covers
        // red's whole outline and the centre pixel lies in both.
        AddQuad("Green", {0, 0, 60}, 30, Flat({0, 1, 0}, c.greenQueue));
        Draw();
        const Rgba centre = Pixel(kWidth / 2, kHeight / 2);
        // Queues 3000 and 3100 reach the else branch: neither quad writes depth, and green, drawn
        // later, covers red. With 2000 and 2600 red shows although redOnTop is false, because its
        // queue is below 2500.
        if (c.redOnTop || c.redQueue < 2500) {
            // An opaque red quad writes depth, so a later transparent green one behind it stays hidden.
            EXPECT_GT(centre.r, 200);
            EXPECT_LT(centre.g, 50);
        } else {
            EXPECT_GT(centre.g, 200);
            EXPECT_LT(centre.r, 50);
        }
    }
}

TEST_F(RenderChecks, AlphaZeroHidesAndHalfAlphaBlends) {
    auto hidden = Flat({1, 1, 1}, 3000);
    hidden->SetFloat("_Alpha", 0.0f);
    auto half = Flat({1, 1, 1}, 3000);
    half->SetFloat("_Alpha", 0.5f);
    // The quads span x from -15 to -5 and from 5 to 15, so neither affects the other's probe.
    AddQuad("Hidden", {-10, 0, 50}, 10, hidden);
    AddQuad("Half", {10, 0, 50}, 10, half);
    Draw();
    const Vec3 left = m_camera->WorldToScreenPoint({-10, 0, 50});
    const Vec3 right = m_camera->WorldToScreenPoint({10, 0, 50});
    EXPECT_LT(PixelAt(left).r, 5);
    // Half of white over black is 0.5 * 255 = 127.5.
    EXPECT_NEAR(PixelAt(right).r, 128, 8);
}

TEST_F(RenderChecks, LineWidthInPixelsFollowsWorldWidthAndFieldOfView) {
    struct Case {
        float widthWorld;
        float depth;
        float fovDeg;
    };
    Node* n = m_scene->CreateNode("Line");
    auto* line = n->AddComponent<LineStrip>();
    line->SetColor({0, 1, 1});
    for (const Case& c : {Case{4, 100, 60}, Case{4, 100, 30}, Case{10, 400, 45}, Case{2, 50, 90}}) {
        SCOPED_TRACE(testing::Message() << "width " << c.widthWorld << " at " << c.depth << ", fov " << c.fovDeg);
        // The strip runs far past both sides of the view in all four cases, so its ends never come
        // near the column that is measured.
        const Vec3 pts[] = {{-500, 0, c.depth}, {0, 0, c.depth}, {500, 0, c.depth}};
        line->SetPoints(pts);
        line->SetWidth(c.widthWorld, c.widthWorld);
        m_camera->SetFieldOfView(c.fovDeg);
        Draw();
        int lit = 0;
        // The line is horizontal, so the lit pixels in one column give its width.
        for (int y = 0; y < kHeight; ++y) lit += Pixel(kWidth / 2, y).g > 128 ? 1 : 0;
        // Width 4 at depth 100 and 60° gives 4 * 240 / (2 * 100 * tan 30°) = 8.3 pixels; at 30°
        // the same line gives 17.9. The tolerance of 1.5 allows for counting whole pixels at both
        // edges.
        const float expected = c.widthWorld * kHeight / (2.0f * c.depth * std::tan(c.fovDeg * kDeg2Rad / 2));
        EXPECT_NEAR(lit, expected, 1.5);
    }
}

TEST_F(RenderChecks, MovingOnePointOfALineStripMovesTheDrawnLine) {
    Node* n = m_scene->CreateNode("Line");
    auto* line = n->AddComponent<LineStrip>();
    line->SetColor({1, 1, 0});
    line->SetWidth(2, 2);
    const Vec3 pts[] = {{-30, 0, 100}, {0, 0, 100}, {30, 0, 100}};
    line->SetPoints(pts);
    // Drawing the old shape first means the second frame has to replace points the renderer has
    // already used.
    Draw();
    line->SetPoint(2, {30, 30, 100});
    Draw();
    // (25, 25) lies on the new segment from (0, 0) to (30, 30), and (25, 0) on the old one.
    const Vec3 raised = m_camera->WorldToScreenPoint({25, 25, 100});
    const Vec3 old = m_camera->WorldToScreenPoint({25, 0, 100});
    EXPECT_GT(PixelAt(raised).g, 128);
    EXPECT_LT(PixelAt(old).g, 30);
}

TEST_F(RenderChecks, TurningTheParentTurnsItsSprites) {
    Node* parent = m_scene->CreateNode("Stars");
    auto glow = Material::Create("Sprite/Glow");
    for (int i = 0; i < 3; ++i) AddQuad("Star", {0, 0, 100}, 6, glow, parent);
    // The sprites were placed straight ahead before this turn. It carries them about 26 units
    // sideways (100 * sin 15°), well clear of the centre, as they are only 6 wide.
    parent->SetRotation(Quat::AngleAxis(15, Vec3::Up()));
    Draw();
    const Vec3 where = m_camera->WorldToScreenPoint(Quat::AngleAxis(15, Vec3::Up()) * Vec3{0, 0, 100});
    EXPECT_GT(PixelAt(where).r, 200);
    EXPECT_LT(Pixel(kWidth / 2, kHeight / 2).r, 20);
    // Three sprites with the same mesh and material are expected to share one instanced draw.
    EXPECT_EQ(m_renderer->LastStats().drawCalls, 1u);
    EXPECT_EQ(m_renderer->LastStats().instances, 3u);
}

TEST_F(RenderChecks, AFieldDrawnInItsParentsFrameLandsWhereItsNodesAreAndFollowsTheirChanges) {
    // Enough sprites and quads under one turned, moved and scaled parent to be drawn in its frame.
    Node* parent = m_scene->CreateNode("Field");
    parent->SetLocalPositionAndRotation({4, -2, 10}, Quat::AngleAxis(12, Vec3::Up()));
    parent->SetLocalScale({2, 2, 2});
    auto glow = Material::Create("Sprite/Glow");
    auto flat = Flat({0.1f, 1, 0.2f});
    std::vector<Node*> sprites, quads;
    for (int i = 0; i < 10; ++i) {
        // Local x runs from -24 to 21 in steps of 5, so the 2-wide sprites do not touch and each
        // probe meets one sprite only.
        const float x = -24.0f + 5.0f * static_cast<float>(i);
        sprites.push_back(AddQuad("Star", {}, 2.0f, glow, parent)->GetNode());
        // AddQuad() sets a world position, so the local one is set afterwards to place the node in
        // the parent's frame.
        sprites.back()->SetLocalPosition({x, 6, 50});
        quads.push_back(AddQuad("Tile", {}, 1.5f, flat, parent)->GetNode());
        quads.back()->SetLocalPosition({x, -6, 50});
    }
    Draw();
    // Twenty renderers, but one draw for each of the two materials.
    EXPECT_EQ(m_renderer->LastStats().drawCalls, 2u);
    for (int i : {0, 4, 9}) {
        SCOPED_TRACE(i);
        EXPECT_GT(PixelAt(m_camera->WorldToScreenPoint(sprites[static_cast<std::size_t>(i)]->Position())).r, 200);
        // A quad 1.5 units wide locally is 3 in the world: 1.2 units off its centre is still on it.
        const Vec3 q = quads[static_cast<std::size_t>(i)]->Position();
        EXPECT_GT(PixelAt(m_camera->WorldToScreenPoint(q)).g, 200);
        EXPECT_GT(PixelAt(m_camera->WorldToScreenPoint(q + parent->Right() * 1.2f)).g, 200);
    }
    // The next frames: the parent turns, one sprite moves, another is hidden.
    parent->SetLocalRotation(Quat::AngleAxis(-8, Vec3::Up()));
    // The turn is drawn by itself first, so the next frame has to pick up changes to single nodes
    // under a parent that stays still.
    Draw();
    // Taken after the turn and before the move, so it is where the sprite showed in the last
    // frame.
    const Vec3 oldPlace = sprites[5]->Position();
    sprites[5]->SetLocalPosition({-5, 25, 50});
    sprites[2]->SetActive(false);
    Draw();
    EXPECT_GT(PixelAt(m_camera->WorldToScreenPoint(sprites[5]->Position())).r, 200);
    EXPECT_LT(PixelAt(m_camera->WorldToScreenPoint(oldPlace)).r, 30);
    EXPECT_LT(PixelAt(m_camera->WorldToScreenPoint(sprites[2]->Position())).r, 30);
    // The neighbour of the hidden sprite must still show, which would fail if hiding one dropped
    // or shifted the wrong instance.
    EXPECT_GT(PixelAt(m_camera->WorldToScreenPoint(sprites[3]->Position())).r, 200);
}

TEST_F(RenderChecks, RuntimeTextureShowsAfterApply) {
    auto tex = Texture::Create(512, 256);
    for (int y = 0; y < 256; ++y) {
        // Columns 0 to 255 are red and 256 to 511 blue.
        for (int x = 0; x < 512; ++x) tex->SetPixel(x, y, x < 256 ? Color{1, 0, 0} : Color{0, 0, 1});
    }
    tex->Apply();
    auto mat = Material::Create("Unlit/Texture");
    mat->SetTexture("_Texture", tex);
    Node* n = AddQuad("Picture", {0, 0, 10}, 1, mat)->GetNode();
    // Replaces the size given to AddQuad(). The picture now spans x from -10 to 10, so the probes
    // at -5 and 5 fall in the middle of the red and blue halves.
    n->SetLocalScale({20, 10, 1});
    Draw();
    const Vec3 left = m_camera->WorldToScreenPoint({-5, 0, 10});
    const Vec3 right = m_camera->WorldToScreenPoint({5, 0, 10});
    EXPECT_GT(PixelAt(left).r, 200);
    EXPECT_GT(PixelAt(right).b, 200);
    // Changing pixels shows only after Apply.
    tex->Fill({0, 1, 0});
    Draw();
    // Still red: the fill has changed only the texture's own pixels so far.
    EXPECT_GT(PixelAt(left).r, 200);
    tex->Apply();
    Draw();
    EXPECT_GT(PixelAt(left).g, 200);
}

TEST_F(RenderChecks, LitSphereShowsAPhaseTowardItsLight) {
    Node* sun = m_scene->CreateNode("DLight");
    sun->SetRotation(Quat::LookRotation({-1, 0, 0}));  // light travels toward -x: it comes from +x
    sun->AddComponent<DirectionalLight>();
    auto lit = Material::Create("Lit/Diffuse");
    lit->SetColor("_Color", {0.9f, 0.9f, 0.9f});
    auto* moon = AddQuad("Moon", {0, 0, 30}, 10, lit);
    moon->SetMesh(Mesh::SharedSphere());
    Draw();
    // The point is (4, 0, -3) from the centre, at distance 5, so it lies on the near surface of
    // the sphere. Its normal leans 0.8 toward the light; the mirrored point leans 0.8 away.
    const Vec3 litSide = m_camera->WorldToScreenPoint({4, 0, 27});
    const Vec3 darkSide = m_camera->WorldToScreenPoint({-4, 0, 27});
    EXPECT_GT(PixelAt(litSide).r, 120);
    EXPECT_LT(PixelAt(darkSide).r, 30);
}

TEST_F(RenderChecks, ChineseTextRendersNonEmptyGlyphs) {
    // The font comes with `make test` (scripts/install-deps.sh): without it this check fails rather
    // than passing by skipping.
    ASSERT_FALSE(Font::Default()->IsBuiltin())
        << "the WenQuanYi font is missing: install fonts-wqy-microhei (scripts/install-deps.sh)";
    TextStyle style;
    style.sizePx = 48;
    style.color = {1, 1, 1};
    // The painter holds `style` by reference, so Draw() must run while `style` is in scope. The
    // box covers x 20 to 300 and y 100 to 180 from the bottom-left, the same area the loops below
    // count.
    m_renderer->AddOverlayPainter([&](OverlayDrawList& list, Vec2) {
        list.AddText("恒星", style, {20, 100, 280, 80});
    });
    Draw();
    int lit = 0;
    for (int y = 100; y < 180; ++y) {
        for (int x = 20; x < 300; ++x) lit += Pixel(x, y).r > 128 ? 1 : 0;
    }
    EXPECT_GT(lit, 300);  // two strokes-rich characters at 48 px
    int outside = 0;
    // Stops 10 rows below the text box, so a slight overhang of a glyph is not counted.
    for (int y = 0; y < 90; ++y) {
        for (int x = 0; x < kWidth; ++x) outside += Pixel(x, y).r > 128 ? 1 : 0;
    }
    EXPECT_EQ(outside, 0);
}

TEST_F(RenderChecks, ScreenshotWritesAPngOfTheFrame) {
    AddQuad("Quad", {0, 0, 10}, 2, Flat({1, 1, 1}));
    Draw();
    // The process id keeps test runs going on at the same time from sharing a file.
    const auto path = std::filesystem::temp_directory_path() / ("quorvia-render-check-" + std::to_string(::getpid()) + ".png");
    // A file left from an earlier run must not pass for this one's output.
    std::filesystem::remove(path);
    ASSERT_TRUE(Renderer::SaveScreenshot(Device(), path.string()));
    std::ifstream file(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::string why;
    const std::optional<ImageData> png = ImageData::Decode(bytes, &why);
    ASSERT_TRUE(png) << "the screenshot does not decode: " << why;
    EXPECT_EQ(png->width, m_w);
    EXPECT_EQ(png->height, m_h);
    // The white quad fills the centre and the black background the corner, in the file as on
    // screen; the file's rows run top first, the frame's bottom first.
    const auto filePixel = [&](int x, int yFromBottom) {
        const std::uint8_t* p = png->PixelAt(x, png->height - 1 - yFromBottom);
        return Rgba{p[0], p[1], p[2]};
    };
    const Rgba centre = filePixel(m_w / 2, m_h / 2), corner = filePixel(0, 0);
    EXPECT_GT(centre.r, 250);
    EXPECT_GT(centre.g, 250);
    EXPECT_GT(centre.b, 250);
    EXPECT_LT(corner.r + corner.g + corner.b, 10);
    // PNG is lossless, so a pixel away from the centre must match exactly, not just nearly.
    const Rgba shown = Pixel(m_w / 4, m_h / 3), saved = filePixel(m_w / 4, m_h / 3);
    EXPECT_EQ(std::tie(saved.r, saved.g, saved.b), std::tie(shown.r, shown.g, shown.b));
    file.close();
    std::filesystem::remove(path);
    // The folder does not exist, so the save has to report failure and leave no partial file.
    EXPECT_FALSE(Renderer::SaveScreenshot(Device(), "/nonexistent-folder/x.png"));
    EXPECT_FALSE(std::filesystem::exists("/nonexistent-folder/x.png.part"));
}

}  // namespace
