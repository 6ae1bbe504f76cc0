// The sky scene built from the shipped catalogue in a headless engine: the star field, the bodies,
// the constellation figures and the nebula pictures, and how they follow the sky clock, the time
// panel and the field of view. The managers are process-wide singletons, so the scene is built
// once for this program and every case reads it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "astro/ApparentSky.h"
#include "astro/CelestialCoordinates.h"
#include "astro/ProperMotion.h"
#include "astro/SkyModel.h"
#include "astro/UtilsAstro.h"
#include "core/Global.h"
#include "data/DataConstellationLineManager.h"
#include "data/DataConstellationManager.h"
#include "data/DataConstellationNameManager.h"
#include "data/DataManager.h"
#include "data/DataNebulaManager.h"
#include "data/DataStarLevelManager.h"
#include "data/DataConfigManager.h"
#include "engine/app/Engine.h"
#include "engine/assets/AssetStore.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderAssets.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/time/TimeZone.h"
#include "engine/ui/UiSystem.h"
#include "platform/headless/HeadlessPlatform.h"
#include "scene/ConstellationLine.h"
#include "scene/NebulaManager.h"
#include "astro/SkyPlacement.h"
#include "scene/StarManager.h"
#include "scene/StarPhotometry.h"
#include "scene/SunSystemManager.h"

namespace {

// 2024-03-20 14:00 UTC, Beijing's default place.
const engine::DateTime kStart = engine::DateTime(2024, 3, 20, 14, 0, 0);
constexpr float kLatitude = 39.9f, kLongitude = 116.38f;

struct BuiltSky {
    std::unique_ptr<engine::HeadlessPlatform> platform;
    std::unique_ptr<engine::Engine> engine;
    engine::Node* light = nullptr;
    bool loaded = false;
};

BuiltSky& Sky() {
    static BuiltSky sky = [] {
        BuiltSky s;
        engine::Log::SetEcho(false);
        std::ifstream f(std::string(QUORVIA_SOURCE_DIR) + "/assets/StreamingAssets/csv.byte", std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        s.loaded = !bytes.empty() && DataManager::singleton().LoadCSV(bytes);
        s.platform = std::make_unique<engine::HeadlessPlatform>();
        s.engine = std::make_unique<engine::Engine>(*s.platform);
        engine::RegisterRenderComponents(s.engine->GetAssets().Registry());
        engine::RegisterUiComponents(s.engine->GetAssets().Registry());
        engine::Scene& scene = s.engine->GetScene();
        engine::Node* cameraRoot = scene.CreateNode("CameraRoot");
        scene.CreateNode("Main Camera", cameraRoot)->AddComponent<engine::Camera>()->SetFieldOfView(50);
        engine::Node* stars = scene.CreateNode("Stars");
        scene.CreateNode("ConstellationParent", stars);
        scene.CreateNode("Nebula", stars);
        scene.CreateNode("Planets");
        s.light = scene.CreateNode("DLight");
        s.light->AddComponent<engine::DirectionalLight>();

        Global::SetClock([] { return kStart; });
        UtilsAstro::m_Latitude = kLatitude;
        UtilsAstro::m_Longitude = kLongitude;
        UtilsAstro::InitAxis(kStart);
        SunSystemManager::singleton().Start();
        StarManager::singleton().Start();
        NebulaManager::singleton().Start();
        ConstellationLine::singleton().Start();
        return s;
    }();
    return sky;
}

class SkySceneBuildTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Sky().loaded) << "assets/StreamingAssets/csv.byte did not load"; }
};

// Degrees between two scene directions.
float AngleDeg(const engine::Vec3& a, const engine::Vec3& b) { return engine::Angle(a, b); }

engine::Vec3 ExpectedStarPosition(const StarObject& s, const engine::DateTime& utc) {
    const engine::Vec2 altAz = SkyModel::Star(kLongitude, kLatitude, s.ra, s.dec, utc);
    return SkyPointFromAltAz(altAz.x, altAz.y, Global::SphereRadius);
}

