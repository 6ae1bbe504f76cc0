/*
 * Builds the star field once and then keeps it in step with the view and the clock. Start creates
 * one group node, material and quad per magnitude level, then one node and one StarObject per
 * catalogue row. Later changes are made per level where possible: SetAlpha writes the shared
 * material and ResizeStars the shared quad, so single stars are not touched. SetTimeUpdate turns
 * the sky root with everything below it, and places the stars again only when the placement epoch
 * has changed. The levels must exist before the stars, which take mesh, material and parent from
 * them.
 */
#include "scene/StarManager.h"

#include <algorithm>
#include <charconv>
#include <system_error>

#include "astro/CelestialCoordinates.h"
#include "astro/SkyModel.h"
#include "astro/UtilsAstro.h"
#include "core/Global.h"
#include "data/DataConstellationManager.h"
#include "data/DataStarLevelManager.h"
#include "engine/app/Engine.h"
#include "engine/assets/AssetStore.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "astro/SkyPlacement.h"
#include "scene/SkyRules.h"
#include "scene/StarPhotometry.h"

namespace {
// The star names the search panel offers as highlighted bright stars.
constexpr const char* kLightingStars[] = {"北极星", "天狼星", "织女星", "参宿七", "心宿一"};
}  // namespace

void StarManager::Start() {
    engine::Engine* engine = engine::Engine::Current();
    if (!engine) {
        engine::Log::Error("stars", "StarManager.Start needs a running engine; no stars were built");
        return;
    }
    engine::Node* sky = engine->GetScene().FindByName("Stars");
    if (!sky) {
        engine::Log::Error("stars", "the scene has no node \"Stars\" (the sky root); no stars were built");
        return;
    }
    StarsParent = sky->Handle();
    StarsParentsTrans = sky->Handle();
    // The callback captures `this`, so the manager must stay alive as long as MainUpdate is run.
    UtilsAstro::MainUpdate.push_back([this] { SetTimeUpdate(); });
    InitStarLevel();
    SetupStars();
    // The sky root takes the clock's rotation at once: in the accurate model it is not the identity
    // even at start-up (the stars are placed by the star formula and turned to their places of date).
    SetTimeUpdate();
    // The quads keep the size CreateQuad gave them until this first call; without a main camera
    // that lasts until the next ResizeStars.
    if (engine::Camera* cam = engine::Camera::Main(engine->GetScene())) ResizeStars(cam->FieldOfView());
}

void StarManager::InitStarLevel() {
    engine::Engine* engine = engine::Engine::Current();
    engine::Scene& scene = engine->GetScene();
    engine::Node* sky = StarsParent.Get();
    // The level templates are instantiated once each, inactive, so that their renderers (and the
    // materials they share with every star of the level) exist; the stars copy them.
    engine::Node* prototypes = scene.CreateNode("StarLevelTemplates");
    // Switched off before anything is put below it, so the templates themselves are not drawn
    // among the stars.
    prototypes->SetActive(false);
    for (const Game::DataStarLevel& row : Game::DataStarLevelManager::Instance().DataList()) {
        StarLevel level;
        level.id = row.Level;
        // Keeps a pointer into the table, so the row must stay where it is for as long as the
        // level is used.
        level.data = &row;
        const std::string path = "Models/StarLevel/" + row.Path;
        level.template_ = engine->GetAssets().LoadTemplate(path);
        engine::Node* proto = level.template_ ? engine->GetAssets().Instantiate(scene, path, prototypes) : nullptr;
        level.mr = proto ? proto->GetComponent<engine::MeshRenderer>() : nullptr;
        if (!level.mr) {
            engine::Log::Error("stars", "star level " + std::to_string(row.Level) + ": template \"" + path +
                                            "\" is missing or has no MeshRenderer; its stars get a plain glow");
            // A template that loaded but has no renderer keeps its node and just gets one added; a
            // new node is made only when there is none at all.
            if (!proto) proto = scene.CreateNode("Star", prototypes);
            level.mr = proto->AddComponent<engine::MeshRenderer>();
            level.mr->SetSharedMaterial(engine::Material::Create("Sprite/Glow"));
        }
        if (!level.mr->SharedMaterial()) level.mr->SetSharedMaterial(engine::Material::Create("Sprite/Glow"));
        // Each level needs a quad of its own, since ResizeStars writes different corners for each
        // one.
        level.mesh = engine::Mesh::CreateQuad();
        level.mr->SetMesh(level.mesh);
        // As a child of the sky root the group turns with it, and switching the group off hides
        // all stars of the level at once.
        engine::Node* root = scene.CreateNode("level" + std::to_string(row.Level), sky);
        level.root = root->Handle();
        m_ListStarLevel.push_back(std::move(level));
    }
    if (m_ListStarLevel.empty()) engine::Log::Error("stars", "the star-level table is empty; no stars can be placed");
}

