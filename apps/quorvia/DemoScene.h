// A small scene that shows what the renderer draws: a few hundred coloured glow sprites on a sphere
// under one slowly turning parent, a grid of line strips, a lit sphere with its phase, and the words
// "恒星 星座 星云" in the overlay. docs/render-demo.png is a frame of it.
#pragma once

namespace engine {
class Node;
class Renderer;
class Scene;
}  // namespace engine

// Builds the demo into `scene` and adds its text to `renderer`'s overlay. Returns the turning parent
// (turn it a little every frame to see the sky move).
engine::Node* BuildDemoScene(engine::Scene& scene, engine::Renderer& renderer);
