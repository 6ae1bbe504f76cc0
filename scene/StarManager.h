// The star field: one node per catalogue star, grouped under one node per magnitude level, all
// below the sky root "Stars". Positions are computed once, for the observer and the universal time
// at start-up, in the sky root's frame; the sky clock then turns the whole field with one rotation
// per frame (SetTimeUpdate), and the view-change pass fades whole levels (SetAlpha).
//
// Frames: positions are scene units on the sphere of radius Global::SphereRadius, the scene's
// left-handed frame (+y zenith, +z north, +x east). Right ascension in hours, declination and fields
// of view in degrees. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/Singleton.h"
#include "engine/math/Mat4.h"
#include "engine/math/Vec3.h"
#include "engine/time/DateTime.h"
#include "engine/scene/Handle.h"
#include "scene/SkyObjects.h"
#include "scene/StarLevel.h"

namespace Game {
class DataStarLevel;
}

class StarManager : public Singleton<StarManager> {
public:
    engine::NodeHandle StarsParent;        // the sky root "Stars"
    engine::NodeHandle StarsParentsTrans;  // the sky root again (its local rotation)
    // Every star, brightest first once Start is done. The records live as long as the process.
    std::vector<StarObject*> Stars;
    // The magnitude levels in table order; list index = level index.
    std::vector<StarLevel> m_ListStarLevel;

    // Finds "Stars", subscribes SetTimeUpdate to the sky clock, builds the levels and the stars.
    // Without a running engine or without the node "Stars" it logs why and builds nothing.
    void Start();

    // The scene position of `ra` hours, `dec` degrees for the current observer at the current
    // universal time, on the sphere of radius Global::SphereRadius. `distance` is not used.
    engine::Vec3 GetPosByRaDec(float ra, float dec, float distance = 0.0f) const;
    // The sky root's current local rotation applied to a stored position.
    engine::Vec3 GetPosByVec(const engine::Vec3& v) const;
    // Fades the levels for a field of view in degrees (one material change per level: the level's fade
    // times the view's gain of StarPhotometry) and sizes the levels' quads for it. A level whose
    // brightest star would show below kLevelDrawnAlpha is switched off.
    void SetAlpha(float view);
    // The sky's brightness shift of the limiting magnitude (StarPhotometry; 0 at night, about 10 by
    // day): applied at once with the last field of view.
    void SetSkyShift(float magnitudes);
    float SkyShift() const { return m_skyShift; }
    // The field of view the levels were last faded for, degrees.
    float View() const { return m_lastView; }
    // How much of an object of magnitude `m` the current sky and view leave visible
    // (StarPhotometry::SkyFade): what the star names, planets and figures fade by.
    float SkyFade(float m) const;
    // The sky root takes the sky clock's rotation (UtilsAstro::EarchQuaternion); in the accurate model
    // the stars are placed again first when the clock has moved their placement instant
    // (UtilsAstro::m_PlacementEpoch).
    void SetTimeUpdate();
    // The level of a star record and its parsed magnitude (21 when the text does not parse).
    StarLevel* GetLevelByMagnitude(const Game::DataConstellation& data, float& magnitude);

private:
    friend class Singleton<StarManager>;
    StarManager() = default;

    void InitStarLevel();
    void SetupStars();
    void AddLightingStar(StarObject* star);
    void ResizeStars(float fovDeg);
    engine::Vec3 PosByRaDecAt(float ra, float dec, const engine::DateTime& utc) const;
    // The accurate model's placement of every star for the current placement instant.
    void PlaceStarsAgain();

    std::vector<std::unique_ptr<StarObject>> m_storage;
    // For each star of m_storage (in building order) its level's world-to-local matrix at building time.
    std::vector<engine::Mat4> m_toLevel;
    std::vector<std::uint8_t> m_levelOf;
    int m_placementEpoch = 0;
    float m_lastSizeFov = -1.0f;
    float m_lastView = 50.0f;
    float m_skyShift = 0.0f;
};
