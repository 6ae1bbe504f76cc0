/*
 * Fills a scene with a night sky seen from its centre: a camera, 400 stars, an altitude-azimuth
 * grid and a moon lit from the side, plus a caption painter added to the given renderer. Positions
 * in the sky go through AltAz. The random numbers start from a fixed seed, so the sky is the same
 * on every run. The returned node is the parent of the stars alone, which lets a caller turn them
 * against the fixed grid.
 */
#include "apps/quorvia/DemoScene.h"

#include <cmath>
#include <memory>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/text/TextLayout.h"

using namespace engine;

namespace {

constexpr float kRadius = 777.0f;

// The point at altitude and azimuth (degrees) on the sphere of radius r: north +z, east +x, up +y.
Vec3 AltAz(float altDeg, float azDeg, float r) {
    const float h = altDeg * kDeg2Rad, a = azDeg * kDeg2Rad;
    // Altitude 0 at azimuth 90 gives (r, 0, 0), due east; altitude 90 gives (0, r, 0) whatever the
    // azimuth.
    return {r * std::cos(h) * std::sin(a), r * std::sin(h), r * std::cos(h) * std::cos(a)};
}

// Star colours by temperature, from blue-white to orange-red.
Color StarColor(float t) {
    const Color stops[] = {{0.62f, 0.72f, 1.0f}, {0.85f, 0.9f, 1.0f}, {1.0f, 0.96f, 0.86f}, {1.0f, 0.8f, 0.55f},
                           {1.0f, 0.6f, 0.42f}};
    const float f = Clamp01(t) * 4.0f;
    // The cap at 3 keeps i + 1 inside the five stops. For t = 1, f is 4 and i stays 3, so the
    // blend factor is 1 and the last stop comes out exactly.
    const int i = std::min(3, static_cast<int>(f));
    return Lerp(stops[i], stops[i + 1], f - static_cast<float>(i));
}

}  // namespace

Node* BuildDemoScene(Scene& scene, Renderer& renderer) {
    Node* camNode = scene.CreateNode("Main Camera");
    camNode->SetRotation(Quat::Euler(-25, 30, 0));  // looking a little above the southern horizon
    auto* cam = camNode->AddComponent<Camera>();
    cam->SetFieldOfView(70);
    // The far plane has to lie beyond the star sphere at 777.
    cam->SetClipPlanes(1, 3000);
    cam->SetBackgroundColor({0.01f, 0.015f, 0.04f, 1});

    Node* sky = scene.CreateNode("Stars");
    auto glow = Material::Create("Sprite/Glow");
    auto faint = Material::Create("Sprite/Glow");
    faint->SetFloat("_Alpha", 0.7f);
    std::uint32_t seed = 2024;
    auto rnd = [&seed] {
        // Unsigned overflow wraps by definition and is part of the generator. Each star takes four
        // draws, for altitude, azimuth, size and tint, so an added or reordered draw changes the
        // sky.
        seed = seed * 1664525u + 1013904223u;
        // The upper 24 bits fit a float exactly, so the result is at least 0 and stays below 1.
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    for (int i = 0; i < 400; ++i) {
        // The arcsine spreads the stars evenly by area; uniform altitudes would crowd them at the
        // poles. A draw of 0.75 gives 30 degrees, so about a quarter of the stars lie higher than
        // that.
        const float alt = std::asin(rnd() * 2.0f - 1.0f) * kRad2Deg;
        Node* n = scene.CreateNode("Star", sky);
        n->SetLocalPosition(AltAz(alt, rnd() * 360.0f, kRadius));
        const float mag = rnd();
        // The cube keeps most stars small: 0.5 gives 7.5, and only draws near 1 approach 25.
        const float size = 5.0f + 20.0f * mag * mag * mag;
        n->SetLocalScale({size, size, size});
        auto* r = n->AddComponent<MeshRenderer>();
        // Colour goes into the tint of each renderer, so the stars can share two materials.
        r->SetSharedMaterial(mag > 0.6f ? glow : faint);
        r->SetTint(StarColor(rnd()));
    }

    // An altitude-azimuth grid: circles of equal altitude and meridians, fixed to the horizon.
    const Color gridColor{0.3f, 0.55f, 0.9f, 0.45f};
    for (int alt = 0; alt <= 60; alt += 30) {
        std::vector<Vec3> pts;
        for (int az = 0; az < 360; az += 5) pts.push_back(AltAz(static_cast<float>(alt), static_cast<float>(az), kRadius));
        auto* line = scene.CreateNode("Grid")->AddComponent<LineStrip>();
        line->SetPoints(pts);
        // The points end at azimuth 355; the loop closes the ring.
        line->SetLoop(true);
        line->SetWidth(alt == 0 ? 2.2f : 1.2f, alt == 0 ? 2.2f : 1.2f);
        line->SetColor(alt == 0 ? Color{0.5f, 0.8f, 0.6f, 0.8f} : gridColor);
    }
    for (int az = 0; az < 360; az += 30) {
        std::vector<Vec3> pts;
        for (int alt = 0; alt <= 90; alt += 5) pts.push_back(AltAz(static_cast<float>(alt), static_cast<float>(az), kRadius));
        auto* line = scene.CreateNode("Grid")->AddComponent<LineStrip>();
        line->SetPoints(pts);
        // The twelve meridians meet at the zenith, so they thin and fade towards it.
        line->SetWidth(1.2f, 0.4f);
        line->SetColors(gridColor, {gridColor.r, gridColor.g, gridColor.b, 0.1f});
    }

    // A moon lit from the side: its phase shows.
    Node* light = scene.CreateNode("DLight");
    light->SetRotation(Quat::LookRotation({-1, -0.1f, 0.3f}));
    light->AddComponent<DirectionalLight>();
    Node* moon = scene.CreateNode("Moon");
    // At 0.8 of the radius, about 622, the moon stands in front of the stars.
    moon->SetPosition(AltAz(28, 45, kRadius * 0.8f));
    moon->SetLocalScale({45, 45, 45});
    auto* moonRenderer = moon->AddComponent<MeshRenderer>();
    moonRenderer->SetMesh(Mesh::SharedSphere());
    auto lit = Material::Create("Lit/Diffuse");
    lit->SetColor("_Color", {0.95f, 0.93f, 0.86f, 1});
    lit->SetFloat("_Ambient", 0.03f);
    moonRenderer->SetSharedMaterial(lit);

    renderer.AddOverlayPainter([](OverlayDrawList& list, Vec2 screen) {
        TextStyle title;
        // Sizes follow the screen height and are rounded to whole pixels: 1080 gives 48.6, so 49.
        title.sizePx = std::round(screen.y * 0.045f);
        title.color = {0.95f, 0.9f, 0.75f, 1};
        title.alignX = TextAlignX::Center;
        list.AddRect({0, screen.y * 0.86f, screen.x, screen.y * 0.14f}, {0, 0, 0, 0.35f});
        list.AddText("恒星 星座 星云", title, {0, screen.y * 0.88f, screen.x, screen.y * 0.1f});
        TextStyle small;
        small.sizePx = std::round(screen.y * 0.02f);
        small.color = {0.6f, 0.75f, 0.95f, 1};
        small.alignX = TextAlignX::Center;
        list.AddText("400 stars in 2 draw calls", small, {0, screen.y * 0.02f, screen.x, screen.y * 0.05f});
    });
    return sky;
}
