// The headless platform: no window, no GPU (unless one is given), every device service controlled by
// the code that drives it (tests, the automation driver).
//
// Frame time is the driver's dt (SetDeltaTime, default 1/60 s). Real time is the sum of the frames'
// dt, so runs are deterministic. The device clock is a ManualClock advanced by every frame's dt during
// Poll (so the first frame after Set(T) reads T + dt). Input events queued with QueueInput are applied
// during the next Poll, after Input::BeginFrame, in the order queued.
// Web requests: local files are read at once; remote addresses are answered by stubs (AddStub) after
// their delay (a status <= 0 fails the request as a refused connection; a delay longer than the
// request's timeout fails it at the timeout; a body beyond the request's cap fails it), or fail at
// the next poll when no stub matches.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Platform.h"
#include "engine/device/AudioSource.h"
#include "engine/device/DeviceClock.h"
#include "engine/device/HostActivity.h"
#include "engine/device/UrlOpener.h"
#include "engine/input/Input.h"

namespace engine {

class HeadlessWebClient final : public WebClient {
public:
    struct Stub {
        long status = 200;
        std::string body;
        double delaySeconds = 0;
    };

    // `now` reads the platform's real time in seconds.
    explicit HeadlessWebClient(std::function<double()> now) : m_now(std::move(now)) {}

    std::shared_ptr<WebRequest> Get(const std::string& url, WebLimits limits = {}) override;
    void Poll() override;

    // Answers later requests of exactly `url` (a stub replaces an earlier one for the same url).
    void AddStub(const std::string& url, Stub stub) { m_stubs[url] = std::move(stub); }
    // Every address asked for, in order.
    const std::vector<std::string>& Requested() const { return m_requested; }

private:
    struct Pending {
        std::shared_ptr<WebRequest> request;
        double startSeconds = 0;
        bool stubbed = false;
        Stub stub;
        bool timedOut = false;
    };
    std::function<double()> m_now;
    std::map<std::string, Stub> m_stubs;
    std::vector<Pending> m_pending;
    std::vector<std::string> m_requested;
};

// A phone's location service as the driver plays it: started without the fine-location permission
// it fails at once; otherwise it initialises and the driver reports the rest.
class HeadlessLocationService final : public LocationService {
public:
    void Start() override;
};

class HeadlessPlatform final : public Platform {
public:
    HeadlessPlatform();
    ~HeadlessPlatform() override;

    void Poll(Input& input) override;
    double FrameDeltaSeconds() override { return m_dt; }
    double RealtimeSeconds() const override { return m_realtime; }
    bool ShouldQuit() const override { return m_quit; }
    bool HasFocus() const override { return m_focus; }

    RuntimePlatform Identity() const override { return m_identity; }
    int ScreenWidth() const override { return m_width; }
    int ScreenHeight() const override { return m_height; }
    float Dpi() const override { return m_dpi; }
    RenderDevice* Graphics() override { return m_graphics; }

    DeviceClock& Clock() override { return m_clock; }
    Preferences& Prefs() override { return m_store ? *m_store : m_prefs; }
    WebClient& Web() override { return m_web; }
    UrlOpener& Urls() override { return m_urls; }
    HostActivity& Host() override { return m_host; }
    Sensors& GetSensors() override { return m_sensors; }
    LocationService& Location() override { return m_location; }
    // A RecordingAudioSource; the platform keeps a view of every source it made (AudioSources).
    std::unique_ptr<AudioSource> CreateAudioSource(const std::string& clipPath) override;

    // Control -----------------------------------------------------------------------------------------
    // Seconds per frame (> 0).
    void SetDeltaTime(double seconds);
    double DeltaTime() const { return m_dt; }
    // The platform identity; the host activity is there on Android only.
    void SetIdentity(RuntimePlatform p);
    void SetScreenSize(int width, int height);
    void SetDpi(float dpi) { m_dpi = dpi; }
    void SetGraphics(RenderDevice* device) { m_graphics = device; }
    void SetFocus(bool focus) { m_focus = focus; }
    void RequestQuit() { m_quit = true; }
    void QueueInput(std::function<void(Input&)> event) { m_queued.push_back(std::move(event)); }
    // Motion sensors that keep reporting, as a phone's do: once given, the attitude is reported
    // again in every poll while the gyroscope is enabled, and so is the rotation rate (with the
    // accelerometer and magnetometer as last given) once the raw readings have been given. Stop...
    // makes the sensor fall silent (its last values stay readable).
    void StreamAttitude(const Quat& q);
    void StopAttitude() { m_streamAttitude = false; }
    void StreamRawMotion() { m_streamRawMotion = true; }
    void StopRawMotion() { m_streamRawMotion = false; }

    ManualClock& ManualDeviceClock() { return m_clock; }
    MemoryPreferences& MemoryPrefs() { return m_prefs; }
    // Prefs() answers from `store` (owned by the caller, e.g. a preferences file) instead of the
    // in-memory one; null goes back to the in-memory store.
    void UsePreferences(Preferences* store) { m_store = store; }
    HeadlessWebClient& HeadlessWeb() { return m_web; }
    RecordingUrlOpener& RecordedUrls() { return m_urls; }
    RecordingHostActivity& RecordedHost() { return m_host; }
    // The sources made by CreateAudioSource that are still alive.
    std::vector<RecordingAudioSource*> AudioSources() const;

private:
    class TrackedAudioSource;

    double m_dt = 1.0 / 60.0;
    double m_realtime = 0;
    bool m_quit = false;
    bool m_focus = true;
    RuntimePlatform m_identity = RuntimePlatform::Desktop;
    int m_width = 1080;
    int m_height = 1920;
    float m_dpi = 440.0f;
    RenderDevice* m_graphics = nullptr;
    ManualClock m_clock;
    MemoryPreferences m_prefs;
    Preferences* m_store = nullptr;
    HeadlessWebClient m_web;
    RecordingUrlOpener m_urls;
    RecordingHostActivity m_host;
    Sensors m_sensors;
    HeadlessLocationService m_location;
    std::vector<std::function<void(Input&)>> m_queued;
    bool m_streamAttitude = false;
    bool m_streamRawMotion = false;
    std::shared_ptr<std::vector<RecordingAudioSource*>> m_audio;
};

}  // namespace engine
