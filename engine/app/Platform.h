// The seam every backend implements: the headless platform (tests and automation) and the desktop
// window. The engine calls Poll at the start of a frame and Present at its end; everything else is
// read by the engine and the app as needed.
//
// Each device service has a default here that logs one warning when used and does nothing (or fails
// the way the real service would when it is missing), so a backend overrides only what it supports.
// Screen sizes are pixels; DPI is dots per inch.
#pragma once

#include <memory>
#include <string>

#include "engine/device/AudioSource.h"
#include "engine/device/DeviceClock.h"
#include "engine/device/HostActivity.h"
#include "engine/device/LocationService.h"
#include "engine/device/Preferences.h"
#include "engine/device/RuntimePlatform.h"
#include "engine/device/Sensors.h"
#include "engine/device/UrlOpener.h"
#include "engine/net/WebClient.h"

namespace engine {

class Input;
class RenderDevice;  // engine/render/RenderDevice.h

class Platform {
public:
    Platform();
    virtual ~Platform();
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    // Frame seam ------------------------------------------------------------------------------------
    // Called first in every frame: Input::BeginFrame, then the frame's events into `input`; also sensor
    // and location updates and finished web requests (WebClient::Poll).
    virtual void Poll(Input& input) = 0;
    // The real seconds this frame stands for (the headless driver's dt; the desktop's measured time
    // since the previous frame, at most 0.25 s). Called once per frame after Poll.
    virtual double FrameDeltaSeconds() = 0;
    // Seconds of real time since the platform started.
    virtual double RealtimeSeconds() const = 0;
    // Shows the rendered frame (a no-op without a window).
    virtual void Present() {}
    // Waits as frame pacing asks (a no-op headless).
    virtual void PaceFrame() {}
    // Presentation every vsyncCount-th vertical blank (0: no sync), and a target frame rate (<= 0: as
    // fast as possible) used when vsyncCount is 0. The values are kept; backends honour them.
    virtual void SetFramePacing(int vsyncCount, int targetFps);
    int VSyncCount() const { return m_vsyncCount; }
    int TargetFrameRate() const { return m_targetFps; }
    // The rate frames may drop to once the user has done nothing for a few seconds (0: never). The
    // app allows it only while nothing on the screen moves by itself; any input ends it at once.
    virtual void SetIdleFrameRate(int fps) { m_idleFps = fps < 0 ? 0 : fps; }
    int IdleFrameRate() const { return m_idleFps; }
    // The user or the driver asked to end the program.
    virtual bool ShouldQuit() const { return false; }
    // Whether the app has the focus (the window or the activity is in front).
    virtual bool HasFocus() const { return true; }

    // The device -------------------------------------------------------------------------------------
    virtual RuntimePlatform Identity() const = 0;
    // Whether the screen takes touches: a phone (Android, iOS), or a browser on a touch screen. Touch
    // then turns and zooms the view as on a phone.
    virtual bool TouchScreen() const;
    virtual int ScreenWidth() const = 0;
    virtual int ScreenHeight() const = 0;
    virtual float Dpi() const { return 160.0f; }
    // The GPU, or nullptr when there is none (headless without offscreen rendering).
    virtual RenderDevice* Graphics() { return nullptr; }

    // Device services (see each header for its contract) ------------------------------------------------
    virtual DeviceClock& Clock();
    virtual Preferences& Prefs();
    virtual WebClient& Web();
    virtual UrlOpener& Urls();
    virtual HostActivity& Host();
    virtual Sensors& GetSensors();
    virtual LocationService& Location();
    // A sound source for the clip at `clipPath` (an asset path such as "Audio/Ambient.wav"); never null.
    virtual std::unique_ptr<AudioSource> CreateAudioSource(const std::string& clipPath);

private:
    struct Fallbacks;
    std::unique_ptr<Fallbacks> m_fallbacks;
    int m_vsyncCount = 1;
    int m_targetFps = -1;
    int m_idleFps = 0;
};

}  // namespace engine
