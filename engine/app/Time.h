// Frame time, as the app reads it (static, like the engine's other per-frame state).
//
//   DeltaTime()            seconds of this frame, scaled by TimeScale() (0 while the scale is 0)
//   UnscaledDeltaTime()    seconds of this frame, real (headless: the driver's dt)
//   TimeSinceStart()       sum of DeltaTime over the frames so far, seconds
//   UnscaledTime()         sum of UnscaledDeltaTime, seconds
//   FrameCount()           the number of the current frame: 1 in the first frame, 0 before it
//   RealtimeSinceStartup() seconds of real time since the engine started (headless: UnscaledTime)
//   TimeScale()            the global time scale, 1 at start; >= 0
//
// The engine advances it at the start of every frame (after the platform poll). Main thread only.
#pragma once

#include <cstdint>

namespace engine {

class Time {
public:
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static double TimeSinceStart();
    static double UnscaledTime();
    static std::int64_t FrameCount();
    static double RealtimeSinceStartup();
    static float TimeScale();
    // Negative values are taken as 0 (logged).
    static void SetTimeScale(float scale);

    // Engine side.
    static void Reset();
    static void BeginFrame(double unscaledDeltaSeconds, double realtimeSeconds);
};

}  // namespace engine
