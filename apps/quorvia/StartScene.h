// What the app builds before its first frame.
#pragma once

namespace engine {
class Engine;
}

// Builds the first scene into `engine`'s scene: for now a "CameraRoot" node with the main camera
// ("Main Camera") as its child.
void LoadStartScene(engine::Engine& engine);
