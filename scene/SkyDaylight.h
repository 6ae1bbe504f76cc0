// Daylight and twilight: the sky's colour and brightness from the Sun's altitude while the atmosphere
// is on, drawn as a gradient on a sphere inside the stars (node "SkyGlow", in the horizon frame,
// drawn first), and the star field's limiting magnitude raised by the sky's brightness so that the
// stars fade as the sky brightens (StarManager::SetSkyShift), the nebula pictures dim with them and
// the constellation figures fade as a magnitude-2 star would (ConstellationLine::SetDaylight).
// Nothing is computed per star: one look per frame, a few material values, and the star levels'
// alphas only when the shift moves by a step.
//
// The bands: night below -18 degrees (nothing drawn, no shift), astronomical twilight to -12, nautical
// to -6, civil to 0 (a warm horizon glow, the brightest stars and planets remain), day above (blue,
// the limit near -4: only the Sun, the Moon and Venus-bright bodies remain).
#pragma once

#include "core/Singleton.h"
#include "engine/math/Color.h"
#include "engine/math/Vec3.h"
#include "engine/scene/Handle.h"

namespace engine {
class Scene;
}

struct SkyLook {
    engine::Color zenith;   // the sky overhead
    engine::Color horizon;  // the sky at the horizon
    engine::Color glow;     // added around the Sun's direction
    float starShift = 0;    // magnitudes the limiting magnitude rises by
    float deepSky = 1;      // how much of the nebula pictures stays (1 at night, 0 by day)
    float figures = 1;      // how much of the constellation figures and their names stays
};
// The figures fade as a star of this magnitude does (the brightest stars of most figures).
inline constexpr float kFigureMagnitude = 2.0f;

// The sky for the Sun at `sunAltDeg` degrees (interpolated in a table of the bands).
SkyLook SkyLookForSun(float sunAltDeg);

class SkyDaylight : public Singleton<SkyDaylight> {
public:
    SkyDaylight() = default;
    static constexpr const char* kNodeName = "SkyGlow";
    static constexpr float kRadius = 770.0f;  // inside the stars and the grid, outside the ground

    // Creates the gradient sphere in `scene` (the running engine's when null), hidden.
    void Init(engine::Scene* scene = nullptr);
    // Follows the Sun (its scene position; the horizon frame has +y up): with the atmosphere on the
    // sphere shows the sky of the Sun's altitude and the stars and nebulae fade; with it off, the
    // night.
    void Follow(const engine::Vec3& sunPosition, bool atmosphere);
    const SkyLook& Current() const { return m_look; }
    float SunAltitude() const { return m_sunAlt; }

private:
    engine::NodeHandle m_node;
    SkyLook m_look{};
    float m_sunAlt = -90.0f;
    float m_appliedShift = -1.0f;
    float m_appliedDeepSky = -1.0f;
    float m_appliedFigures = -1.0f;
};