const StarObject* FindStar(const std::string& name) {
    for (const StarObject* s : StarManager::singleton().Stars) {
        if (s->name == name) return s;
    }
    return nullptr;
}

TEST_F(SkySceneBuildTest, EveryStarIsPlacedOnceBrightestFirstInItsLevel) {
    const StarManager& m = StarManager::singleton();
    ASSERT_EQ(m.Stars.size(), Game::DataConstellationManager::Instance().DataList().size());
    ASSERT_EQ(m.m_ListStarLevel.size(), 8u);
    EXPECT_TRUE(std::is_sorted(m.Stars.begin(), m.Stars.end(),
                               [](const StarObject* a, const StarObject* b) { return a->magnitude < b->magnitude; }));
    std::size_t children = 0;
    for (const StarLevel& level : m.m_ListStarLevel) {
        ASSERT_TRUE(level.root);
        EXPECT_EQ(level.root.Get()->Name(), "level" + std::to_string(level.id));
        EXPECT_EQ(level.root.Get()->Parent(), m.StarsParent.Get());
        children += level.root.Get()->ChildCount();
    }
    EXPECT_EQ(children, m.Stars.size());
    for (const StarObject* s : m.Stars) {
        EXPECT_FALSE(s->name.empty());
        EXPECT_NE(s->name, "HD ");
    }

    const StarObject* sirius = FindStar("天狼星");
    ASSERT_NE(sirius, nullptr);
    EXPECT_EQ(m.Stars.front(), sirius);  // the brightest star leads the list
    EXPECT_EQ(sirius->trans.Get()->Parent(), m.m_ListStarLevel[0].root.Get());
    EXPECT_NEAR(sirius->trans.Get()->LocalScale().x, 2.0f, 1e-6f);
    EXPECT_FLOAT_EQ(sirius->fontSize, 60.0f);
    EXPECT_NE(std::find(StarObject::starList.begin(), StarObject::starList.end(), sirius), StarObject::starList.end());
    // Every star of a level shares the level's one material and its sprite mesh.
    const StarLevel& level0 = m.m_ListStarLevel[0];
    auto* r = sirius->trans.Get()->GetComponent<engine::MeshRenderer>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->SharedMaterial(), level0.mr->SharedMaterial());
    EXPECT_EQ(r->GetMesh(), level0.mesh);
    EXPECT_FALSE(r->HasOwnMaterial());
    EXPECT_GT(r->Tint().b, r->Tint().r * 0.9f);  // an A star: white to blue-white
}

TEST_F(SkySceneBuildTest, StarsStandWhereTheSkyClockPutsThemAndFollowItForAnHour) {
    const StarManager& m = StarManager::singleton();
    const std::size_t step = 997;
    for (std::size_t i = 0; i < m.Stars.size(); i += step) {
        const StarObject* s = m.Stars[i];
        EXPECT_LT(AngleDeg(s->trans.Get()->Position(), ExpectedStarPosition(*s, kStart)), 0.05f) << s->name;
    }
    // The sky clock an hour on: only the sky root turns, and the stars keep to their true places.
    UtilsAstro::_Time = kStart + engine::TimeSpan::FromHours(1);
    UtilsAstro::UpdateRotation();
    UtilsAstro::Update();
    for (std::size_t i = 0; i < m.Stars.size(); i += step) {
        const StarObject* s = m.Stars[i];
        const engine::Vec3 expected = ExpectedStarPosition(*s, UtilsAstro::_Time);
        EXPECT_LT(AngleDeg(s->trans.Get()->Position(), expected), 0.05f) << s->name;
        EXPECT_LT(AngleDeg(m.GetPosByVec(s->pos), expected), 0.05f) << s->name;
    }
    UtilsAstro::_Time = kStart;
    UtilsAstro::UpdateRotation();
    UtilsAstro::Update();
}

