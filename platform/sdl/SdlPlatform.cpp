/*
 * Runs the app on an SDL desktop window: it turns SDL events into Input calls, measures frame
 * time, paces frames and plays looping WAV clips. Create opens the graphics first, because the
 * host, the screen size and the pacing depend on its window or device. Poll and PaceFrame work
 * together through m_lastActivity: events move it forward, and once it is old enough PaceFrame
 * drops to the idle rate. Audio is filled on SDL's own thread, so the play position is changed
 * under the device lock.
 */
#include "platform/sdl/SdlPlatform.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <thread>
#include <cstring>

#include "engine/app/FreeMemory.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"

namespace platform {

using engine::Log;

namespace {

// "goHome" minimises the window: what a user expects of going home on a desktop. Every other method
// has no host here and fails.
class DesktopHost final : public engine::HostActivity {
public:
    // The window may be null, as it is offscreen; goHome then succeeds without doing anything.
    explicit DesktopHost(SDL_Window* window) : m_window(window) {}
    void Call(const std::string& method) override {
        if (method == "goHome") {
            if (m_window) SDL_MinimizeWindow(m_window);
            return;
        }
        throw engine::HostCallError("no host activity on the desktop for \"" + method + "\"");
    }

private:
    SDL_Window* m_window;
};

// Plays a WAV clip in a loop on its own SDL audio device. Without an audio device (a build machine)
// it keeps its state and plays silence, after one log line.
class SdlAudioSource final : public engine::AudioSource {
public:
    // Each early return leaves m_device at 0. The other methods test it before touching SDL, so
    // the play and pause states still work without sound.
    explicit SdlAudioSource(const std::string& path) {
        if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Log::Warning("audio", std::string("no audio: ") + SDL_GetError() + "; " + path + " stays silent");
            return;
        }
        SDL_AudioSpec format{};
        if (!SDL_LoadWAV(path.c_str(), &format, &m_buffer, &m_length)) {
            Log::Error("audio", "cannot read the WAV clip " + path + ": " + SDL_GetError());
            return;
        }
        format.callback = &SdlAudioSource::Fill;
        format.userdata = this;
        SDL_AudioSpec got{};
        // With no format changes allowed (the last 0), SDL converts for the hardware itself and
        // Fill can copy the clip's bytes as they are. The device opens paused, so nothing sounds
        // until Play.
        m_device = SDL_OpenAudioDevice(nullptr, 0, &format, &got, 0);
        if (!m_device) Log::Warning("audio", std::string("cannot open an audio device: ") + SDL_GetError());
    }
    ~SdlAudioSource() override {
        // Closing the device ends the callback, which reads m_buffer; only then can the buffer be
        // freed.
        if (m_device) SDL_CloseAudioDevice(m_device);
        if (m_buffer) SDL_FreeWAV(m_buffer);
    }
    void Play() override {
        // Fill moves m_position on the audio thread, so the rewind takes the device lock. The two
        // flags are not read by Fill and need none.
        Lock();
        m_position = 0;
        Unlock();
        m_playing = true;
        m_paused = false;
        if (m_device) SDL_PauseAudioDevice(m_device, 0);
    }
    void Pause() override {
        // Only a playing source can become paused. Without this test, Pause after Stop would let a
        // later UnPause start the clip.
        if (!m_playing) return;
        m_playing = false;
        m_paused = true;
        if (m_device) SDL_PauseAudioDevice(m_device, 1);
    }
    void UnPause() override {
        if (!m_paused) return;
        m_paused = false;
        m_playing = true;
        if (m_device) SDL_PauseAudioDevice(m_device, 0);
    }
    void Stop() override {
        // Clearing m_paused too makes UnPause do nothing after Stop; it takes Play to start the
        // clip again, from the beginning.
        m_playing = m_paused = false;
        if (m_device) SDL_PauseAudioDevice(m_device, 1);
        Lock();
        m_position = 0;
        Unlock();
    }
    bool IsPlaying() const override { return m_playing; }

private:
    void Lock() {
        if (m_device) SDL_LockAudioDevice(m_device);
    }
    void Unlock() {
        if (m_device) SDL_UnlockAudioDevice(m_device);
    }
    // Fills the whole request, wrapping as often as needed. With a clip of 1000 bytes at position
    // 900 and a request of 256, it copies 100 bytes, returns to 0, copies 156 more and leaves the
    // position at 156.
    static void Fill(void* user, Uint8* out, int len) {
        auto* self = static_cast<SdlAudioSource*>(user);
        int written = 0;
        while (written < len && self->m_length > 0) {
            const int n = std::min<int>(len - written, static_cast<int>(self->m_length - self->m_position));
            std::memcpy(out + written, self->m_buffer + self->m_position, static_cast<std::size_t>(n));
            written += n;
            self->m_position += static_cast<Uint32>(n);
            if (self->m_position >= self->m_length) self->m_position = 0;  // loop
        }
        // Reached with bytes left over only for an empty clip, which skips the loop; the output is
        // then zeroed rather than left unset.
        if (written < len) std::memset(out + written, 0, static_cast<std::size_t>(len - written));
    }

