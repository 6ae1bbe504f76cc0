// The desktop platform: an SDL2 window (portrait 540 x 960 by default, resizable, high-DPI aware)
// with the GL ES 3 render device; keys, mouse, touches (SDL finger events), text input and IME
// composition into engine::Input; frame pacing; looping WAV audio; "goHome" minimises the window.
// With `offscreen` it draws the same frames without a display (for screenshots).
// Preferences live in the JSON file (JsonFilePreferences, $XDG_CONFIG_HOME/quorvia/prefs.json by
// default): a change is written at the start of the next frame, and pending changes at exit.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/app/Platform.h"
#include "engine/input/Input.h"
#include "platform/desktop/JsonFilePreferences.h"
#include "platform/sdl/SdlGraphics.h"

namespace platform {

struct SdlPlatformOptions {
    SdlGraphicsOptions graphics;
    // Frames a second the user asked for (--fps): > 0 that rate, 0 as fast as possible (for
    // measuring), < 0 the app's own pacing.
    int fps = -1;
    // The folder holding Resources/ (audio clips are read from there).
    std::string assetRoot = "assets";
    // The preferences file; empty for JsonFilePreferences::DefaultPath().
    std::string prefsFile;
    // The location service (owned by the caller, outliving the platform); none: the platform has no
    // location service.
    engine::LocationService* location = nullptr;
};

class SdlPlatform final : public engine::Platform {
public:
    // Null (and a log line naming --offscreen when the display is missing) if no window can be made.
    static std::unique_ptr<SdlPlatform> Create(const SdlPlatformOptions& options);
    ~SdlPlatform() override;

    void Poll(engine::Input& input) override;
    double FrameDeltaSeconds() override;
    double RealtimeSeconds() const override;
    void Present() override;
    void PaceFrame() override;
    void SetFramePacing(int vsyncCount, int targetFps) override;
    void SetIdleFrameRate(int fps) override;
    bool ShouldQuit() const override { return m_quit; }
    bool HasFocus() const override { return m_focus; }

    engine::RuntimePlatform Identity() const override { return engine::RuntimePlatform::Desktop; }
    int ScreenWidth() const override;
    int ScreenHeight() const override;
    float Dpi() const override { return m_dpi; }
    engine::RenderDevice* Graphics() override { return &m_graphics->Device(); }
    engine::HostActivity& Host() override;
    engine::Preferences& Prefs() override { return *m_prefs; }
    engine::LocationService& Location() override;
    std::unique_ptr<engine::AudioSource> CreateAudioSource(const std::string& clipPath) override;

    SdlGraphics& GraphicsContext() { return *m_graphics; }
    // The time one frame should take, seconds (0: no waiting): --fps when given, else the app's
    // swap interval at the display's refresh rate, no faster than its target rate.
    double FramePeriodSeconds() const;
    // How long the user must do nothing before frames drop to the idle rate.
    static constexpr std::chrono::seconds kIdleAfter{3};

private:
    SdlPlatform() = default;
    engine::Vec2 ToPixels(float windowX, float windowY) const;
    // Places the input method's candidate window at the focused text field (when that changed).
    void PlaceTextInput(const engine::Input& input);

    std::optional<engine::Input::TextArea> m_textInputArea;  // as last given to SDL
    SdlPlatformOptions m_options;
    std::unique_ptr<SdlGraphics> m_graphics;
    std::unique_ptr<engine::HostActivity> m_host;
    std::unique_ptr<engine::JsonFilePreferences> m_prefs;
    std::unordered_map<long long, int> m_fingerIds;
    int m_nextFinger = 0;
    bool m_quit = false;
    bool m_focus = true;
    bool m_idle = false;  // the frames run at the idle rate
    float m_dpi = 160.0f;
    unsigned long long m_startCounter = 0;
    unsigned long long m_lastFrameCounter = 0;
    std::chrono::steady_clock::time_point m_nextFrame;  // when the next frame may start
    int m_swapWaits = 0;                                // refreshes the swap itself waits
    std::chrono::steady_clock::time_point m_lastActivity;  // the last event, or the last idle grant
};

}  // namespace platform