namespace {

// The Hipparcos number of a record's text, 0 when it holds none.
int HipparcosNumber(const std::string& text) {
    int hip = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), hip);
    // The whole text must be the number: "12a" and an empty text give 0, as does a number too
    // large for an int.
    return error == std::errc() && end == text.data() + text.size() ? hip : 0;
}

}  // namespace

void StarManager::SetupStars() {
    if (m_ListStarLevel.empty()) return;
    engine::Scene& scene = engine::Engine::Current()->GetScene();
    // Read once, so that all stars are placed for the same instant however long the loop takes.
    const engine::DateTime now = Global::GetUtcNow();
    const auto& rows = Game::DataConstellationManager::Instance().DataList();
    m_storage.reserve(rows.size());
    Stars.reserve(rows.size());
    // The level roots' world-to-local matrices, once per level rather than once per star.
    std::vector<engine::Mat4>& toLevel = m_toLevel;
    toLevel.clear();
    toLevel.reserve(m_ListStarLevel.size());
    // Taken before Start first turns the sky root, and kept for PlaceStarsAgain. Stored positions
    // belong to this start-up frame; matrices taken after a turn would cancel that turn out of the
    // stars' places.
    for (const StarLevel& level : m_ListStarLevel) toLevel.push_back(level.root.Get()->WorldToLocal());
    m_levelOf.reserve(rows.size());
    // Noted here so that the first SetTimeUpdate does not place every star a second time.
    m_placementEpoch = UtilsAstro::m_PlacementEpoch;
    for (const Game::DataConstellation& row : rows) {
        float m = 0;
        // Cannot be null here, because an empty level list has already returned above.
        StarLevel* level = GetLevelByMagnitude(row, m);
        engine::Node* root = level->root.Get();
        const engine::Vec3 p = SkyModel::IsAccurate()
                                   ? UtilsAstro::StoredStarPosition(row.RA_2, row.DEC_2, HipparcosNumber(row.HIPID))
                                   : PosByRaDecAt(row.RA_2, row.DEC_2, now);
        // The star record below takes its name from this node, so search and labels see the same
        // "HD " fallback.
        engine::Node* node = scene.CreateNode(row.FixedName.empty() ? "HD " + row.HDID : row.FixedName, root);
        // The star keeps its world position below its level root.
        m_levelOf.push_back(static_cast<std::uint8_t>(level - m_ListStarLevel.data()));
        node->SetLocalPosition(toLevel[m_levelOf.back()].MultiplyPoint3x4(p));
        const float s = SkyRules::StarScale(m);
        node->SetLocalScale({s, s, s});
        auto* r = node->AddComponent<engine::MeshRenderer>();
        r->SetMesh(level->mesh);
        // The material is shared with the whole level, so anything particular to one star has to
        // go into its tint instead.
        r->SetSharedMaterial(level->mr->SharedMaterial());
        r->SetLayer(level->mr->Layer());
        // The tint's colour is the spectral class's, its alpha the star's own brightness (StarPhotometry).
        engine::Color tint = SkyRules::TintForSpectrum(row.Spectrum);
        tint.a = StarPhotometry::IntrinsicBrightness(m);
        r->SetTint(tint);

        auto star = std::make_unique<StarObject>();
        star->trans = node->Handle();
        star->name = node->Name();
        star->ra = row.RA_2;
        star->dec = row.DEC_2;
        star->data = &row;
        star->pos = p;
        star->fontSize = SkyRules::StarFontSize(m);
        star->magnitude = m;
        // `Stars` holds plain pointers to records owned by m_storage; they stay valid because the
        // vector moves only the owning pointers, not the records.
        Stars.push_back(star.get());
        AddLightingStar(star.get());
        m_storage.push_back(std::move(star));
    }
    // Brightest first. Only `Stars` is sorted: m_storage keeps the row order, which m_levelOf is
    // indexed by. Stars without a readable magnitude count as 21 and so come after the brighter
    // ones.
    std::sort(Stars.begin(), Stars.end(),
              [](const StarObject* a, const StarObject* b) { return a->magnitude < b->magnitude; });
}

