/*
 * Keeps the frame clock in one file-local record that the getters read. BeginFrame advances it, so
 * the times hold still between two calls; Reset puts it back to its starting state, time scale
 * included.
 */
#include "engine/app/Time.h"

#include <string>

#include "engine/log/Log.h"

namespace engine {

namespace {
struct TimeState {
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    double time = 0;
    double unscaledTime = 0;
    std::int64_t frameCount = 0;
    double realtime = 0;
    float timeScale = 1;
};
TimeState g_time;
}  // namespace

float Time::DeltaTime() { return g_time.deltaTime; }
float Time::UnscaledDeltaTime() { return g_time.unscaledDeltaTime; }
double Time::TimeSinceStart() { return g_time.time; }
double Time::UnscaledTime() { return g_time.unscaledTime; }
std::int64_t Time::FrameCount() { return g_time.frameCount; }
double Time::RealtimeSinceStartup() { return g_time.realtime; }
float Time::TimeScale() { return g_time.timeScale; }

// A new scale reaches DeltaTime at the next BeginFrame; the current frame's delta is already
// computed.
void Time::SetTimeScale(float scale) {
    // Written as a negation so that NaN, for which >= is false, is caught too.
    if (!(scale >= 0)) {
        Log::Warning("time", "time scale " + std::to_string(scale) + " is not >= 0; using 0");
        scale = 0;
    }
    g_time.timeScale = scale;
}

void Time::Reset() { g_time = TimeState{}; }

void Time::BeginFrame(double unscaledDeltaSeconds, double realtimeSeconds) {
    if (!(unscaledDeltaSeconds >= 0)) unscaledDeltaSeconds = 0;
    g_time.frameCount += 1;
    g_time.unscaledDeltaTime = static_cast<float>(unscaledDeltaSeconds);
    g_time.deltaTime = static_cast<float>(unscaledDeltaSeconds * g_time.timeScale);
    g_time.unscaledTime += unscaledDeltaSeconds;
    // Adds the rounded float, so this total follows the DeltaTime values callers saw. A step of
    // 0.5 at scale 0.5 adds 0.25 here and 0.5 to unscaledTime.
    g_time.time += static_cast<double>(g_time.deltaTime);
    g_time.realtime = realtimeSeconds;
}

}  // namespace engine
