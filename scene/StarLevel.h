// One magnitude level of the star field: a row of the star-level table, the level's template and
// its renderer (whose shared material is the one material of every star of the level), and the
// group node of its stars.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/scene/Handle.h"

namespace Game {
class DataStarLevel;
}
namespace engine {
class MeshRenderer;
class Mesh;
class Material;
struct NodeTemplate;
}  // namespace engine

struct StarLevel {
    std::int32_t id = 0;                                  // the row's Level
    const Game::DataStarLevel* data = nullptr;            // the row (ViewMin, ViewMax drive fading)
    engine::MeshRenderer* mr = nullptr;                   // the level template's renderer
    std::shared_ptr<const engine::NodeTemplate> template_; // the level's template
    engine::NodeHandle root;                              // the level's group node, child of "Stars"
    // The sprite mesh every star of the level shares: a quad of its own whose corners are scaled
    // with the field of view so stars keep a pleasant size on screen (one change per level).
    std::shared_ptr<engine::Mesh> mesh;
};
