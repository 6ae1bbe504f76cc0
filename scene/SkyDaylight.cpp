/*
 * Turns the Sun's position into one SkyLook by interpolating a table of altitudes, and spreads it
 * over the scene. Follow is the recurring path: it finds the altitude, takes the look, colours the
 * sphere straight away, and passes rounded strengths to the stars, nebula pictures and
 * constellation figures only when a step is crossed. Init has to run first for the sphere to show;
 * the three fades go out even without it.
 */
#include "scene/SkyDaylight.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/app/Engine.h"
#include "engine/log/Log.h"
#include "engine/math/MathUtil.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "scene/ConstellationLine.h"
#include "scene/NebulaManager.h"
#include "scene/StarManager.h"
#include "scene/StarPhotometry.h"

namespace {

// One row of the table: the colours and the star shift at Sun altitude alt, in degrees. Rows must
// rise strictly in alt, because SkyLookForSun takes the first row not below the Sun and divides by
// the gap to the row before it.
struct Band {
    float alt;
    engine::Color zenith, horizon, glow;
    float shift;
};

// Colours as the eye sees them on a phone: a deep blue day, a warm glow over the set Sun and a
// grey-blue horizon elsewhere at dusk, a blue hour, the last glow of astronomical twilight.
constexpr Band kBands[] = {
    {-18.0f, {0.0f, 0.0f, 0.0f, 1}, {0.0f, 0.0f, 0.0f, 1}, {0.0f, 0.0f, 0.0f, 1}, 0.0f},
    {-12.0f, {0.004f, 0.007f, 0.02f, 1}, {0.015f, 0.02f, 0.04f, 1}, {0.03f, 0.02f, 0.02f, 1}, 0.8f},
    {-6.0f, {0.02f, 0.04f, 0.11f, 1}, {0.09f, 0.10f, 0.17f, 1}, {0.40f, 0.20f, 0.08f, 1}, 3.0f},
    {-3.0f, {0.06f, 0.11f, 0.25f, 1}, {0.30f, 0.28f, 0.32f, 1}, {0.65f, 0.35f, 0.12f, 1}, 5.5f},
    {0.0f, {0.13f, 0.25f, 0.50f, 1}, {0.55f, 0.50f, 0.50f, 1}, {0.80f, 0.50f, 0.22f, 1}, 8.0f},
    {8.0f, {0.17f, 0.36f, 0.72f, 1}, {0.62f, 0.74f, 0.88f, 1}, {0.45f, 0.45f, 0.40f, 1}, 9.8f},
    {90.0f, {0.14f, 0.34f, 0.74f, 1}, {0.58f, 0.72f, 0.90f, 1}, {0.35f, 0.35f, 0.33f, 1}, 10.5f},
};

engine::Color Mix(const engine::Color& a, const engine::Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1.0f};
}

}  // namespace

SkyLook SkyLookForSun(float sunAltDeg) {
    SkyLook look;
    const float alt = std::isfinite(sunAltDeg) ? engine::Clamp(sunAltDeg, -90.0f, 90.0f) : -90.0f;
    const Band* hi = std::find_if(std::begin(kBands), std::end(kBands), [&](const Band& b) { return b.alt >= alt; });
    // At -18 degrees or lower the sky is black and the shift and both fades keep their defaults of
    // 0, 1 and 1. Returning here also keeps hi - 1 inside the table.
    if (hi == std::begin(kBands)) {
        look.zenith = look.horizon = look.glow = {0, 0, 0, 1};
        return look;
    }
    if (hi == std::end(kBands)) hi = std::end(kBands) - 1;
    const Band* lo = hi - 1;
    // At -9 degrees lo is the -12 row and hi the -6 row, so t is 0.5 and the shift is (0.8 + 3.0)
    // / 2 = 1.9; deepSky is then 1 - 1.9 / 3, about 0.37.
    const float t = engine::Clamp((alt - lo->alt) / (hi->alt - lo->alt), 0.0f, 1.0f);
    look.zenith = Mix(lo->zenith, hi->zenith, t);
    look.horizon = Mix(lo->horizon, hi->horizon, t);
    look.glow = Mix(lo->glow, hi->glow, t);
    look.starShift = lo->shift + (hi->shift - lo->shift) * t;
    // The nebula pictures are gone at a shift of 3, which the table reaches at -6 degrees.
    look.deepSky = engine::Clamp(1.0f - look.starShift / 3.0f, 0.0f, 1.0f);
    look.figures = StarPhotometry::SkyFade(kFigureMagnitude, 50.0f, look.starShift);
    return look;
}

void SkyDaylight::Init(engine::Scene* scene) {
    if (!scene) {
        engine::Engine* engine = engine::Engine::Current();
        if (engine) scene = &engine->GetScene();
    }
    if (!scene) {
        engine::Log::Error("daylight", "SkyDaylight.Init: no scene; start the engine first");
        return;
    }
    engine::Node* node = scene->CreateNode(kNodeName);
    node->SetLocalScale({kRadius, kRadius, kRadius});
    auto* mr = node->AddComponent<engine::MeshRenderer>();
    mr->SetMesh(engine::Mesh::CreateSphere(32, 16));
    mr->SetSharedMaterial(engine::Material::Create("Sky/Gradient"));
    node->SetActive(false);
    m_node = node->Handle();
}

void SkyDaylight::Follow(const engine::Vec3& sunPosition, bool atmosphere) {
    const float len = sunPosition.Length();
    // Rounding can push y / len just past 1, where asin has no result, hence the clamp. A position
    // of length zero has no direction and counts as night.
    m_sunAlt = len > 0 ? std::asin(engine::Clamp(sunPosition.y / len, -1.0f, 1.0f)) * engine::kRad2Deg : -90.0f;
    m_look = atmosphere ? SkyLookForSun(m_sunAlt) : SkyLookForSun(-90.0f);
    const bool lit = m_look.zenith.r + m_look.zenith.g + m_look.zenith.b + m_look.horizon.b > 0.0f;
    if (engine::Node* node = m_node.Get()) {
        node->SetActive(lit);
        if (lit) {
            if (auto* mr = node->GetComponent<engine::MeshRenderer>()) {
                if (engine::Material* m = mr->SharedMaterial().get()) {
                    m->SetColor("_Color", m_look.zenith);
                    m->SetColor("_Horizon", m_look.horizon);
                    m->SetColor("_Glow", m_look.glow);
                    const engine::Vec3 d = len > 0 ? sunPosition * (1.0f / len) : engine::Vec3{0, -1, 0};
                    m->SetColor("_SunDir", {d.x, d.y, d.z, 0.0f});
                }
            }
        }
    }
    // The star levels and the pictures change only by steps, not every frame of a twilight.
    const float shift = std::round(m_look.starShift * 20.0f) / 20.0f;
    // The shift moves in steps of 0.05, the two fades below in steps of 0.02. The applied values
    // start at -1, which no rounded shift or deepSky can equal, so the first call passes both on.
    if (shift != m_appliedShift) {
        m_appliedShift = shift;
        StarManager::singleton().SetSkyShift(shift);
    }
    const float deepSky = std::round(m_look.deepSky * 50.0f) / 50.0f;
    if (deepSky != m_appliedDeepSky) {
        m_appliedDeepSky = deepSky;
        NebulaManager::singleton().SetDaylight(deepSky);
    }
    const float figures = std::round(m_look.figures * 50.0f) / 50.0f;
    if (figures != m_appliedFigures) {
        m_appliedFigures = figures;
        ConstellationLine::singleton().SetDaylight(figures);
    }
}
