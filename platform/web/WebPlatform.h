// The browser platform: the page's canvas with a WebGL 2 context and the GL ES 3 render device on it,
// one frame per animation frame (every vsyncCount-th), DOM input (WebInput), the canvas sized to its
// CSS box times devicePixelRatio (followed on every frame, so resizes and screen rotations apply at
// once), focus and page visibility, a phone keyboard's text and composition (WebTextInput), the
// device orientation, preferences in localStorage, fetch, Web Audio, geolocation, the page's host
// object.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/app/Platform.h"
#include "engine/time/DateTime.h"

namespace platform {

class GlRenderDevice;
class WebInput;
class WebOrientation;
class WebTextInput;
class LocalStoragePreferences;

struct WebPlatformOptions {
    // The CSS selector of the canvas.
    std::string canvas = "#canvas";
    // The in-memory folder the page's assets were preloaded to.
    std::string assetRoot = "/assets";
    // The clock's start instant (it runs on from there in real time); none: the system clock.
    std::optional<engine::DateTime> clockStart;
};

class WebPlatform final : public engine::Platform {
public:
    // Null (after a log line) when the page has no WebGL 2.
    static std::unique_ptr<WebPlatform> Create(const WebPlatformOptions& options);
    ~WebPlatform() override;

    void Poll(engine::Input& input) override;
    double FrameDeltaSeconds() override;
    double RealtimeSeconds() const override;
    void SetFramePacing(int vsyncCount, int targetFps) override;
    bool HasFocus() const override;

    engine::RuntimePlatform Identity() const override { return engine::RuntimePlatform::Web; }
    int ScreenWidth() const override { return m_width; }
    int ScreenHeight() const override { return m_height; }
    float Dpi() const override { return m_dpi; }
    engine::RenderDevice* Graphics() override;
    engine::DeviceClock& Clock() override;
    engine::Preferences& Prefs() override;
    engine::HostActivity& Host() override;
    engine::WebClient& Web() override;
    engine::LocationService& Location() override;
    std::unique_ptr<engine::AudioSource> CreateAudioSource(const std::string& clipPath) override;
    // A page on a touch screen (navigator.maxTouchPoints) is a phone for input.
    bool TouchScreen() const override { return m_touchScreen; }

    // Applies the frame pacing to the browser's main loop; called once the loop runs (before, the
    // browser has no loop to time).
    void ApplyFramePacing();

private:
    WebPlatform() = default;
    void FollowCanvasSize();

    WebPlatformOptions m_options;
    int m_context = 0;
    std::unique_ptr<GlRenderDevice> m_device;
    std::unique_ptr<WebInput> m_input;
    std::unique_ptr<WebTextInput> m_text;
    std::unique_ptr<WebOrientation> m_orientation;
    std::unique_ptr<engine::DeviceClock> m_clock;
    std::unique_ptr<LocalStoragePreferences> m_prefs;
    std::unique_ptr<engine::HostActivity> m_host;
    std::unique_ptr<engine::WebClient> m_web;
    std::unique_ptr<engine::LocationService> m_location;
    bool m_touchScreen = false;
    int m_width = 1;
    int m_height = 1;
    float m_dpi = 160.0f;
    double m_startMs = 0;
    double m_lastFrameMs = 0;
    bool m_loopRunning = false;
};

}  // namespace platform
