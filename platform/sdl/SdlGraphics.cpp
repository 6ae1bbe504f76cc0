/*
 * Opens an SDL window with an OpenGL ES 3.0 context and puts the render device on top, or does the
 * same hidden when offscreen. Create works in SDL's required order: driver hint, video subsystem,
 * GL attributes, window, context, and last the device. The destructor undoes this in reverse.
 * Offscreen, presenting and the swap interval do nothing, so a caller that wants a steady rate
 * there has to wait by itself.
 */
#include "platform/sdl/SdlGraphics.h"

#include <SDL2/SDL.h>

#include <cstdlib>

#include "engine/log/Log.h"
#include "platform/gl/GlRenderDevice.h"

namespace platform {

using engine::Log;

std::unique_ptr<SdlGraphics> SdlGraphics::Create(const SdlGraphicsOptions& options) {
    if (options.offscreen) {
        // SDL reads the hint when video starts, so it must be set before SDL_InitSubSystem; on a
        // video subsystem that is already running it changes nothing.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    } else {
        const char* display = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        // An empty DISPLAY or WAYLAND_DISPLAY counts as unset, while SDL_VIDEODRIVER only has to
        // exist: whoever names a driver gets to try it.
        if ((!display || !*display) && (!wayland || !*wayland) && !std::getenv("SDL_VIDEODRIVER")) {
            Log::Error("sdl", "no display found (DISPLAY and WAYLAND_DISPLAY are unset); run with --offscreen to "
                              "render without one");
            return nullptr;
        }
    }
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error("sdl", std::string("cannot start SDL video: ") + SDL_GetError() +
                              (options.offscreen ? "" : "; run with --offscreen to render without a display"));
        return nullptr;
    }
    // GL attributes apply to windows and contexts created afterwards, so they are set before the
    // loop below.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable && !options.offscreen) flags |= SDL_WINDOW_RESIZABLE;
    if (options.offscreen) flags |= SDL_WINDOW_HIDDEN;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    // First with what a frame needs, so that the render device can draw straight into the window's
    // buffer (offscreen with alpha too, for screenshots; a window's alpha is nobody's business);
    // where the display has no such buffer, with the depth alone: the device then draws into a
    // framebuffer of its own and copies each frame.
    for (const bool full : {true, false}) {
        // The sizes are minimums and stay set between tries, so the second pass has to lower each
        // one the first pass raised.
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, full ? 8 : 3);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, full ? 8 : 3);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, full ? 8 : 2);
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, full && options.offscreen ? 8 : 0);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, full ? 8 : 0);
        window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  options.width, options.height, flags);
        if (!window) continue;
        context = SDL_GL_CreateContext(window);
        if (context) break;
        // The pixel format belongs to the window, so a window without a context is thrown away
        // before the next try. The null also tells the test after the loop that no try succeeded.
        SDL_DestroyWindow(window);
        window = nullptr;
    }
    if (!window) {
        Log::Error("sdl", std::string("cannot open a window with an OpenGL ES 3.0 context: ") + SDL_GetError() +
                              " (Mesa's libgles2 and libegl1 provide one)" +
                              (options.offscreen ? "" : "; run with --offscreen to render without a display"));
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    std::unique_ptr<SdlGraphics> g(new SdlGraphics());
    g->m_window = window;
    g->m_context = context;
    g->m_offscreen = options.offscreen;
    // The size is asked for at each call because the window can be resized, and in pixels, which
    // on a high-DPI display outnumber the window's points. The lambda holds the bare window
    // pointer, so the device must not outlive the window.
    g->m_device = std::make_unique<GlRenderDevice>([window] {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window, &w, &h);
        return engine::Vec2{static_cast<float>(w), static_cast<float>(h)};
    });
    return g;
}

std::unique_ptr<SdlGraphics> SdlGraphics::CreateOffscreen(int width, int height) {
    SdlGraphicsOptions o;
    o.width = width;
    o.height = height;
    o.offscreen = true;
    return Create(o);
}

SdlGraphics::~SdlGraphics() {
    // The device goes first, while the context it draws with and the window its size callback
    // reads still exist.
    m_device.reset();
    if (m_context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_context));
    if (m_window) SDL_DestroyWindow(m_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

engine::RenderDevice& SdlGraphics::Device() { return *m_device; }

void SdlGraphics::Present() {
    if (!m_offscreen) SDL_GL_SwapWindow(m_window);
}

int SdlGraphics::SetSwapInterval(int interval) {
    if (m_offscreen) return 0;
    if (SDL_GL_SetSwapInterval(interval) == 0) return interval;
    // Steps down to what the driver accepts: when 2 is refused, 1 is tried and returned if it
    // works, otherwise the swap is set not to wait and the result is 0.
    if (interval > 1 && SDL_GL_SetSwapInterval(1) == 0) return 1;
    SDL_GL_SetSwapInterval(0);
    return 0;
}

int SdlGraphics::RefreshRate() const {
    SDL_DisplayMode mode{};
    // A negative index means SDL could not tell the window's display, and the first display is
    // asked instead.
    const int display = m_window ? SDL_GetWindowDisplayIndex(m_window) : 0;
    if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0 && mode.refresh_rate > 0) {
        return mode.refresh_rate;
    }
    return 60;
}

}  // namespace platform