TEST_F(SkySceneBuildTest, StarsArePlacedAgainWhenTheClockStraysMonthsAway) {
    // 200 days on, the aberration of start-up would be 30" off: the star field places its stars again
    // for the new instant, fast stars with their proper motion, and each stands at its apparent place.
    const StarManager& m = StarManager::singleton();
    const int epoch = UtilsAstro::m_PlacementEpoch;
    UtilsAstro::_Time = kStart + engine::TimeSpan::FromHours(24 * 200);
    UtilsAstro::UpdateRotation();
    UtilsAstro::Update();
    EXPECT_EQ(UtilsAstro::m_PlacementEpoch, epoch + 1);
    const astro::SkyInstant at = astro::SkyInstant::At(UtilsAstro::_Time);
    int fast = 0;
    for (std::size_t i = 0; i < m.Stars.size(); ++i) {
        const StarObject* s = m.Stars[i];
        const ProperMotion* pm = FindProperMotion(std::atoi(s->data->HIPID.c_str()));
        if (i % 997 != 0 && !(pm && ++fast <= 20)) continue;
        const astro::ApparentPlace p = astro::ApparentStar(at, kLatitude, kLongitude, s->ra, s->dec,
                                                           pm ? pm->pmRaCosDec : 0, pm ? pm->pmDec : 0);
        // In double from the cross and dot products: a float arc cosine cannot tell angles under 0.02 degree.
        const engine::Vec3 a = s->trans.Get()->Position();
        const engine::Vec3 e = SkyPointFromAltAz(static_cast<float>(p.altDeg), static_cast<float>(p.azDeg), 1.0f);
        const double cx = double(a.y) * e.z - double(a.z) * e.y, cy = double(a.z) * e.x - double(a.x) * e.z,
                     cz = double(a.x) * e.y - double(a.y) * e.x;
        const double dot = double(a.x) * e.x + double(a.y) * e.y + double(a.z) * e.z;
        EXPECT_LT(std::atan2(std::sqrt(cx * cx + cy * cy + cz * cz), dot) * 180 / 3.14159265358979, 0.002) << s->name;
    }
    EXPECT_EQ(fast > 20 ? 20 : fast, 20);
    UtilsAstro::SetPlacementTime(kStart);
    UtilsAstro::_Time = kStart;
    UtilsAstro::UpdateRotation();
    UtilsAstro::Update();
}

TEST_F(SkySceneBuildTest, LevelsFadeAtTheirBoundsAndBrightLevelsNeverFade) {
    StarManager& m = StarManager::singleton();
    const StarLevel* fading = nullptr;
    for (const StarLevel& level : m.m_ListStarLevel) {
        if (level.data->ViewMin != 0 && level.data->ViewMax != 0) {
            fading = &level;
            break;
        }
    }
    ASSERT_NE(fading, nullptr);
    m.SetAlpha(fading->data->ViewMax);
    EXPECT_FLOAT_EQ(fading->mr->SharedMaterial()->GetFloat("_Alpha", -1), 0.0f);
    EXPECT_FALSE(fading->root.Get()->ActiveSelf());
    // "_Alpha" is the level's fade times the view's photometric gain.
    m.SetAlpha(fading->data->ViewMin);
    EXPECT_FLOAT_EQ(fading->mr->SharedMaterial()->GetFloat("_Alpha", -1),
                    StarPhotometry::ViewGain(fading->data->ViewMin, m.SkyShift()));
    EXPECT_TRUE(fading->root.Get()->ActiveSelf());
    // A level with a zero bound keeps its opacity at any field of view.
    m.SetAlpha(170.0f);
    EXPECT_FLOAT_EQ(m.m_ListStarLevel[0].mr->SharedMaterial()->GetFloat("_Alpha", -1),
                    StarPhotometry::ViewGain(170.0f, m.SkyShift()));
    EXPECT_TRUE(m.m_ListStarLevel[0].root.Get()->ActiveSelf());
    // The star sprites shrink in world size as one zooms in (their pixel size stays in range).
    m.SetAlpha(120.0f);
    const float wide = m.m_ListStarLevel[0].mesh->Vertices()[2].position.x;
    m.SetAlpha(1.0f);
    const float narrow = m.m_ListStarLevel[0].mesh->Vertices()[2].position.x;
    EXPECT_GT(wide, narrow * 20.0f);
    m.SetAlpha(50.0f);
}

