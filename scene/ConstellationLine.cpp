/*
 * Builds the constellation figures once, then restyles and searches them. Start finds the template
 * and the parent node, SetupConstellation makes a group, a label point and the segments for each
 * name row, and PointFor places labels and segments alike. m_storage owns the finished objects,
 * while the width, daylight and name calls walk the raw pointers in Stars. Those calls reach only
 * what is already built, so Start has to come first, and once, since building appends to both
 * lists.
 */
#include "scene/ConstellationLine.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "astro/CelestialCoordinates.h"
#include "astro/SkyModel.h"
#include "astro/UtilsAstro.h"
#include "core/Global.h"
#include "data/DataConstellationLineManager.h"
#include "data/DataConstellationNameManager.h"
#include "engine/app/Engine.h"
#include "engine/assets/AssetStore.h"
#include "engine/log/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "astro/SkyPlacement.h"
#include "scene/StarManager.h"

void ConstellationLine::Start() {
    engine::Engine* engine = engine::Engine::Current();
    if (!engine) {
        engine::Log::Error("constellations", "ConstellationLine.Start needs a running engine; no figures were built");
        return;
    }
    // A missing template does not stop the build: InstantiateLine then makes plain nodes and adds
    // the strips itself.
    ConstellationLineTemplate = engine->GetAssets().LoadTemplate("Models/Line");
    engine::Node* parent = engine->GetScene().FindByPath("Stars/ConstellationParent");
    if (!parent) {
        engine::Log::Error("constellations", "the scene has no node \"Stars/ConstellationParent\"; no figures were built");
        return;
    }
    // Set before SetupConstellation, which reads the handle to hang the groups below this node.
    ConstellationParent = parent->Handle();
    SetupConstellation();
}

engine::Vec3 ConstellationLine::PointFor(float raDeg, float decDeg) const {
    // In the accurate model the figures stand in the sky root's start-up frame, with the stars.
    if (SkyModel::IsAccurate()) return UtilsAstro::StoredStarPosition(raDeg / 15.0, decDeg, 0);
    // Table degrees become hours at 15 degrees an hour, so 90 degrees is 6 h. This branch depends
    // on the place and on m_buildTime, unlike the one above.
    const engine::Vec2 altAz = CelestialCoordinates::CalculateHorizontalCoordinatesStar(
        UtilsAstro::m_Longitude, UtilsAstro::m_Latitude, raDeg / 15.0, decDeg, m_buildTime);
    return SkyPointFromAltAz(altAz.x, altAz.y, Global::SphereRadius);
}

void ConstellationLine::SetupConstellation() {
    engine::Scene& scene = engine::Engine::Current()->GetScene();
    engine::Node* parent = ConstellationParent.Get();
    // Taken once, before the first PointFor call reads it, so that all labels and segments belong
    // to the same instant; with differing times the figures would not fit together.
    m_buildTime = Global::GetUtcNow();
    auto& lines = Game::DataConstellationLineManager::Instance();
    for (const Game::DataConstellationName& row : Game::DataConstellationNameManager::Instance().DataList()) {
        auto co = std::make_unique<ConstellationObject>();
        engine::Node* group = scene.CreateNode(row.CH, parent);
        group->SetLocalPosition(engine::Vec3::Zero());
        const engine::Vec3 p = PointFor(row.RA, row.DEC);
        engine::Node* label = scene.CreateNode("pos", group);
        label->SetPosition(p);
        co->node = group->Handle();
        co->name = row.CH;
        co->name_en = row.EN;
        // Stays the position at build time, although the label node turns with the sky.
        co->pos = p;
        co->position = label->Handle();
        for (const Game::DataConstellationLine* l : lines.GetDataListById(row.ID)) {
            InstantiateLine(l->RA, l->DEC, l->RA_2, l->DEC_2, row.CH, *co);
        }
        // The raw pointer is taken before the move empties co. The object itself stays in place on
        // the heap when m_storage grows, so the pointer remains valid.
        Stars.push_back(co.get());
        m_storage.push_back(std::move(co));
    }
}

