// Where the drawn coordinate grid's lines cross the screen's edges, and what each crossing is
// labelled: hours and minutes of right ascension and degrees of declination for the equatorial
// grid, degrees of azimuth (from north through east) and altitude for the horizontal one.
//
// The screen is walked a little inside its edges (`margin` pixels), one sample every kSampleStep
// pixels; between two samples whose grid coordinate passes a drawn line (a multiple of the step the
// field of view shows: 20, 10, 5 or 1 degrees, as MeshGrid's levels) a label is put where it
// crosses. Meridians are not labelled near the grid's poles, where they all meet; labels on one
// edge keep kMinSpacing pixels apart. Nothing per star: some 700 directions a frame while the grid
// shows. The labels overlay draws them (DlgStarTips) and keeps them off the panels.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/math/Quat.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"

struct GridEdgeLabel {
    engine::Vec2 screen;  // pixels from the bottom-left corner
    std::string text;     // "5h20m", "+20°", "120°"
};

struct GridEdgeView {
    engine::Quat cameraRotation;  // the main camera's world rotation (it stands at the centre)
    float fovDeg = 50;            // vertical field of view
    engine::Vec2 screen{1080, 1920};
    engine::Quat gridRotation;    // "grid_root"'s world rotation
    bool equatorial = false;      // the equatorial grid (else the horizontal one)
    float margin = 32;            // how far inside the edges the labels stand, pixels
};

// The right ascension in hours (0 .. 24) of a world direction: what an equatorial meridian is
// labelled with (the grid does not turn with the sky, so its meridians' hours change with time).
using RightAscensionOf = std::function<double(const engine::Vec3& direction)>;

inline constexpr float kSampleStep = 8.0f;
inline constexpr float kMinSpacing = 90.0f;

// The step in degrees of the finest grid lines drawn at field of view `viewDeg` (MeshGrid's levels).
int GridStepForView(float viewDeg);

// The labels for `view`; `raHours` is used for the equatorial grid's meridians.
std::vector<GridEdgeLabel> FindGridEdgeLabels(const GridEdgeView& view, const RightAscensionOf& raHours);

// The texts: "5h20m" (hours rounded to the minute), "+20°" / "-5°" / "0°", "120°".
std::string RightAscensionText(double hours);
std::string DeclinationText(int degrees);
std::string DegreesText(int degrees);
