/*
 * Builds a one-degree grid of line strips on a sphere once, and afterwards changes only its width,
 * colours, rotation and which levels are active. Start makes the root and its four level nodes,
 * fills them with strips, applies the first view and leaves the grid hidden. From then on Update
 * polls the view source while the grid is shown, and SetStatus chooses the orientation and colour.
 * lineRenderers holds the meridians first and the parallels after them, an order StripValue
 * depends on.
 */
#include "scene/MeshGrid.h"

#include <array>
#include <cmath>
#include <string>

#include "astro/UtilsAstro.h"
#include "core/Global.h"
#include "engine/app/AutomationDump.h"
#include "engine/app/Engine.h"
#include "engine/assets/AssetStore.h"
#include "engine/log/Log.h"
#include "engine/math/MathUtil.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace {

// One more than 360, because a parallel needs the point at 360 to close on its start.
constexpr int kMeridians = 361;   // azimuth 0 .. 360
// The poles are left out, since a parallel shrinks to a point there. The count is 89 + 1 + 89 and
// has to agree with kLowestAltitude.
constexpr int kParallels = 179;   // altitude −89 .. 89
constexpr int kLowestAltitude = -89;

// The value in degrees of strip `index` of lineRenderers.
int StripValue(std::size_t index) {
    // Index 360 is the last meridian; 361 gives 0 - 89 = -89, the lowest parallel, and 539 gives
    // 89, the highest.
    const int i = static_cast<int>(index);
    return i < kMeridians ? i : i - kMeridians + kLowestAltitude;
}

}  // namespace

// Each line belongs to one level, the coarsest that fits, so the tests run from large to small: 40
// is level 1 though 10 and 5 divide it too, 30 is level 2, 15 level 3 and 7 level 4. Negative
// altitudes work alike, as -40 % 20 is 0.
int MeshGrid::LevelOf(int valueDeg) {
    if (valueDeg % 20 == 0) return 1;
    if (valueDeg % 10 == 0) return 2;
    if (valueDeg % 5 == 0) return 3;
    return 4;
}

// Azimuth runs from +x towards +z and y is up: azimuth 90 at altitude 0 is (0, 0, radius).
// FindGridEdgeLabels inverts this formula with atan2 and asin, so the two have to change together.
engine::Vec3 MeshGrid::GetPosition(float azimuthAngle, float altitudeAngle, float radius) {
    const float a = azimuthAngle * engine::kDeg2Rad;
    const float h = altitudeAngle * engine::kDeg2Rad;
    return {radius * std::cos(h) * std::cos(a), radius * std::sin(h), radius * std::cos(h) * std::sin(a)};
}

void MeshGrid::Start(std::function<float()> viewSource, engine::Scene* scene, engine::AssetStore* assets) {
    if (m_started) {
        engine::Log::Warning("grid", "MeshGrid.Start runs once; the grid is already built");
        return;
    }
    engine::Engine* engine = engine::Engine::Current();
    if (!scene && engine) scene = &engine->GetScene();
    if (!assets && engine) assets = &engine->GetAssets();
    if (!scene) {
        engine::Log::Error("grid", "MeshGrid.Start: no scene; start the engine first");
        return;
    }
    // Set only once a scene is known, so a call that failed for want of one can be repeated.
    m_started = true;
    m_viewSource = std::move(viewSource);
    // The order matters: GenerateMesh hangs strips below the nodes Init makes, and UpdateState
    // sets the width of strips that must exist by then.
    Init(*scene);
    GenerateMesh(*scene, assets);
    UpdateState();
    SetStatus(GridStatus::Hide);
    // The callbacks capture this and are not removed here, so only the shared grid registers them;
    // a shorter-lived one would leave them pointing at a dead object.
    if (this == &singleton()) {
        // A new place moves the celestial pole: an equatorial grid is aligned to it again.
        UtilsAstro::PlaceChanged.push_back([this] { SetStatus(m_status); });
        // The grid state for the automation dump.
        engine::AutomationDump::AddSection("grid", [this] {
            return nlohmann::json{{"status", static_cast<int>(m_status)},
                                  {"active", root && root->ActiveSelf()},
                                  {"curView", curView},
                                  {"lv2", lv2 && lv2->ActiveSelf()},
                                  {"lv3", lv3 && lv3->ActiveSelf()},
                                  {"lv4", lv4 && lv4->ActiveSelf()},
                                  {"width", lineRenderers.empty() ? 0.0f : lineRenderers[0]->StartWidth()}};
        });
    }
}

void MeshGrid::Init(engine::Scene& scene) {
    root = scene.CreateNode("grid_root");
    root->SetPositionAndRotation(engine::Vec3{}, engine::Quat::Identity());
    const std::array<engine::Node**, 4> levels{&lv1, &lv2, &lv3, &lv4};
    for (std::size_t i = 0; i < levels.size(); ++i) {
        *levels[i] = scene.CreateNode("lv" + std::to_string(i + 1), root);
    }
    // UpdateState uses the level nodes without null checks and relies on this flag instead.
    initFinish = true;
}

engine::Node* MeshGrid::LevelNode(int valueDeg) const {
    switch (LevelOf(valueDeg)) {
        case 1: return lv1;
        case 2: return lv2;
        case 3: return lv3;
        default: return lv4;
    }
}

