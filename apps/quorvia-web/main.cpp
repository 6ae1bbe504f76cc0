// quorvia-web: the planetarium in a browser page (web/index.html). The page passes its query as
// arguments:
//   ?utc=2025-03-06T00:00:00Z   the clock starts at this instant (a fixed sky to look at or test)
#include <emscripten/emscripten.h>

#include <iostream>
#include <memory>
#include <string>

#include "apps/quorvia/StartScene.h"
#include "engine/app/Engine.h"
#include "engine/log/Log.h"
#include "engine/text/Font.h"
#include "platform/web/WebPlatform.h"
#include "platform/web/WebTestHook.h"

namespace {

// Where the build preloads the interface font (apps/quorvia-web/CMakeLists.txt).
constexpr const char* kFontPath = "/fonts/quorvia.ttf";
constexpr const char* kAssetRoot = "/assets";

// The page lives as long as the tab: the loop's state is never destroyed.
std::unique_ptr<platform::WebPlatform> g_platform;
std::unique_ptr<engine::Engine> g_engine;

void Frame() {
    const double start = emscripten_get_now();
    g_engine->RunFrame();
    platform::RecordFrameMilliseconds(emscripten_get_now() - start);
}

}  // namespace

int main(int argc, char** argv) {
    platform::WebPlatformOptions options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i], value = argv[i + 1];
        if (key == "--utc") {
            options.clockStart = engine::DateTime::ParseIso8601(value);
            if (!options.clockStart) engine::Log::Warning("web", "?utc=" + value + " is not a time like 2025-03-06T00:00:00Z; the clock is the system's");
        } else {
            engine::Log::Warning("web", "unknown page option " + key.substr(2));
        }
    }
    engine::Font::SetDefaultPath(kFontPath);
    g_platform = platform::WebPlatform::Create(options);
    if (!g_platform) {
        std::cerr << "quorvia: this browser has no WebGL 2\n";
        return 1;
    }
    engine::EngineOptions engineOptions;
    engineOptions.assetRoot = kAssetRoot;
    g_engine = std::make_unique<engine::Engine>(*g_platform, engineOptions);
    LoadStartScene(*g_engine);
    emscripten_set_main_loop(Frame, 0, EM_FALSE);
    g_platform->ApplyFramePacing();
    return 0;
}