TEST_F(SkySceneBuildTest, BodiesFollowTheTimePanelAndTheLightComesOnTheFirstUpdate) {
    SunSystemManager& sun = SunSystemManager::singleton();
    ASSERT_EQ(sun.planets.size(), 10u);
    for (std::size_t i = 0; i < sun.planets.size(); ++i) {
        EXPECT_EQ(static_cast<std::size_t>(sun.planets[i]->name), i);
        EXPECT_EQ(sun.planets[i]->node.Get()->Name(), PlanetNameText(sun.planets[i]->name));
        EXPECT_EQ(sun.planets[i]->node.Get()->Parent()->Name(), "Planets");
    }
    EXPECT_EQ(sun.planets.back()->name_ch, "月");
    EXPECT_FLOAT_EQ(sun.planets.front()->clickRect, 0.001f);
    EXPECT_FLOAT_EQ(sun.planets[4]->clickRect, 0.0f);
    // Nothing has moved the light yet.
    EXPECT_FLOAT_EQ(Sky().light->Position().Length(), 0.0f);

    // The time panel's clock reads device local time: the bodies stand where they are at that
    // instant in universal time, whatever the device's zone (on a UTC+8 device 22:00 there is
    // 14:00 + 3 h universal). The fault this pins: a constant 8 hours put the bodies off the stars by
    // the zone difference on every device outside UTC+8.
    Global::StarInfoMode = false;
    const engine::DateTime universal = kStart + engine::TimeSpan::FromHours(3);
    const engine::DateTime panel = engine::TimeZone::ToLocal(universal);
    sun.TimeUpdate(panel);
    for (const PlanetObject* body : sun.planets) {
        PlanetPosData data;
        const engine::Vec3 expected = SunSystemManager::GetPlanetsGamePositionFromAltAz(
            SunSystemManager::ComputeAltAz(body->name, universal, data));
        EXPECT_LT(AngleDeg(body->node.Get()->Position(), expected), 1e-3f) << body->name_ch;
        EXPECT_DOUBLE_EQ(body->data.ra, data.ra);
    }
    const engine::Vec3 sunPos = sun.planets[0]->node.Get()->Position();
    EXPECT_LT((Sky().light->Position() - sunPos * 0.001f).Length(), 1e-3f);
    EXPECT_LT(AngleDeg(Sky().light->Forward(), sunPos * -1.0f), 0.01f);

    // With the information panel open, the bodies follow the sky clock and ignore the panel.
    Global::StarInfoMode = true;
    UtilsAstro::_TimeOffset = engine::TimeSpan::FromHours(5);
    sun.TimeUpdate(panel);
    PlanetPosData data;
    const engine::Vec3 expectedMoon = SunSystemManager::GetPlanetsGamePositionFromAltAz(
        SunSystemManager::ComputeAltAz(PlanetName::MOON, UtilsAstro::_Time + UtilsAstro::_TimeOffset, data));
    EXPECT_LT(AngleDeg(sun.planets[9]->node.Get()->Position(), expectedMoon), 1e-3f);
    Global::StarInfoMode = false;
    UtilsAstro::_TimeOffset = engine::TimeSpan();
}