    SDL_AudioDeviceID m_device = 0;
    Uint8* m_buffer = nullptr;
    Uint32 m_length = 0;
    Uint32 m_position = 0;
    bool m_playing = false;
    bool m_paused = false;
};

}  // namespace

std::unique_ptr<SdlPlatform> SdlPlatform::Create(const SdlPlatformOptions& options) {
    auto graphics = SdlGraphics::Create(options.graphics);
    if (!graphics) return nullptr;
    std::unique_ptr<SdlPlatform> p(new SdlPlatform());
    p->m_options = options;
    p->m_graphics = std::move(graphics);
    p->m_host = std::make_unique<DesktopHost>(p->m_graphics->Offscreen() ? nullptr : p->m_graphics->Window());
    p->m_prefs = options.prefsFile.empty() ? std::make_unique<engine::JsonFilePreferences>()
                                           : std::make_unique<engine::JsonFilePreferences>(options.prefsFile);
    float ddpi = 0;
    // The resolution replaces the default only when SDL reports a positive one.
    if (SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) == 0 && ddpi > 0) p->m_dpi = ddpi;
    p->m_startCounter = SDL_GetPerformanceCounter();
    // Both counters start at the same value, so the first frame's delta is measured from here and
    // not from zero.
    p->m_lastFrameCounter = p->m_startCounter;
    p->m_nextFrame = std::chrono::steady_clock::now();
    p->m_lastActivity = p->m_nextFrame;
    // Text input has to be on for SDL to send the SDL_TEXTINPUT and SDL_TEXTEDITING events that
    // Poll handles.
    SDL_StartTextInput();
    // Puts the pacing values the base class already holds into effect on the new window. It needs
    // both m_options and m_graphics, so it comes last.
    p->SetFramePacing(p->VSyncCount(), p->TargetFrameRate());
    return p;
}

