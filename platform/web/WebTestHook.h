// The page's test hook (see WebTestHook.cpp): the program reports each frame's own time here.
#pragma once

namespace platform {

// The milliseconds Engine::RunFrame took, measured inside the page (the browser's GL work is queued,
// so this is the engine's time, not the rasteriser's). The hook keeps the last 240.
void RecordFrameMilliseconds(double ms);

}  // namespace platform