TEST_F(SkySceneBuildTest, ConstellationsStartWithZeroLengthFiguresAndNameTheNearestLabelPoint) {
    const ConstellationLine& cl = ConstellationLine::singleton();
    ASSERT_EQ(cl.Stars.size(), Game::DataConstellationNameManager::Instance().DataList().size());
    std::size_t segments = 0;
    for (const ConstellationObject* co : cl.Stars) {
        ASSERT_TRUE(co->node);
        EXPECT_EQ(co->node.Get()->Parent()->Name(), "ConstellationParent");
        EXPECT_EQ(co->position.Get()->Name(), "pos");
        EXPECT_LT((co->position.Get()->Position() - co->pos).Length(), 1e-3f);
        for (const ConstellationLineCell& cell : co->line) {
            ASSERT_NE(cell.line, nullptr);
            ASSERT_EQ(cell.line->PointCount(), 2u);
            EXPECT_EQ(cell.line->Points()[0], cell.line->Points()[1]);  // nothing drawn before a label
            EXPECT_FALSE(cell.node.Get()->ActiveSelf()) << "a segment of zero length is still drawn";
            EXPECT_EQ(cell.node.Get()->Name(), co->name);
            EXPECT_LT((cell.pos + cell.forward - cell.to).Length(), 1e-3f);
        }
        segments += co->line.size();
    }
    EXPECT_EQ(segments, Game::DataConstellationLineManager::Instance().DataList().size());

    const StarManager& stars = StarManager::singleton();
    for (std::size_t i = 0; i < cl.Stars.size(); i += 11) {
        const ConstellationObject* co = cl.Stars[i];
        EXPECT_EQ(cl.GetConstellationNameByPos(stars.GetPosByVec(co->pos)), co->name);
    }
    // A figure segment grows to its full length.
    const ConstellationObject* withLines = *std::find_if(cl.Stars.begin(), cl.Stars.end(),
                                                         [](const ConstellationObject* c) { return !c->line.empty(); });
    withLines->line[0].SetLength(1.0f);
    EXPECT_LT((withLines->line[0].line->Points()[1] - withLines->line[0].to).Length(), 1e-3f);
    EXPECT_TRUE(withLines->line[0].node.Get()->ActiveSelf());
    withLines->line[0].SetLength(0.0f);
    EXPECT_FALSE(withLines->line[0].node.Get()->ActiveSelf());
}

// The figure lines keep one on-screen width at any field of view: at a wide view a fixed world
// width thinned them below a pixel (they broke into dashes), zoomed in it made them fat bands.
TEST_F(SkySceneBuildTest, FigureLinesKeepTheirPixelWidthAtEveryFieldOfView) {
    ConstellationLine& cl = ConstellationLine::singleton();
    const auto it = std::find_if(cl.Stars.begin(), cl.Stars.end(), [](const ConstellationObject* c) { return !c->line.empty(); });
    ASSERT_NE(it, cl.Stars.end());
    const engine::LineStrip* strip = (*it)->line[0].line;
    const engine::LineStrip* last = cl.Stars.back()->line.empty() ? strip : cl.Stars.back()->line.back().line;
    for (float fov : {0.05f, 1.0f, 50.0f, 120.0f}) {
        SCOPED_TRACE(fov);
        cl.SetLineWidthForView(fov, 1920.0f);
        // Pixels per scene unit on the sphere at the view centre.
        const float pixelsPerUnit = 1920.0f / (2.0f * Global::SphereRadius * std::tan(0.5f * fov * 3.14159265f / 180.0f));
        EXPECT_NEAR(strip->StartWidth() * pixelsPerUnit, ConstellationLine::kLinePixels, 1e-3f);
        EXPECT_EQ(strip->EndWidth(), strip->StartWidth());
        EXPECT_EQ(last->StartWidth(), strip->StartWidth());
    }
}

