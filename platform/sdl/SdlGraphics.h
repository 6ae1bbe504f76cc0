// An SDL2 window with an OpenGL ES 3.0 context and the GL render device on it; or, offscreen, the
// same without a display (SDL's offscreen video driver over EGL on Mesa's llvmpipe).
#pragma once

#include <memory>
#include <string>

#include "engine/render/RenderDevice.h"

struct SDL_Window;

namespace platform {

class GlRenderDevice;

struct SdlGraphicsOptions {
    int width = 540;   // window size in screen points (portrait, like a phone)
    int height = 960;
    bool offscreen = false;
    bool resizable = true;
    std::string title = "Quorvia";
};

class SdlGraphics {
public:
    // Opens the window (or the offscreen surface) and the context. Null and a log line that says what
    // to do when there is no display or no GL ES 3 (`--offscreen` for machines without a display).
    static std::unique_ptr<SdlGraphics> Create(const SdlGraphicsOptions& options);
    // The same, offscreen, with a drawable of width x height pixels (tests, benchmarks, screenshots).
    static std::unique_ptr<SdlGraphics> CreateOffscreen(int width, int height);
    ~SdlGraphics();
    SdlGraphics(const SdlGraphics&) = delete;
    SdlGraphics& operator=(const SdlGraphics&) = delete;

    engine::RenderDevice& Device();
    // The same device as the GL one (for Finish, which benchmarks use to time whole frames).
    GlRenderDevice& GlDevice() { return *m_device; }
    SDL_Window* Window() const { return m_window; }
    bool Offscreen() const { return m_offscreen; }
    // Shows the drawn frame (a no-op offscreen).
    void Present();
    // 0: no vertical sync, 1: every refresh, 2: every second refresh (where the driver allows).
    // Returns the interval the swap now waits (0 when the driver refused, or offscreen).
    int SetSwapInterval(int interval);
    // The display's refresh rate in Hz (60 when SDL does not know it).
    int RefreshRate() const;

private:
    SdlGraphics() = default;
    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
    bool m_offscreen = false;
    std::unique_ptr<GlRenderDevice> m_device;
};

}  // namespace platform
