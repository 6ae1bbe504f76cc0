// The Sun, the Moon and the planets (Pluto included) as scene nodes below "Planets", moved every
// frame to their places for the time panel's clock (or, while the information panel shows an
// object, the sky clock), and the directional light "DLight" pointed from the Sun so that the Moon
// and the planets show their phases. The records of the sky objects are SkyObjects.h; their types
// are reachable here too (SunSystemManager::StarObject).
//
// Positions in scene units on the sphere of radius Global::SphereRadius; times universal unless a
// name says otherwise. Main thread only.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "engine/math/Vec3.h"
#include "engine/scene/Handle.h"
#include "engine/time/DateTime.h"
#include "scene/SkyObjects.h"

class SunSystemManager : public Singleton<SunSystemManager> {
public:
    using StarObject = ::StarObject;
    using PlanetObject = ::PlanetObject;
    using ConstellationObject = ::ConstellationObject;
    using ConstellationLineCell = ::ConstellationLineCell;
    using NebulaObject = ::NebulaObject;

    // Display names and pick bias by PlanetName value.
    static constexpr std::array<const char*, 10> names_ch = {"日",   "水星",   "金星",   "火星",   "木星",
                                                             "土星", "天王星", "海王星", "冥王星", "月"};
    static constexpr std::array<float, 10> clickRect = {0.001f, 0, 0, 0, 0, 0, 0, 0, 0, 0.001f};

    engine::NodeHandle planetsParent;  // "Planets"
    engine::NodeHandle DirectLight;    // "DLight"
    // The ten bodies; list index = PlanetName value (the Sun first, the Moon last).
    std::vector<PlanetObject*> planets;

    // A handler of the time the time panel shows, called every frame (device local time).
    using ShownTimeHandler = std::function<void(const engine::DateTime&)>;
    // Subscribes a handler to the time panel's per-frame time event; the start-up installs it.
    // Without it the bodies move only when TimeUpdate is called.
    inline static std::function<void(ShownTimeHandler)> SubscribeShownTime;

    // Finds the nodes, shows the labels overlay, creates the bodies, subscribes TimeUpdate to the
    // time panel's per-frame time event (SubscribeShownTime).
    void Start();
    // Creates one body from its template "Models/Planet/<NAME>".
    void InstantiatePlanet(PlanetName name);
    // Moves every body for the time panel's time `dateTime` (UTC+8), or for the sky clock while
    // Global::StarInfoMode is set; the light follows the Sun.
    void TimeUpdate(const engine::DateTime& dateTime);
    // The scene point of (alt, az) degrees (x = altitude, y = azimuth; z ignored).
    static engine::Vec3 GetPlanetsGamePositionFromAltAz(const engine::Vec3& _altAz);
    const std::vector<PlanetObject*>& GetPlanetList() const { return planets; }
    // Horizontal coordinates (alt, az, distance) and the position data of a body at `utc` for the
    // current observer.
    static engine::Vec3 ComputeAltAz(PlanetName name, const engine::DateTime& utc, PlanetPosData& data);

private:
    friend class Singleton<SunSystemManager>;
    // The planet's magnitude from its place and the Sun's, and the fade the sky gives it (the Sun
    // comes first in the list, so its place of this frame is known).
    static void FadeBySky(PlanetObject& body, const PlanetPosData& sun);
    SunSystemManager() = default;
    std::vector<std::unique_ptr<PlanetObject>> m_storage;
};