SdlPlatform::~SdlPlatform() {
    // Text input is stopped while video still runs, since releasing the graphics shuts that
    // subsystem down.
    SDL_StopTextInput();
    m_graphics.reset();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlPlatform::ScreenWidth() const { return static_cast<int>(m_graphics->Device().DrawableSize().x); }
int SdlPlatform::ScreenHeight() const { return static_cast<int>(m_graphics->Device().DrawableSize().y); }

// Scales window points to drawable pixels and flips y to a bottom-left origin. In a 540x960 window
// with a 1080x1920 drawable, the point (100, 200) becomes (200, 1920 - 400) = (200, 1520).
engine::Vec2 SdlPlatform::ToPixels(float windowX, float windowY) const {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(m_graphics->Window(), &ww, &wh);
    const engine::Vec2 d = m_graphics->Device().DrawableSize();
    const float sx = ww > 0 ? d.x / static_cast<float>(ww) : 1.0f;
    const float sy = wh > 0 ? d.y / static_cast<float>(wh) : 1.0f;
    return {windowX * sx, d.y - windowY * sy};
}

void SdlPlatform::PlaceTextInput(const engine::Input& input) {
    // SDL is told only when the area changes, not in every frame.
    if (input.TextInputArea() == m_textInputArea) return;
    m_textInputArea = input.TextInputArea();
    if (!m_textInputArea) return;
    // Pixels with the origin at the bottom left to window points with the origin at the top left.
    int ww = 1, wh = 1;
    SDL_GetWindowSize(m_graphics->Window(), &ww, &wh);
    const engine::Vec2 d = m_graphics->Device().DrawableSize();
    const float sx = d.x > 0 ? static_cast<float>(ww) / d.x : 1.0f;
    const float sy = d.y > 0 ? static_cast<float>(wh) / d.y : 1.0f;
    const engine::Input::TextArea& a = *m_textInputArea;
    // SDL wants the top edge, so the height is subtracted as well. With a 1080x1920 drawable in a
    // 540x960 window, an area at (200, 1000) of size 400x100 gives x 100, y (1920 - 1000 - 100) *
    // 0.5 = 410, and a size of 200x50.
    SDL_Rect r{static_cast<int>(a.position.x * sx), static_cast<int>((d.y - a.position.y - a.size.y) * sy),
               static_cast<int>(a.size.x * sx), static_cast<int>(a.size.y * sy)};
    SDL_SetTextInputRect(&r);
}

void SdlPlatform::Poll(engine::Input& input) {
    // What the last frame set is on disk before this one starts: a crash or a kill loses at most a frame.
    m_prefs->SaveIfChanged();
    PlaceTextInput(input);
    input.BeginFrame();
    SDL_Event e;
    const engine::Vec2 size = m_graphics->Device().DrawableSize();
    while (SDL_PollEvent(&e)) {
        // Any event counts as activity, even one the switch ignores, and so ends or postpones
        // idling.
        m_lastActivity = std::chrono::steady_clock::now();
        switch (e.type) {
            case SDL_QUIT: m_quit = true; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) m_focus = true;
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    m_focus = false;
                    // A key or button let go while another window has the focus may not be
                    // reported here and would seem held.
                    input.ReleaseAll();
                }
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) m_quit = true;
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // Auto-repeat is kept from SetKey, so a held key is one press. The paste test
                // below does see repeats, so holding Ctrl+V hands over the clipboard again each
                // time.
                if (!e.key.repeat) input.SetKey(SDL_GetKeyName(e.key.keysym.sym), e.type == SDL_KEYDOWN);
                if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_v && (e.key.keysym.mod & KMOD_CTRL) &&
                    SDL_HasClipboardText()) {
                    char* text = SDL_GetClipboardText();
                    if (text) {
                        input.SetClipboard(text);
                        // The text is SDL's allocation and has to go back through SDL_free.
                        SDL_free(text);
                    }
                }
                break;
            case SDL_MOUSEMOTION:
                // SDL also reports touches as mouse events under this id. They arrive as finger
                // events too, so taking both would count one touch twice.
                if (e.motion.which != SDL_TOUCH_MOUSEID) {
                    input.SetMousePosition(ToPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (e.button.which == SDL_TOUCH_MOUSEID) break;
                const int b = e.button.button == SDL_BUTTON_LEFT    ? 0
                              : e.button.button == SDL_BUTTON_RIGHT ? 1
                              : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                     : -1;
                // The position is set before the button, so the press lands where the click
                // happened. Other buttons give -1 and only move the pointer.
                input.SetMousePosition(ToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                if (b >= 0) input.SetMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN);
                break;
            }
            case SDL_MOUSEWHEEL:
                // Smooth scrolling reports fractions in preciseY; when that is zero, the whole
                // notches are used.
                input.AddScroll(e.wheel.preciseY != 0 ? e.wheel.preciseY : static_cast<float>(e.wheel.y));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                const long long key = static_cast<long long>(e.tfinger.fingerId);
                // SDL's finger ids can be any 64-bit value, so each finger gets a small number
                // when it goes down and keeps it until it lifts.
                if (e.type == SDL_FINGERDOWN) m_fingerIds[key] = m_nextFinger++;
                auto it = m_fingerIds.find(key);
                // A finger whose press was never seen here has no number, and its events are
                // dropped.
                if (it == m_fingerIds.end()) break;
                // Finger coordinates are fractions of the window with y downwards: y = 0.25 on a
                // 1920-pixel height becomes 0.75 * 1920 = 1440.
                const engine::Vec2 p{e.tfinger.x * size.x, (1.0f - e.tfinger.y) * size.y};
                const engine::TouchPhase phase = e.type == SDL_FINGERDOWN   ? engine::TouchPhase::Began
                                                 : e.type == SDL_FINGERUP   ? engine::TouchPhase::Ended
                                                                            : engine::TouchPhase::Moved;
                input.SetTouch(it->second, phase, p);
                if (e.type == SDL_FINGERUP) m_fingerIds.erase(it);
                break;
            }
            case SDL_TEXTINPUT:
                input.AddText(e.text.text);
                // Committed text replaces whatever was being composed, so the composition is
                // cleared.
                input.SetComposition("");
                break;
            case SDL_TEXTEDITING: input.SetComposition(e.edit.text); break;
            default: break;
        }
    }
    // Numbering restarts only once no finger is down. If finger 0 lifts while 1 is still held, the
    // next one becomes 2, so two live touches never share a number.
    if (m_fingerIds.empty()) m_nextFinger = 0;
}

// Measures from the previous call, so it should be called once per frame: a second call would take
// part of the frame's time. After a stall of 3 s it returns 0.25 and the rest is dropped, while
// RealtimeSeconds counts the full time.
double SdlPlatform::FrameDeltaSeconds() {
    const unsigned long long now = SDL_GetPerformanceCounter();
    const double dt = static_cast<double>(now - m_lastFrameCounter) / static_cast<double>(SDL_GetPerformanceFrequency());
    m_lastFrameCounter = now;
    return std::min(dt, 0.25);
}

