/*
 * Stands in for a device with simulated time, scripted input, stubbed web answers and recorded
 * audio. Poll drives it once per frame: it advances the clocks by the fixed step, delivers the
 * queued input, repeats streamed sensor values and then settles web requests. Web delays are
 * measured on that same simulated time, so they depend on frames run and not on real waiting.
 */
#include "platform/headless/HeadlessPlatform.h"

#include <algorithm>

#include "engine/log/Log.h"

namespace engine {

// HeadlessWebClient ---------------------------------------------------------------------------------

std::shared_ptr<WebRequest> HeadlessWebClient::Get(const std::string& url, WebLimits limits) {
    // A stub is looked up first, so it also overrides a local URL. Stubbed and unknown URLs wait
    // for Poll, whereas a local file is handled before Get returns.
    auto request = std::make_shared<WebRequest>(url, limits);
    m_requested.push_back(url);
    auto it = m_stubs.find(url);
    if (it != m_stubs.end()) {
        m_pending.push_back(Pending{request, m_now(), true, it->second});
    } else if (IsLocalUrl(url)) {
        CompleteFromLocalFile(*request);
    } else {
        m_pending.push_back(Pending{request, m_now(), false, {}});
    }
    return request;
}

void HeadlessWebClient::Poll() {
    const double now = m_now();
    // Finish in a second step: a finished request may not start new ones here, but keep it simple
    // and safe anyway.
    std::vector<Pending> due;
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        const double waited = now - it->startSeconds;
        const double timeout = it->request->TimeoutSeconds();
        // A request without a stub is due at the first Poll, where it fails.
        const bool answered = !it->stubbed || waited >= it->stub.delaySeconds;
        // Compares the stub's delay with the timeout, not just the time waited, so one long step
        // cannot turn a timely answer into a timeout. With a timeout of 10 s, a delay of 5 s is
        // answered even if 20 s pass at once, while a delay of 15 s times out.
        const bool timedOut =
            timeout > 0 && waited >= timeout && it->stubbed && it->stub.delaySeconds > timeout;
        if (answered || timedOut) {
            it->timedOut = timedOut;
            due.push_back(std::move(*it));
            it = m_pending.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& p : due) {
        // Tested first because after a long step a request can be both answered and timed out, and
        // the timeout must win.
        if (p.timedOut) {
            p.request->Fail(0, "timeout after " + std::to_string(p.request->TimeoutSeconds()) + " s");
        } else if (!p.stubbed) {
            p.request->Fail(0, "no answer stubbed for " + p.request->Url());
        } else if (p.stub.status <= 0) {
            p.request->Fail(0, "connection failed");
        } else {
            p.request->Complete(p.stub.status,
                                std::vector<std::uint8_t>(p.stub.body.begin(), p.stub.body.end()));
        }
    }
}

// Audio sources that the platform can list while they live ---------------------------------------------

class HeadlessPlatform::TrackedAudioSource final : public AudioSource {
public:
    // The list holds the address of a member, so this object must stay where it was built.
    TrackedAudioSource(std::string clip, std::shared_ptr<std::vector<RecordingAudioSource*>> list)
        : m_source(std::move(clip)), m_list(std::move(list)) {
        m_list->push_back(&m_source);
    }
    // Takes the pointer off the list before m_source is destroyed.
    ~TrackedAudioSource() override { std::erase(*m_list, &m_source); }
    void Play() override { m_source.Play(); }
    void Pause() override { m_source.Pause(); }
    void UnPause() override { m_source.UnPause(); }
    void Stop() override { m_source.Stop(); }
    bool IsPlaying() const override { return m_source.IsPlaying(); }

private:
    RecordingAudioSource m_source;
    // Shared with the platform, so the list still exists if a source outlives it.
    std::shared_ptr<std::vector<RecordingAudioSource*>> m_list;
};

// HeadlessLocationService ---------------------------------------------------------------------------

void HeadlessLocationService::Start() {
    // Without the permission the base Start is not called and the status goes straight to Failed.
    if (!HasPermission("android.permission.ACCESS_FINE_LOCATION")) {
        SetStatus(LocationStatus::Failed);
        return;
    }
    LocationService::Start();
}

// HeadlessPlatform ----------------------------------------------------------------------------------

HeadlessPlatform::HeadlessPlatform()
    : m_clock(DateTime(2025, 1, 1)),
      m_web([this] { return m_realtime; }),
      m_audio(std::make_shared<std::vector<RecordingAudioSource*>>()) {
    m_sensors.SetSupported(true, true, true);
    m_location.SetAllPermissions(true);
    // Goes through the setter so that the host's availability is set to match.
    SetIdentity(RuntimePlatform::Desktop);
}

HeadlessPlatform::~HeadlessPlatform() = default;

// Time moves first, so events and web requests see this frame's time. BeginFrame must come before
// the events, which belong to the new frame.
void HeadlessPlatform::Poll(Input& input) {
    m_realtime += m_dt;
    m_clock.Advance(m_dt);
    input.BeginFrame();
    // Taken out before delivery, so an event that queues another one leaves it for the next Poll
    // and does not disturb this loop.
    auto queued = std::move(m_queued);
    m_queued.clear();
    for (auto& event : queued) event(input);
    if (m_sensors.GyroEnabled()) {
        // Sets the unchanged value again, so that a streamed reading arrives every frame.
        if (m_streamAttitude) m_sensors.SetAttitude(m_sensors.Attitude());
        if (m_streamRawMotion) m_sensors.SetRotationRateUnbiased(m_sensors.RotationRateUnbiased());
    }
    m_web.Poll();
}

void HeadlessPlatform::StreamAttitude(const Quat& q) {
    m_sensors.SetAttitude(q);
    m_streamAttitude = true;
}

std::unique_ptr<AudioSource> HeadlessPlatform::CreateAudioSource(const std::string& clipPath) {
    return std::make_unique<TrackedAudioSource>(clipPath, m_audio);
}

// The vector is a copy, but its pointers are valid only while their sources live.
std::vector<RecordingAudioSource*> HeadlessPlatform::AudioSources() const {
    return *m_audio;
}

void HeadlessPlatform::SetDeltaTime(double seconds) {
    // Written as a negation so that NaN is refused too.
    if (!(seconds > 0)) {
        Log::Warning("headless", "dt must be > 0 seconds; keeping " + std::to_string(m_dt));
        return;
    }
    m_dt = seconds;
}

void HeadlessPlatform::SetIdentity(RuntimePlatform p) {
    m_identity = p;
    m_host.SetAvailable(p == RuntimePlatform::Android);
}

void HeadlessPlatform::SetScreenSize(int width, int height) {
    // One bad side rejects both, so width and height change together.
    if (width <= 0 || height <= 0) {
        Log::Warning("headless", "screen size must be positive; keeping " + std::to_string(m_width) + "x" +
                                     std::to_string(m_height));
        return;
    }
    m_width = width;
    m_height = height;
}

}  // namespace engine
