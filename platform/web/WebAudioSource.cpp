/*
 * Plays looping clips through the browser's Web Audio. The C++ object holds only the play and
 * pause flags and a clip number; the buffer, the position and the running source node live in a
 * JavaScript table under that number. Each method updates its flags, then sends a command to the
 * page. Decoding is asynchronous, so a clip records whether it is wanted and starts once its
 * buffer is ready.
 */
#include "platform/web/WebAudioSource.h"

#include <emscripten/emscripten.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "engine/log/Log.h"

namespace {

// The page's audio: one context, resumed by the first gesture, and the clips by id.
EM_JS(void, quorvia_audio_create, (int id, const std::uint8_t* bytes, int length, const char* pathText), {
    const path = UTF8ToString(pathText);
    if (!Module.quorviaAudio) {
        const Context = window.AudioContext || window.webkitAudioContext;
        // Returning before Module.quorviaAudio is set leaves later commands without a clip to
        // find, so they do nothing.
        if (!Context) {
            console.warn("audio: this browser has no Web Audio; " + path + " stays silent");
            return;
        }
        const audio = { context: new Context(), clips: {} };
        const unlock = () => {
            if (audio.context.state !== "running") audio.context.resume();
        };
        // Capturing listeners on the window run before the handlers of the elements inside it.
        // They stay registered, so a later gesture can resume a context that was suspended again.
        for (const type of ["touchend", "pointerdown", "keydown"]) window.addEventListener(type, unlock, true);
        Module.quorviaAudio = audio;
    }
    const audio = Module.quorviaAudio;
    const clip = { buffer: null, source: null, startedAt: 0, offset: 0, wanted: false };
    audio.clips[id] = clip;
    const copy = HEAPU8.slice(bytes, bytes + length).buffer;
    audio.context.decodeAudioData(copy).then((buffer) => {
        clip.buffer = buffer;
        if (clip.wanted) Module.quorviaAudioStart(id);
    }, () => console.error("audio: cannot decode the clip " + path + "; it stays silent"));
    Module.quorviaAudioStart = (clipId) => {
        const c = audio.clips[clipId];
        if (!c || !c.buffer) return;
        if (c.source) c.source.stop();
        c.source = audio.context.createBufferSource();
        c.source.buffer = c.buffer;
        c.source.loop = true;
        c.source.connect(audio.context.destination);
        c.startedAt = audio.context.currentTime - c.offset;
        c.source.start(0, c.offset % c.buffer.duration);
    };
});

// 0 play from the start, 1 pause, 2 go on, 3 stop, 4 forget.
EM_JS(void, quorvia_audio_command, (int id, int command), {
    const audio = Module.quorviaAudio;
    const clip = audio && audio.clips[id];
    if (!clip) return;
    const halt = () => {
        if (clip.source) clip.source.stop();
        clip.source = null;
    };
    if (command === 0 || command === 2) {
        if (command === 0) clip.offset = 0;
        // If the clip is still decoding, the start call returns without effect and the decoder's
        // callback starts it because of this flag.
        clip.wanted = true;
        Module.quorviaAudioStart(id);
    } else if (command === 1) {
        // The offset counts whole loops too. A 4 s clip started at time 0 and paused at 10 gets
        // offset 10; going on, it starts at 10 % 4 = 2 s.
        if (clip.source) clip.offset = audio.context.currentTime - clip.startedAt;
        clip.wanted = false;
        halt();
    } else {
        // Clearing the flag also keeps a decode that ends later from starting a stopped or
        // forgotten clip.
        clip.wanted = false;
        clip.offset = 0;
        halt();
        if (command === 4) delete audio.clips[id];
    }
});

int g_nextId = 1;

}  // namespace

namespace platform {

WebAudioSource::WebAudioSource(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    if (bytes.empty()) {
        engine::Log::Error("audio", "cannot read the clip " + path + "; it stays silent");
        return;
    }
    // Stays 0 for an unreadable clip, and the other methods then change only their flags. The page
    // copies the bytes during the create call, so the local vector may go out of scope while
    // decoding runs.
    m_id = g_nextId++;
    quorvia_audio_create(m_id, bytes.data(), static_cast<int>(bytes.size()), path.c_str());
}

WebAudioSource::~WebAudioSource() {
    if (m_id) quorvia_audio_command(m_id, 4);
}

void WebAudioSource::Play() {
    m_playing = true;
    m_paused = false;
    if (m_id) quorvia_audio_command(m_id, 0);
}

void WebAudioSource::Pause() {
    // Pausing a source that is not playing must not mark it paused, or UnPause would start it.
    if (!m_playing) return;
    m_playing = false;
    m_paused = true;
    if (m_id) quorvia_audio_command(m_id, 1);
}

void WebAudioSource::UnPause() {
    // Only a paused source goes on; after Stop or Play this does nothing.
    if (!m_paused) return;
    m_paused = false;
    m_playing = true;
    if (m_id) quorvia_audio_command(m_id, 2);
}

void WebAudioSource::Stop() {
    m_playing = m_paused = false;
    if (m_id) quorvia_audio_command(m_id, 3);
}

}  // namespace platform
