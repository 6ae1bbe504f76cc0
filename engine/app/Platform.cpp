#include "engine/app/Platform.h"

#include "engine/log/Log.h"

namespace engine {

namespace {

// A web client for platforms without a network: local files work, anything else fails.
class LocalOnlyWebClient final : public WebClient {
public:
    // A remote address still yields a request, already failed with status 0, so the caller gets an
    // object to inspect and not a null pointer.
    std::shared_ptr<WebRequest> Get(const std::string& url, WebLimits limits) override {
        auto request = std::make_shared<WebRequest>(url, limits);
        if (IsLocalUrl(url)) {
            CompleteFromLocalFile(*request);
        } else {
            if (!m_warned) {
                m_warned = true;
                Log::Warning("net", "this platform has no web client; requests of remote addresses fail");
            }
            request->Fail(0, "no web client on this platform");
        }
        return request;
    }

private:
    bool m_warned = false;
};

class UnsupportedUrlOpener final : public UrlOpener {
public:
    bool OpenUrl(const std::string& url) override {
        Log::Warning("platform", "opening addresses is not supported on this platform: " + url);
        return false;
    }
};

class WarningPreferences final : public Preferences {
public:
    // Returns false on every call, though only the first logs. The engine's destructor calls Save,
    // so the warning comes at shutdown at the latest.
    bool Save() override {
        if (!m_warned) {
            m_warned = true;
            Log::Warning("prefs", "this platform keeps preferences in memory only; they are not saved");
        }
        return false;
    }

private:
    bool m_warned = false;
};

// Holds only the playing flag. No clip length is known, so after Play it reports playing until
// Pause or Stop.
class SilentAudioSource final : public AudioSource {
public:
    void Play() override { m_playing = true; }
    void Pause() override { m_playing = false; }
    void UnPause() override {}
    void Stop() override { m_playing = false; }
    bool IsPlaying() const override { return m_playing; }

private:
    bool m_playing = false;
};

}  // namespace

struct Platform::Fallbacks {
    SystemClock clock;
    WarningPreferences prefs;
    LocalOnlyWebClient web;
    UnsupportedUrlOpener urls;
    NoHostActivity host;
    Sensors sensors;
    NoLocationService location;
    bool audioWarned = false;
};

Platform::Platform() : m_fallbacks(std::make_unique<Fallbacks>()) {}
// Defaulted here and not in the header, because the unique_ptr can delete Fallbacks only where
// that type is complete.
Platform::~Platform() = default;

void Platform::SetFramePacing(int vsyncCount, int targetFps) {
    // A negative count becomes 0, no sync; the target rate is kept as given, since zero and below
    // already mean unlimited.
    m_vsyncCount = vsyncCount < 0 ? 0 : vsyncCount;
    m_targetFps = targetFps;
}

// Goes by the platform's identity alone, so a browser backend has to override it to report a touch
// screen.
bool Platform::TouchScreen() const {
    return Identity() == RuntimePlatform::Android || Identity() == RuntimePlatform::iOS;
}

DeviceClock& Platform::Clock() { return m_fallbacks->clock; }
Preferences& Platform::Prefs() { return m_fallbacks->prefs; }
WebClient& Platform::Web() { return m_fallbacks->web; }
UrlOpener& Platform::Urls() { return m_fallbacks->urls; }
HostActivity& Platform::Host() { return m_fallbacks->host; }
Sensors& Platform::GetSensors() { return m_fallbacks->sensors; }
LocationService& Platform::Location() { return m_fallbacks->location; }

std::unique_ptr<AudioSource> Platform::CreateAudioSource(const std::string& clipPath) {
    // The flag sits in Fallbacks because every call makes a new source; only the first clip asked
    // for is named in the log.
    if (!m_fallbacks->audioWarned) {
        m_fallbacks->audioWarned = true;
        Log::Warning("audio", "this platform plays no sound (clip " + clipPath + ")");
    }
    return std::make_unique<SilentAudioSource>();
}

}  // namespace engine