void StarManager::AddLightingStar(StarObject* star) {
    for (const char* n : kLightingStars) {
        if (star->name == n) {
            auto& list = StarObject::starList;
            // The list is static and outlives a single build, hence the check against adding the
            // same record twice; its order follows the catalogue rows, not kLightingStars.
            if (std::find(list.begin(), list.end(), star) == list.end()) list.push_back(star);
            return;
        }
    }
}

StarLevel* StarManager::GetLevelByMagnitude(const Game::DataConstellation& data, float& magnitude) {
    if (m_ListStarLevel.empty()) {
        magnitude = 21.0f;
        return nullptr;
    }
    const int count = static_cast<int>(m_ListStarLevel.size());
    // An unreadable magnitude puts the star into the last level whatever the table's length, with
    // `magnitude` set to 21.
    if (!SkyRules::ParseMagnitude(data.ApparentMagnitude, magnitude)) return &m_ListStarLevel.back();
    return &m_ListStarLevel[static_cast<std::size_t>(SkyRules::LevelIndexForMagnitude(magnitude, count))];
}

// The distance is ignored, as every point lies on the sky sphere. In the accurate model 0 is
// passed for the Hipparcos number, meaning none; otherwise the result depends on the moment of the
// call.
engine::Vec3 StarManager::GetPosByRaDec(float ra, float dec, float /*distance*/) const {
    // The accurate model places everything on the sky root as the stars are: in its start-up frame.
    if (SkyModel::IsAccurate()) return UtilsAstro::StoredStarPosition(ra, dec, 0);
    return PosByRaDecAt(ra, dec, Global::GetUtcNow());
}

engine::Vec3 StarManager::PosByRaDecAt(float ra, float dec, const engine::DateTime& utc) const {
    const engine::Vec2 altAz = CelestialCoordinates::CalculateHorizontalCoordinatesStar(
        UtilsAstro::m_Longitude, UtilsAstro::m_Latitude, ra, dec, utc);
    return SkyPointFromAltAz(altAz.x, altAz.y, Global::SphereRadius);
}

engine::Vec3 StarManager::GetPosByVec(const engine::Vec3& v) const {
    engine::Node* sky = StarsParentsTrans.Get();
    // Only the rotation is applied, no offset or scale; without a sky root the stored position
    // comes back unchanged.
    return sky ? sky->LocalRotation() * v : v;
}

void StarManager::SetAlpha(float view) {
    // Remembered for SkyFade and SetSkyShift, which have no field of view passed to them.
    m_lastView = view;
    const float gain = StarPhotometry::ViewGain(view, m_skyShift);
    for (std::size_t i = 0; i < m_ListStarLevel.size(); ++i) {
        StarLevel& level = m_ListStarLevel[i];
        const bool fades = level.data && SkyRules::LevelFades(level.data->ViewMin, level.data->ViewMax);
        const float fade = fades ? SkyRules::LevelAlpha(view, level.data->ViewMin, level.data->ViewMax) : 1.0f;
        // The level's own fade and the gain for the whole view are multiplied. A level with a zero
        // bound has a fade of 1 and follows the gain alone.
        const float alpha = fade * gain;
        if (level.mr && level.mr->SharedMaterial()) level.mr->SharedMaterial()->SetFloat("_Alpha", alpha);
        // The level's brightest star decides whether anything of it would show.
        const float brightest = StarPhotometry::IntrinsicBrightness(StarPhotometry::LevelReferenceMagnitude(static_cast<int>(i)));
        // With alpha 0.01 and a brightest star of 0.1 the product is 0.001, below the limit of
        // about 0.002, so the whole group is switched off.
        if (engine::Node* root = level.root.Get()) root->SetActive(fade > 0.0f && SkyRules::LevelVisible(alpha * brightest));
    }
    ResizeStars(view);
}

