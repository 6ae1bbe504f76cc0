// Which cameras draw the sky. The sky (stars, figures, nebulae, bodies, grids, backdrop) is drawn on
// the default layer kSkyLayer and must be drawn by the main camera alone: the interface camera of the
// scene stands at the same origin with a field of view of its own, and the canvases are drawn by the
// interface pass, not through it. Were it to draw the sky layer as well, every figure and star would
// appear twice, once per field of view, scaled about the screen centre.
#pragma once

#include <cstdint>

namespace engine {
class Scene;
}

constexpr int kSkyLayer = 0;

// Clears the sky layer from the culling mask of every active camera except the main one (the one
// with the lowest depth). Returns how many cameras were changed. Called once at start-up, after the
// scene's cameras exist.
int KeepSkyOnMainCamera(engine::Scene& scene);
