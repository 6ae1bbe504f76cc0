// What the page's test hook reads (web/index.html wraps it as Module.quorviaTest): the frame count
// and the automation dump's sections with the screen size, as JSON, the same state the headless
// driver writes to its dump files.
#include <emscripten/emscripten.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/app/AutomationDump.h"
#include "engine/app/Engine.h"
#include "engine/app/Platform.h"
#include "engine/app/Time.h"

extern "C" EMSCRIPTEN_KEEPALIVE int quorvia_test_frames() { return static_cast<int>(engine::Time::FrameCount()); }

// Valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* quorvia_test_dump() {
    static std::string text;
    nlohmann::json dump = engine::AutomationDump::CollectSections();
    dump["frame"] = engine::Time::FrameCount();
    if (engine::Engine* engine = engine::Engine::Current()) {
        const engine::Platform& p = engine->GetPlatform();
        dump["screen"] = {{"w", p.ScreenWidth()}, {"h", p.ScreenHeight()}, {"dpi", p.Dpi()}};
    }
    text = dump.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return text.c_str();
}
