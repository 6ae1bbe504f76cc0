// The constellation figures: one group node per row of the constellation-name table below
// "Stars/ConstellationParent" (so the figures turn with the sky), a label point, and one two-point
// line strip per figure segment. Segments are made with zero length; the labels overlay grows them
// when the constellation's name appears and retracts them when it goes.
//
// Positions are stored in the sky root's frame, scene units; right ascensions of the tables are in
// degrees. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "engine/math/Color.h"
#include "engine/math/Vec3.h"
#include "engine/scene/Handle.h"
#include "engine/time/DateTime.h"
#include "scene/SkyObjects.h"

namespace engine {
struct NodeTemplate;
}

class ConstellationLine : public Singleton<ConstellationLine> {
public:
    engine::NodeHandle ConstellationParent;  // "Stars/ConstellationParent"
    std::shared_ptr<const engine::NodeTemplate> ConstellationLineTemplate;  // "Models/Line"
    // All constellations in name-table order (a list of constellations despite its name).
    std::vector<ConstellationObject*> Stars;

    // Loads the segment template, finds the parent node and builds every constellation.
    void Start();
    // The name of the constellation whose current label point is nearest to the scene position
    // `pos` (ties: the earlier one); empty when there is none.
    std::string GetConstellationNameByPos(const engine::Vec3& pos) const;

    // Keeps the figure lines kLinePixels wide on a screen `screenHeightPx` pixels high at a vertical
    // field of view of `fovDeg`: the strips' world width is rescaled (only when the view changed).
    void SetLineWidthForView(float fovDeg, float screenHeightPx);
    static constexpr float kLinePixels = 1.6f;

    // How much of the figures and their names a bright sky leaves (0 .. 1, SkyDaylight): the
    // figures' lines take the template's opacity times it.
    void SetDaylight(float fade);
    float DaylightFade() const { return m_daylight; }

private:
    friend class Singleton<ConstellationLine>;
    ConstellationLine() = default;
    void SetupConstellation();
    void InstantiateLine(float ra, float dec, float ra2, float dec2, const std::string& name,
                         ConstellationObject& co);
    engine::Vec3 PointFor(float raDeg, float decDeg) const;

    engine::DateTime m_buildTime;
    std::vector<std::unique_ptr<ConstellationObject>> m_storage;
    float m_widthFov = -1.0f, m_widthScreen = -1.0f;
    float m_daylight = 1.0f;
    engine::Color m_lineColor = engine::Color::White();  // the template's, taken from the first segment
    bool m_lineColorKnown = false;
};
