// The backdrop operations: the Milky Way's orientation and its dimming with the field of view, the
// atmosphere switch that hides it, the landscape switch.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "astro/UtilsAstro.h"
#include "core/Global.h"
#include "engine/assets/ImageData.h"
#include "engine/log/Log.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "scene/Backdrop.h"
#include "scene/StarPhotometry.h"

namespace {

using engine::Vec3;

// Builds the smallest scene the backdrop works on: a picture with a material under Stars/Galaxy,
// and a ground node. Tests drive the Backdrop and read the results off these nodes and the
// material.
class BackdropTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Node* stars = scene.CreateNode("Stars");
        galaxy = scene.CreateNode("Galaxy", stars);
        engine::Node* picture = scene.CreateNode("Picture", galaxy);
        milkyway = picture->AddComponent<engine::MeshRenderer>();
        material = engine::Material::Create("Unlit/Additive");
        milkyway->SetSharedMaterial(material);
        ground = scene.CreateNode(Backdrop::kGroundName);
        // Starts hidden so that opening the landscape makes a visible change.
        ground->SetActive(false);
        // Comes last because Init() looks the nodes up; any created later would be reported as
        // missing.
        backdrop.Init(&scene);
    }
    // The fallback of -1 is a value no case expects, so a property that was never set cannot pass
    // for a brightness of 0.
    float LightForce() const { return material->GetFloat("_LightForce", -1); }

    engine::Scene scene;
    engine::Node* galaxy = nullptr;
    engine::Node* ground = nullptr;
    engine::MeshRenderer* milkyway = nullptr;
    std::shared_ptr<engine::Material> material;
    Backdrop backdrop;
};

TEST_F(BackdropTest, TheMilkyWayDimsBelowThirtyDegrees) {
    struct Case {
        float view, force;
    };
    // The force is the view divided by 30, held between 0 and 1: 15 / 30 gives 0.5, 3 / 30 gives
    // 0.1, 60 is cut to 1 and -1 is raised to 0.
    const Case cases[] = {{15, 0.5f}, {30, 1}, {60, 1}, {120, 1}, {3, 0.1f}, {0, 0}, {-1, 0}};
    for (const Case& c : cases) {
        backdrop.SetMilkwayAlpha(c.view);
        EXPECT_NEAR(LightForce(), c.force, 1e-6) << c.view;
    }
}

TEST_F(BackdropTest, WithTheAtmosphereOnTheLastBrightnessStaysAndTheMilkyWayIsHidden) {
    backdrop.SetMilkwayAlpha(15);
    backdrop.bAtmosphere = true;
    backdrop.AtmosphereOpen();
    EXPECT_FALSE(galaxy->ActiveSelf());
    backdrop.SetMilkwayAlpha(3);
    // The call is ignored while the atmosphere is on: the 0.5 from 15 degrees stays, where 3
    // degrees would give 0.1.
    EXPECT_NEAR(LightForce(), 0.5f, 1e-6);
    backdrop.bAtmosphere = false;
    backdrop.AtmosphereClose();
    EXPECT_TRUE(galaxy->ActiveSelf());
    // The view passed while the atmosphere was on was not remembered, so it has to be set again.
    backdrop.SetMilkwayAlpha(3);
    EXPECT_NEAR(LightForce(), 0.1f, 1e-6);
    backdrop.bAtmosphere = true;
    // Applies the flag as it stands in one call, without AtmosphereOpen().
    backdrop.SetAtmosphereImmediately();
    EXPECT_FALSE(galaxy->ActiveSelf());
}

TEST_F(BackdropTest, TheLandscapeSwitchShowsAndHidesTheGround) {
    backdrop.LandscapeOpen();
    EXPECT_TRUE(ground->ActiveSelf());
    backdrop.LandscapeClose();
    EXPECT_FALSE(ground->ActiveSelf());
}

TEST_F(BackdropTest, TheMilkyWayIsOrientedToTheCelestialFrame) {
    // These are static values shared by the whole test program, so they are put back at the end.
    // The checks between are EXPECTs, which do not leave the test before that happens.
    const Vec3 savedAxis = UtilsAstro::EarthAxis, savedForward = UtilsAstro::EarthForward;
    // The two pitches, -39.9 and 50.1, lie 90 degrees apart. The directions must be perpendicular,
    // or no single rotation could match both as up and forward.
    UtilsAstro::EarthAxis = engine::Quat::Euler(-39.9f, 0, 0) * Vec3{0, 0, 1};
    UtilsAstro::EarthForward = engine::Quat::Euler(50.1f, 0, 0) * Vec3{0, 0, 1};
    backdrop.SetMilkywayRotation();
    EXPECT_NEAR((galaxy->Up() - UtilsAstro::EarthAxis).Length(), 0, 1e-4);
    EXPECT_NEAR((galaxy->Forward() - UtilsAstro::EarthForward).Length(), 0, 1e-4);
    UtilsAstro::EarthAxis = savedAxis;
    UtilsAstro::EarthForward = savedForward;
}

// The scene is empty, so Init() finds nothing and each later call has to cope with null nodes.
TEST(BackdropMissingTest, WithoutItsNodesEveryOperationIsLoggedAndHarmless) {
    engine::Scene scene;
    Backdrop backdrop;
    backdrop.Init(&scene);
    EXPECT_TRUE(engine::Log::Contains("no node \"Stars/Galaxy\""));
    backdrop.SetMilkywayRotation();
    backdrop.SetMilkwayAlpha(15);
    backdrop.AtmosphereOpen();
    backdrop.LandscapeOpen();
    EXPECT_EQ(backdrop.mr_milkyway(), nullptr);
}

TEST(MilkyWayPictureTest, ItsBrightestCloudsShowAtFiftyDegreesYetStayBelowAMagnitudeFiveStar) {
    // The picture is added to the sky as it is (alpha 1) times "_LightForce", which is 1 at 50 degrees.
    std::ifstream file(std::string(QUORVIA_SOURCE_DIR) + "/assets/Resources/Backdrop/MilkyWay.png", std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
    std::string error;
    const std::optional<engine::ImageData> img = engine::ImageData::Decode(bytes, &error);
    ASSERT_TRUE(img.has_value()) << error;
    int brightest = 0;
    // Pixels are four bytes each; the fourth, alpha, is left out of the maximum, and i + 3 keeps
    // the last read inside the buffer.
    for (std::size_t i = 0; i + 3 < img->pixels.size(); i += 4)
        brightest = std::max({brightest, int(img->pixels[i]), int(img->pixels[i + 1]), int(img->pixels[i + 2])});
    // Scaled to 0..1 so that it can be compared with the star's brightness.
    const float peak = static_cast<float>(brightest) / 255.0f;
    EXPECT_LT(peak, StarPhotometry::Look(5.0f, 50.0f).brightness) << "a magnitude-5 star's core at 50 degrees";
    EXPECT_GT(peak, 0.15f) << "the brightest clouds show on a dark sky";
}

}  // namespace