engine::LineStrip* MeshGrid::MakeStrip(engine::Scene& scene, engine::AssetStore* assets, engine::Node* parent,
                                       std::string name) {
    engine::Node* node = assets ? assets->Instantiate(scene, kLineTemplate, engine::Vec3{}, engine::Quat::Identity(), parent)
                                : nullptr;
    if (!node) node = scene.CreateNode(name, parent);
    node->SetName(std::move(name));
    auto* strip = node->GetComponent<engine::LineStrip>();
    if (!strip) strip = node->AddComponent<engine::LineStrip>();
    // The width rule makes the ribbon some 11-14 px wide; the soft profile draws it as a 2-3 px core.
    if (engine::Material* m = strip->GetMaterial().get()) m->SetShader("Line/Soft");
    return strip;
}

void MeshGrid::GenerateMesh(engine::Scene& scene, engine::AssetStore* assets) {
    // Checked once up front, so a missing template is logged once and not for each of the 540
    // strips. With a null store MakeStrip goes straight to plain nodes.
    if (assets && !assets->LoadTemplate(kLineTemplate)) {
        engine::Log::Error("grid", std::string("the template ") + kLineTemplate +
                                       " is missing; the grid lines are drawn with plain strips");
        assets = nullptr;
    }
    // One unit inside the sky sphere, so from the centre the lines lie in front of what stands at
    // SphereRadius.
    const float radius = Global::SphereRadius - 1.0f;
    lineRenderers.clear();
    lineRenderers.reserve(kMeridians + kParallels);
    std::vector<engine::Vec3> points;
    points.reserve(kMeridians);
    for (int a = 0; a < kMeridians; ++a) {
        points.clear();
        for (int h = kLowestAltitude; h <= -kLowestAltitude; ++h) {
            points.push_back(GetPosition(static_cast<float>(a), static_cast<float>(h), radius));
        }
        // The names run against the geometry: "lat" strips have constant azimuth, and the "lon"
        // strips below have constant altitude.
        engine::LineStrip* strip = MakeStrip(scene, assets, LevelNode(a), "lat" + std::to_string(a));
        strip->SetPoints(points);
        lineRenderers.push_back(strip);
    }
    for (int h = kLowestAltitude; h <= -kLowestAltitude; ++h) {
        points.clear();
        for (int a = 0; a < kMeridians; ++a) {
            points.push_back(GetPosition(static_cast<float>(a), static_cast<float>(h), radius));
        }
        engine::LineStrip* strip = MakeStrip(scene, assets, LevelNode(h), "lon" + std::to_string(h));
        strip->SetPoints(points);
        lineRenderers.push_back(strip);
    }
}

void MeshGrid::Update() {
    if (GridActive && initFinish && root && root->ActiveSelf()) UpdateState();
}

void MeshGrid::UpdateState() {
    if (!m_viewSource || !initFinish) return;
    const float view = m_viewSource();
    // Compared with the last applied view, so slow drifts add up until they pass 0.1 degrees. The
    // negated test also drops a NaN view.
    if (!(std::fabs(view - curView) > 0.1f)) return;
    curView = view;
    // The world width shrinks with the view, 5 units at 50 degrees and 1 at 10, which keeps the
    // lines about equally wide on screen.
    SetLineWidth(view * 0.1f);
    // These limits have to match GridStepForView, which labels the finest level shown: at 10
    // degrees lv2 and lv3 are on and its step is 5. lv1 is not switched here.
    lv2->SetActive(view <= 25.0f);
    lv3->SetActive(view <= 12.0f);
    lv4->SetActive(view <= 5.0f);
}

void MeshGrid::SetLineWidth(float width) {
    for (engine::LineStrip* strip : lineRenderers) strip->SetWidth(width, width);
}

void MeshGrid::Colour(const engine::Color& color) {
    engine::Color major = color;
    major.a = kMajorAlpha;
    for (std::size_t i = 0; i < lineRenderers.size(); ++i) {
        // The strip's index is turned back into degrees to find its level; level 1 lines differ
        // from the rest in alpha only.
        lineRenderers[i]->SetColor(LevelOf(StripValue(i)) == 1 ? major : color);
    }
}

void MeshGrid::SetStatus(GridStatus status) {
    m_status = status;
    if (!root) {
        engine::Log::Warning("grid", "MeshGrid.SetStatus before Start: the grid is not built yet");
        return;
    }
    switch (status) {
        case GridStatus::EquatorialCoordinate:
            root->SetActive(true);
            // Computed again on each call, even when the status is unchanged, which is what the
            // PlaceChanged callback relies on.
            m_equatorialCoordinateUp = engine::Quat::FromToRotation(engine::Vec3::Up(), UtilsAstro::EarthAxis);
            root->SetRotation(m_equatorialCoordinateUp);
            // Recolouring visits all strips, so it is done only when the mode differs. Hide leaves
            // the mode alone, and showing the same grid again keeps its colours.
            if (m_colourMode != 0) Colour(kEquatorialColor);
            m_colourMode = 0;
            break;
        case GridStatus::HorizonCoordinate:
            root->SetActive(true);
            root->SetRotation(engine::Quat::Identity());
            if (m_colourMode != 1) Colour(kHorizonColor);
            m_colourMode = 1;
            break;
        case GridStatus::Hide:
            root->SetActive(false);
            break;
    }
}