float StarManager::SkyFade(float m) const { return StarPhotometry::SkyFade(m, m_lastView, m_skyShift); }

void StarManager::SetSkyShift(float magnitudes) {
    if (magnitudes == m_skyShift) return;
    m_skyShift = magnitudes;
    // Forgets the last quad size, so ResizeStars rewrites every level even if the first level's
    // size comes out unchanged.
    m_lastSizeFov = -1.0f;
    SetAlpha(m_lastView);
}

void StarManager::ResizeStars(float fovDeg) {
    engine::Engine* engine = engine::Engine::Current();
    engine::Camera* cam = engine ? engine::Camera::Main(engine->GetScene()) : nullptr;
    const float height = cam ? cam->PixelSize().y : 960.0f;
    // The first level's size serves as the test for all levels: it is computed from field of view,
    // picture height and sky shift together. m_lastSizeFov therefore holds this size, not an
    // angle.
    const float k1 = StarPhotometry::QuadWorldPerScale(0, SkyRules::StarScale(StarPhotometry::LevelReferenceMagnitude(0)),
                                                       fovDeg, Global::SphereRadius, height, m_skyShift);
    if (k1 == m_lastSizeFov) return;
    m_lastSizeFov = k1;
    // Each level's quad has a size of its own, so the bright levels grow faster than their scale.
    for (std::size_t i = 0; i < m_ListStarLevel.size(); ++i) {
        StarLevel& level = m_ListStarLevel[i];
        if (!level.mesh) continue;
        const int index = static_cast<int>(i);
        const float levelScale = SkyRules::StarScale(StarPhotometry::LevelReferenceMagnitude(index));
        const float k = StarPhotometry::QuadWorldPerScale(index, levelScale, fovDeg, Global::SphereRadius, height, m_skyShift);
        // Corners are measured from the centre, so an edge of 4 gives -2 .. 2. Each star's node
        // scale is applied on top.
        const float h = 0.5f * k;
        const engine::Vec3 corners[4] = {{-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0}};
        level.mesh->SetPositions(corners);
    }
}

void StarManager::SetTimeUpdate() {
    // The placement comes first so that new places and new rotation take effect in the same
    // update. The epoch test keeps the walk over all stars out of ordinary updates.
    if (SkyModel::IsAccurate() && m_placementEpoch != UtilsAstro::m_PlacementEpoch) PlaceStarsAgain();
    if (engine::Node* sky = StarsParentsTrans.Get()) sky->SetRotation(UtilsAstro::EarchQuaternion);
}

void StarManager::PlaceStarsAgain() {
    m_placementEpoch = UtilsAstro::m_PlacementEpoch;
    // m_storage[i] and m_levelOf[i] describe the same star because SetupStars fills both in row
    // order; the sorted `Stars` would pair stars with wrong levels.
    for (std::size_t i = 0; i < m_storage.size() && i < m_levelOf.size(); ++i) {
        StarObject& star = *m_storage[i];
        engine::Node* node = star.trans.Get();
        if (!node || !star.data) continue;
        // The record and the node are updated together, since GetPosByVec callers work from the
        // stored position. Level, tint and scale depend on magnitude and spectrum, not on place,
        // and stay as they are.
        star.pos = UtilsAstro::StoredStarPosition(star.ra, star.dec, HipparcosNumber(star.data->HIPID));
        node->SetLocalPosition(m_toLevel[m_levelOf[i]].MultiplyPoint3x4(star.pos));
    }
}
