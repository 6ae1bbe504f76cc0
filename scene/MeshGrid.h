// The coordinate grid: 361 meridian strips (azimuth 0 .. 360, the first and last on one circle) and
// 179 parallel strips (altitude −89 .. 89) of 1° spacing on a sphere of radius Global::SphereRadius − 1,
// built once at start-up under the top-level node "grid_root" (not under the sky root). Lines are
// grouped by value into "lv1" (multiples of 20°), "lv2" (of 10°), "lv3" (of 5°) and "lv4" (the rest);
// finer levels appear as the field of view narrows, and the line width is view × 0.1 scene units.
// The same grid is the horizontal grid (as built) and the equatorial grid (turned so that its pole
// is the celestial pole, taken when the mode is chosen). The grid starts hidden.
//
// Grid point for azimuth a and altitude h (degrees) at radius r: (r cos h cos a, r sin h, r cos h sin a)
// in the frame of "grid_root" (left-handed, +y up).
#pragma once

#include <functional>
#include <vector>

#include "core/Singleton.h"
#include "engine/math/Color.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "scene/GridStatus.h"

namespace engine {
class AssetStore;
class LineStrip;
class Node;
class Scene;
}  // namespace engine

class MeshGrid : public Singleton<MeshGrid> {
public:
    // The template every strip is made from: a node with a LineStrip (its colour, queue and width).
    static constexpr const char* kLineTemplate = "Models/GridLine";
    // Line colours of the two modes (the horizontal grid green, the equatorial grid blue); the 20°
    // lines are brighter than the finer ones.
    static constexpr engine::Color kHorizonColor{0.45f, 0.85f, 0.55f, 0.30f};
    static constexpr engine::Color kEquatorialColor{0.45f, 0.65f, 1.0f, 0.30f};
    static constexpr float kMajorAlpha = 0.45f;

    // Public so that tests can make instances of their own; the app uses singleton().
    MeshGrid() = default;

    // Init, GenerateMesh, UpdateState, then SetStatus(Hide). `viewSource` gives the current field of
    // view in degrees (the input manager's GetView). Nodes go into `scene` and the template comes from
    // `assets` (the running engine's when null). Runs once; a second call is logged and ignored.
    void Start(std::function<float()> viewSource, engine::Scene* scene = nullptr, engine::AssetStore* assets = nullptr);
    // Every frame: UpdateState while GridActive, built and "grid_root" active.
    void Update();
    // Shows the grid as the horizontal or the equatorial grid, or hides it.
    void SetStatus(GridStatus status);
    GridStatus Status() const { return m_status; }
    // The grid point formula above (degrees, scene units).
    static engine::Vec3 GetPosition(float azimuthAngle, float altitudeAngle, float radius);
    // Start and end width of every strip, scene units.
    void SetLineWidth(float width);
    // Width and levels for the current field of view, when it moved by more than 0.1° since the last.
    void UpdateState();
    // The level (1 .. 4) of a line of `valueDeg` whole degrees: 1 for multiples of 20, 2 of 10, 3 of
    // 5, else 4; negative values alike.
    static int LevelOf(int valueDeg);

    engine::Node* root = nullptr;
    engine::Node* lv1 = nullptr;
    engine::Node* lv2 = nullptr;
    engine::Node* lv3 = nullptr;
    engine::Node* lv4 = nullptr;
    bool GridActive = true;
    // Every strip, meridians (azimuth 0 .. 360) first, then parallels (altitude −89 .. 89).
    std::vector<engine::LineStrip*> lineRenderers;
    float curView = 0.0f;
    bool initFinish = false;
    engine::Quat m_equatorialCoordinateUp;

private:
    void Init(engine::Scene& scene);
    void GenerateMesh(engine::Scene& scene, engine::AssetStore* assets);
    engine::LineStrip* MakeStrip(engine::Scene& scene, engine::AssetStore* assets, engine::Node* parent, std::string name);
    void Colour(const engine::Color& color);
    engine::Node* LevelNode(int valueDeg) const;

    std::function<float()> m_viewSource;
    GridStatus m_status = GridStatus::Hide;
    // The colour last given to the strips (a mode switch recolours only when it changes).
    int m_colourMode = -1;
    bool m_started = false;
};
