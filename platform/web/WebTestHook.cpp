// What the page's test hook reads (web/index.html wraps it as Module.quorviaTest): the frame count
// and the automation dump's sections with the screen size, as JSON, the same state the headless
// driver writes to its dump files; with the last frames' own times and the heap's size for the
// benchmarks.
#include "platform/web/WebTestHook.h"

#include <malloc.h>

#include <emscripten/emscripten.h>
#include <emscripten/heap.h>

#include <deque>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/app/AutomationDump.h"
#include "engine/app/Engine.h"
#include "engine/app/Platform.h"
#include "engine/app/Time.h"

namespace {

std::deque<double>& FrameTimes() {
    static std::deque<double> times;
    return times;
}

}  // namespace

void platform::RecordFrameMilliseconds(double ms) {
    std::deque<double>& times = FrameTimes();
    times.push_back(ms);
    if (times.size() > 240) times.pop_front();
}

extern "C" EMSCRIPTEN_KEEPALIVE int quorvia_test_frames() { return static_cast<int>(engine::Time::FrameCount()); }

// Valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* quorvia_test_dump() {
    static std::string text;
    nlohmann::json dump = engine::AutomationDump::CollectSections();
    dump["frame"] = engine::Time::FrameCount();
    if (engine::Engine* engine = engine::Engine::Current()) {
        const engine::Platform& p = engine->GetPlatform();
        dump["screen"] = {{"w", p.ScreenWidth()}, {"h", p.ScreenHeight()}, {"dpi", p.Dpi()}};
        engine::Platform& mutablePlatform = engine->GetPlatform();
        const engine::Quat q = mutablePlatform.GetSensors().Attitude();
        dump["sensors"] = {{"attitude", {q.x, q.y, q.z, q.w}},
                           {"attitudeReadings", mutablePlatform.GetSensors().AttitudeReadings()}};
    }
    dump["frameMs"] = FrameTimes();
    dump["heapBytes"] = emscripten_get_heap_size();
    // What the heap holds now; heapBytes is the high-water mark (a wasm memory never shrinks).
    dump["heapInUseBytes"] = mallinfo().uordblks;
    text = dump.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return text.c_str();
}
