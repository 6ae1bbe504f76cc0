// A sound source (the app's one looping sound on the interface camera).
#pragma once

#include <string>
#include <vector>

namespace engine {

class AudioSource {
public:
    virtual ~AudioSource() = default;
    // Starts from the beginning (also when paused or playing).
    virtual void Play() = 0;
    // Holds the position; IsPlaying reads false until UnPause.
    virtual void Pause() = 0;
    // Continues a paused source; does nothing otherwise.
    virtual void UnPause() = 0;
    virtual void Stop() = 0;
    virtual bool IsPlaying() const = 0;
};

// Plays nothing and records the calls ("Play", "Pause", "UnPause", "Stop") in order.
class RecordingAudioSource final : public AudioSource {
public:
    explicit RecordingAudioSource(std::string clip = "") : m_clip(std::move(clip)) {}
    void Play() override;
    void Pause() override;
    void UnPause() override;
    void Stop() override;
    bool IsPlaying() const override { return m_playing; }
    bool IsPaused() const { return m_paused; }
    const std::string& Clip() const { return m_clip; }
    const std::vector<std::string>& Calls() const { return m_calls; }

private:
    std::string m_clip;
    bool m_playing = false;
    bool m_paused = false;
    std::vector<std::string> m_calls;
};

}  // namespace engine