void ConstellationLine::InstantiateLine(float ra, float dec, float ra2, float dec2, const std::string& name,
                                        ConstellationObject& co) {
    engine::Engine* engine = engine::Engine::Current();
    ConstellationLineCell cell;
    cell.from = PointFor(ra, dec);
    cell.to = PointFor(ra2, dec2);
    cell.pos = cell.from;
    cell.forward = cell.to - cell.from;
    cell.ra = ra;
    cell.dec = dec;
    engine::Node* node = ConstellationLineTemplate
                             ? engine->GetAssets().Instantiate(engine->GetScene(), *ConstellationLineTemplate,
                                                               "Models/Line", nullptr)
                             : nullptr;
    if (!node) node = engine->GetScene().CreateNode("Line");
    node->SetPositionAndRotation(engine::Vec3::Zero(), engine::Quat::Identity());
    // The strip is added when the template has none and also when the node is the plain fallback.
    cell.line = node->GetComponent<engine::LineStrip>();
    if (!cell.line) cell.line = node->AddComponent<engine::LineStrip>();
    // Read while the strip still has its untouched colour: SetDaylight scales this base, and a
    // dimmed one would be dimmed twice.
    if (!m_lineColorKnown) {
        m_lineColor = cell.line->StartColor();
        m_lineColorKnown = true;
    }
    const engine::Vec3 points[2] = {cell.from, cell.from};
    cell.line->SetPoints(points);
    if (!name.empty()) node->SetName(name);
    node->SetParent(co.node.Get(), true);
    node->SetActive(false);  // zero length: nothing to draw until the figure grows
    cell.node = node->Handle();
    co.line.push_back(cell);
}

std::string ConstellationLine::GetConstellationNameByPos(const engine::Vec3& pos) const {
    const ConstellationObject* best = nullptr;
    float bestDistance = FLT_MAX;
    const StarManager& stars = StarManager::singleton();
    for (const ConstellationObject* co : Stars) {
        // The stored position dates from the build, so GetPosByVec converts it before it is
        // compared with pos.
        const float d = (pos - stars.GetPosByVec(co->pos)).Length();
        if (d < bestDistance) {
            best = co;
            bestDistance = d;
        }
    }
    return best ? best->name : std::string();
}

void ConstellationLine::SetLineWidthForView(float fovDeg, float screenHeightPx) {
    if (fovDeg == m_widthFov && screenHeightPx == m_widthScreen) return;
    // Rejected before the values are remembered, so a zero height neither divides by zero nor
    // blocks the next valid call.
    if (fovDeg <= 0.0f || screenHeightPx <= 0.0f) return;
    m_widthFov = fovDeg;
    m_widthScreen = screenHeightPx;
    // Scene units per pixel on the sphere at the view centre.
    const float unitsPerPixel =
        2.0f * Global::SphereRadius * std::tan(0.5f * fovDeg * 3.14159265f / 180.0f) / screenHeightPx;
    const float width = kLinePixels * unitsPerPixel;
    for (ConstellationObject* co : Stars) {
        for (ConstellationLineCell& cell : co->line) {
            if (cell.line && cell.node) cell.line->SetWidth(width, width);
        }
    }
}

void ConstellationLine::SetDaylight(float fade) {
    // Clamped before the comparison, so 1.2 after 1.0 counts as no change.
    fade = std::clamp(fade, 0.0f, 1.0f);
    if (fade == m_daylight) return;
    m_daylight = fade;
    // Starts from the template's colour rather than the strip's present one, so calls do not
    // compound: a template alpha of 0.8 becomes 0.4 at fade 0.5 and returns to 0.8 at fade 1.
    engine::Color color = m_lineColor;
    color.a *= fade;
    for (ConstellationObject* co : Stars) {
        for (ConstellationLineCell& cell : co->line) {
            if (cell.line) cell.line->SetColor(color);
        }
    }
}