double SdlPlatform::RealtimeSeconds() const {
    return static_cast<double>(SDL_GetPerformanceCounter() - m_startCounter) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

void SdlPlatform::Present() { m_graphics->Present(); }

void SdlPlatform::SetFramePacing(int vsyncCount, int targetFps) {
    engine::Platform::SetFramePacing(vsyncCount, targetFps);
    // A rate from the command line replaces the app's, and is kept by sleeping, not by the swap.
    const int interval = m_options.fps >= 0 ? 0 : std::max(0, vsyncCount);
    // Keeps the interval actually granted, which PaceFrame compares with the one asked for.
    m_swapWaits = m_graphics->SetSwapInterval(interval);
}

// Gives the shortest time a frame should take, or 0 for no limit. The longer wait wins: two
// refreshes at 60 Hz are 1/30 s, but with a target of 20 frames per second the period is 1/20 s.
double SdlPlatform::FramePeriodSeconds() const {
    if (m_options.fps == 0) return 0;
    if (m_options.fps > 0) return 1.0 / m_options.fps;
    double period = VSyncCount() > 0 ? static_cast<double>(VSyncCount()) / m_graphics->RefreshRate() : 0;
    if (TargetFrameRate() > 0) period = std::max(period, 1.0 / TargetFrameRate());
    return period;
}

void SdlPlatform::SetIdleFrameRate(int fps) {
    // A changed rate counts as activity, so idling starts only after a full kIdleAfter from now.
    if (fps != IdleFrameRate()) m_lastActivity = std::chrono::steady_clock::now();
    engine::Platform::SetIdleFrameRate(fps);
}

void SdlPlatform::PaceFrame() {
    // When the swap waits the refreshes the app asked for, it already paced the frame. Otherwise
    // (the driver refused the interval, or offscreen) sleep until the frame's time is up; a frame
    // that ran late starts the next period afresh instead of hurrying to catch up.
    using Clock = std::chrono::steady_clock;
    const Clock::time_point now = Clock::now();
    // A rate from the command line, 0 included, switches idling off.
    if (m_options.fps < 0 && IdleFrameRate() > 0 && now - m_lastActivity > kIdleAfter) {
        // Idle: the next frame at the idle rate, or as soon as an event arrives. Going idle is the
        // quiet moment to give the allocator's free pages back (a few milliseconds, inside a wait
        // of a fifth of a second).
        if (!m_idle) {
            m_idle = true;
            engine::ReturnFreeMemory("the app is idle");
        }
        const Clock::time_point due =
            m_nextFrame + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / IdleFrameRate()));
        // The wait covers only what is left of the idle period: at 5 frames per second, 200 ms, of
        // which 30 ms are gone, it waits 170 ms.
        const auto waitMs = std::chrono::duration_cast<std::chrono::milliseconds>(due - now).count();
        // With a null event SDL leaves the event in the queue. The next Poll reads it and renews
        // m_lastActivity, which ends the idling.
        if (waitMs > 0) SDL_WaitEventTimeout(nullptr, static_cast<int>(waitMs));
        m_nextFrame = Clock::now();
        return;
    }
    m_idle = false;
    const double period = FramePeriodSeconds();
    // Asking for 2 refreshes where the driver granted 1 makes this false, and the sleep below
    // keeps the rate instead.
    const bool swapPaces = m_options.fps < 0 && VSyncCount() > 0 && m_swapWaits >= VSyncCount();
    if (period <= 0 || swapPaces) {
        m_nextFrame = now;
        return;
    }
    // The deadline advances from the planned time, not from now, so waking 1 ms late shortens the
    // next wait and the delays do not add up.
    m_nextFrame += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(period));
    if (m_nextFrame <= now) {
        m_nextFrame = now;
        return;
    }
    std::this_thread::sleep_until(m_nextFrame);
}

engine::HostActivity& SdlPlatform::Host() { return *m_host; }

engine::LocationService& SdlPlatform::Location() {
    // A location service given in the options takes precedence over the base class's own.
    return m_options.location ? *m_options.location : engine::Platform::Location();
}

std::unique_ptr<engine::AudioSource> SdlPlatform::CreateAudioSource(const std::string& clipPath) {
    std::string path = m_options.assetRoot + "/Resources/" + clipPath;
    // The extension is optional in the clip path: "theme" and "theme.wav" load the same file under
    // Resources.
    if (path.size() < 4 || path.substr(path.size() - 4) != ".wav") path += ".wav";
    return std::make_unique<SdlAudioSource>(path);
}

}  // namespace platform
