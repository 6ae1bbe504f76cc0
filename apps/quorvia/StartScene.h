// What the app builds before its first frame: the renderer and the interface of the engine, the
// component types of every library, the device clock behind Global's clock, the app's part of the
// automation dump, and the main scene (assets/Scenes/Main.json, see docs/app.md), whose entry
// component then runs the start-up.
#pragma once

namespace engine {
class Engine;
}

void LoadStartScene(engine::Engine& engine);