TEST_F(SkySceneBuildTest, NebulaPicturesMainOnesGetOutlinesAndFadeOnlyOnChange) {
    NebulaManager& nm = NebulaManager::singleton();
    ASSERT_EQ(nm.nebulaPictureMR.size(), Game::DataNebulaManager::Instance().DataList().size());
    ASSERT_FALSE(nm.nebulas.empty());
    EXPECT_EQ(nm.nebulas.count("M31_2"), 0u);  // an extra picture of M31
    ASSERT_EQ(nm.nebulas.count("M31"), 1u);
    const NebulaObject* m31 = nm.nebulas.at("M31");
    EXPECT_EQ(m31->name, "M31 星云");
    EXPECT_EQ(m31->path, "M31");
    ASSERT_NE(m31->cricleMR, nullptr);
    EXPECT_FALSE(m31->cricleMR->GetNode()->ActiveSelf());
    EXPECT_EQ(m31->cricleMR->SharedMaterial()->RenderQueue(), 2996);
    EXPECT_NEAR(m31->ra, 0.71f, 0.05f);  // M31 at 0h 42m
    EXPECT_NEAR(m31->dec, 41.27f, 0.5f);

    engine::MeshRenderer* first = nm.nebulaPictureMR.front();
    EXPECT_EQ(first->SharedMaterial()->RenderQueue(), 2995);
    EXPECT_EQ(first->GetMesh()->VertexCount(), 4u);
    EXPECT_NE(first->GetMesh(), engine::Mesh::SharedQuad());
    // The first call at 30 degrees or more changes nothing: pictures and curAlpha start at 0.
    const std::uint64_t version = first->SharedMaterial()->Version();
    nm.SetNebulaAlphaByView(30.0f);
    EXPECT_EQ(first->SharedMaterial()->Version(), version);
    nm.SetNebulaAlphaByView(27.5f);
    EXPECT_FLOAT_EQ(nm.curAlpha, 0.5f);
    for (engine::MeshRenderer* mr : nm.nebulaPictureMR) {
        const bool loaded = mr->SharedMaterial()->GetTexture("_Texture") != nullptr;  // the others wait
        EXPECT_FLOAT_EQ(mr->SharedMaterial()->GetFloat("_Alpha"), loaded ? 0.5f : 0.0f);
    }
    nm.SetNebulaAlphaByView(50.0f);
    EXPECT_FLOAT_EQ(first->SharedMaterial()->GetFloat("_Alpha"), 0.0f);
}

}  // namespace

namespace {

// The pictures are decoded after start-up, a few a frame, never all in one frame: not even when the
// view opens narrow enough to show them (the phone path), which once decoded all 272 in one frame
// of 0.75 s. A picture without its texture stays at opacity 0 (it would show as a blank quad) and
// takes the current opacity when its texture arrives.
TEST_F(SkySceneBuildTest, NebulaPicturesLoadAFewAFrameAndShowOnlyWithTheirTexture) {
    NebulaManager& nm = NebulaManager::singleton();
    ASSERT_FALSE(nm.nebulaPictureMR.empty());
    const auto shown = [](engine::MeshRenderer* mr) { return mr->SharedMaterial()->GetFloat("_Alpha") > 0.0f; };
    const auto loaded = [](engine::MeshRenderer* mr) { return mr->SharedMaterial()->GetTexture("_Texture") != nullptr; };
    nm.SetNebulaAlphaByView(50.0f);
    const std::size_t missing = nm.LoadPictures(0);
    ASSERT_GT(missing, 3u) << "the fixture's frames loaded every picture: nothing left to check";
    nm.SetNebulaAlphaByView(20.0f);
    EXPECT_EQ(nm.LoadPictures(0), missing) << "making the pictures show loads none at once";
    for (engine::MeshRenderer* mr : nm.nebulaPictureMR) {
        EXPECT_EQ(shown(mr), loaded(mr)) << mr->GetNode()->Name();
    }
    EXPECT_EQ(nm.LoadPictures(3), missing - 3);
    for (engine::MeshRenderer* mr : nm.nebulaPictureMR) {
        EXPECT_EQ(shown(mr), loaded(mr)) << mr->GetNode()->Name() << " after three more arrived";
    }
    nm.LoadPictures(nm.nebulaPictureMR.size());
    for (engine::MeshRenderer* mr : nm.nebulaPictureMR) {
        EXPECT_TRUE(loaded(mr) && mr->SharedMaterial()->GetFloat("_Alpha") == 1.0f) << mr->GetNode()->Name();
    }
    nm.SetNebulaAlphaByView(50.0f);
}

}  // namespace
