/*
 * Creates one scene node and one record per body at start-up, then moves them whenever a shown
 * time arrives. Start builds the bodies in PlanetName order and only then subscribes TimeUpdate.
 * Both creation and update turn a universal time into altitude and azimuth, and those into a point
 * on the sky sphere. The update relies on the Sun standing first in the list, because its fresh
 * data feeds the magnitude and fade of the planets after it, and its position drives the daylight
 * and the directional light.
 */
#include "scene/SunSystemManager.h"

#include "scene/Backdrop.h"
#include "scene/SkyDaylight.h"

#include <cmath>

#include "astro/PlanetMagnitude.h"
#include "astro/SkyModel.h"
#include "astro/UtilsAstro.h"
#include "core/Global.h"
#include "engine/app/Engine.h"
#include "engine/assets/AssetStore.h"
#include "engine/log/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "scene/SkyLabels.h"
#include "scene/StarManager.h"
#include "astro/SkyPlacement.h"

void SunSystemManager::Start() {
    engine::Engine* engine = engine::Engine::Current();
    if (!engine) {
        engine::Log::Error("planets", "SunSystemManager.Start needs a running engine; no bodies were made");
        return;
    }
    engine::Scene& scene = engine->GetScene();
    engine::Node* light = scene.FindByName("DLight");
    engine::Node* parent = scene.FindByName("Planets");
    if (!parent) {
        engine::Log::Error("planets", "the scene has no node \"Planets\"; the bodies stand at the scene's root");
    }
    // A missing light is tolerated: the handle stays empty and TimeUpdate skips the light.
    DirectLight = light ? light->Handle() : engine::NodeHandle();
    planetsParent = parent ? parent->Handle() : engine::NodeHandle();
    SkyDaylight::singleton().Init(&scene);
    if (SkyLabels* labels = SkyLabels::Installed()) labels->SetVisible(true);
    // The order matters: it makes the list index equal the PlanetName value and puts the Sun ahead
    // of the planets that need its data.
    for (int i = 0; i <= static_cast<int>(PlanetName::MOON); ++i) InstantiatePlanet(static_cast<PlanetName>(i));
    if (SubscribeShownTime) SubscribeShownTime([this](const engine::DateTime& t) { TimeUpdate(t); });
}

engine::Vec3 SunSystemManager::ComputeAltAz(PlanetName name, const engine::DateTime& utc, PlanetPosData& data) {
    return SkyModel::Body(UtilsAstro::m_Longitude, UtilsAstro::m_Latitude, name, utc, data);
}

// Needs a running engine, which Start has checked. Each call appends another record, so call it
// once per body.
void SunSystemManager::InstantiatePlanet(PlanetName name) {
    engine::Engine* engine = engine::Engine::Current();
    const std::string enumName = PlanetNameText(name);
    PlanetPosData data;
    const engine::Vec3 altAz = ComputeAltAz(name, Global::GetUtcNow(), data);
    const engine::Vec3 p = GetPlanetsGamePositionFromAltAz(altAz);
    engine::Node* node = engine->GetAssets().Instantiate(engine->GetScene(), "Models/Planet/" + enumName, p,
                                                         engine::Quat::Identity(), planetsParent.Get());
    if (!node) {
        // The body still exists for picking and search; it is only not drawn.
        node = engine->GetScene().CreateNode(enumName, planetsParent.Get());
        node->SetPosition(p);
    }
    node->SetName(enumName);
    auto body = std::make_unique<PlanetObject>();
    const auto index = static_cast<std::size_t>(name);
    body->node = node->Handle();
    body->name = name;
    body->name_ch = names_ch[index];
    body->clickRect = clickRect[index];
    body->data = data;
    body->isShowSign = false;
    body->magnitude = std::nanf("");  // known from the first TimeUpdate, with the Sun's place
    body->fade.Attach(node);
    // The list holds plain pointers and m_storage owns the records. Moving the unique_ptr leaves
    // the record at its address, so these pointers stay valid as the vectors grow.
    planets.push_back(body.get());
    m_storage.push_back(std::move(body));
    if (SkyLabels* labels = SkyLabels::Installed()) labels->AddStar(node, names_ch[index]);
}

void SunSystemManager::TimeUpdate(const engine::DateTime& dateTime) {
    // The time panel shows device local time; the bodies need universal time, with the device's own
    // offset for that instant (the same conversion the sky clock makes).
    const engine::DateTime t = Global::StarInfoMode ? UtilsAstro::_Time + UtilsAstro::_TimeOffset
                                                    : UtilsAstro::PanelTimeToUtc(dateTime);
    PlanetPosData sun;
    for (PlanetObject* body : planets) {
        PlanetPosData data;
        const engine::Vec3 p = GetPlanetsGamePositionFromAltAz(ComputeAltAz(body->name, t, data));
        if (engine::Node* node = body->node.Get()) node->SetPosition(p);
        // Stored before the fade, since FadeBySky reads the body's new data from the record.
        body->data = data;
        if (body->name != PlanetName::SUN && body->name != PlanetName::MOON) FadeBySky(*body, sun);
        if (body->name == PlanetName::SUN) {
            sun = data;
            SkyDaylight::singleton().Follow(p, Backdrop::singleton().bAtmosphere);
            if (engine::Node* light = DirectLight.Get()) {
                // The small factor keeps the direction from the centre to the Sun, so looking at
                // the origin makes the light shine from the Sun's side.
                light->SetPosition(p * 0.001f);
                light->LookAt(engine::Vec3::Zero());
            }
        }
    }
}

// The fade is rounded to twentieths. With a 50 degree view, a sky shift of 7 and magnitude 0, the
// limit is -0.8, the fade 1 - 0.8 / 1.5 = 0.467, and the step 9 / 20 = 0.45. A magnitude that is
// not finite gives a fade of 1.
void SunSystemManager::FadeBySky(PlanetObject& body, const PlanetPosData& sun) {
    body.magnitude = static_cast<float>(astro::PlanetMagnitude(body.name, body.data, sun));
    // In steps, so that a planet's materials change only now and then in a twilight.
    const float fade = std::round(StarManager::singleton().SkyFade(body.magnitude) * 20.0f) / 20.0f;
    // While the step is unchanged, neither the materials nor the label are touched; otherwise both
    // take the same value.
    if (fade == body.fade.Fade()) return;
    body.fade.Set(fade);
    if (SkyLabels* labels = SkyLabels::Installed()) labels->SetLabelFade(body.node.Get(), fade);
}

engine::Vec3 SunSystemManager::GetPlanetsGamePositionFromAltAz(const engine::Vec3& _altAz) {
    return SkyPointFromAltAz(_altAz.x, _altAz.y, Global::SphereRadius);
}
