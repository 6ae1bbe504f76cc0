// A looping sound through Web Audio: the clip (a WAV file of the preloaded assets) is decoded by the
// browser and played on the page's one AudioContext. Browsers start that context only after a user
// gesture, so the page resumes it on the first touch, click or key; until then a playing source is
// scheduled and silent. A clip that cannot be read or decoded keeps its state and stays silent after
// one log line.
#pragma once

#include <memory>
#include <string>

#include "engine/device/AudioSource.h"

namespace platform {

class WebAudioSource final : public engine::AudioSource {
public:
    explicit WebAudioSource(const std::string& path);
    ~WebAudioSource() override;

    void Play() override;
    void Pause() override;
    void UnPause() override;
    void Stop() override;
    bool IsPlaying() const override { return m_playing; }

private:
    int m_id = 0;
    bool m_playing = false;
    bool m_paused = false;
};

}  // namespace platform
