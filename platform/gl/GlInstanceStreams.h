// Where the GL render device keeps instance data (GL ES 3.0 / WebGL 2, no buffer mapping needed).
//
// A draw under an InstanceStream has a buffer of its own, kept between frames with a copy of what it
// holds: the same version sends nothing, a new version sends the one range from the first to the last
// instance that differ, and a buffer grows (geometrically) only when the list outgrows it. Instances
// drawn once (no stream) are appended to one buffer for the whole frame, orphaned at most once a frame
// and grown geometrically, so no draw allocates or zero-fills buffer storage. A stream not drawn
// for a few seconds' worth of frames gives its buffer back.
#pragma once

#include <GLES3/gl3.h>

#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/render/RenderDevice.h"

namespace platform {

class GlInstanceStreams {
public:
    GlInstanceStreams();
    ~GlInstanceStreams();
    GlInstanceStreams(const GlInstanceStreams&) = delete;
    GlInstanceStreams& operator=(const GlInstanceStreams&) = delete;

    struct Placement {
        GLuint buffer = 0;
        GLintptr offset = 0;  // bytes
    };
    // Makes `instances` readable by a draw and says where they are. Adds what it sends to `bytesSent`.
    Placement Place(engine::InstanceStream stream, std::uint64_t version, std::span<const engine::InstanceData> instances,
                    std::uint64_t& bytesSent);

    void BeginFrame();
    // Bumped whenever a buffer is deleted: GL may give its name to a new buffer, so a vertex array
    // that remembers pointing at that name must point again.
    std::uint64_t Epoch() const { return m_epoch; }
    // Streams last drawn this many frames ago give their buffers back.
    static constexpr std::uint64_t kIdleFrames = 600;

private:
    struct Kept {
        GLuint buffer = 0;
        std::size_t capacity = 0;  // instances
        std::vector<engine::InstanceData> copy;
        std::uint64_t version = 0;
        std::uint64_t lastFrame = 0;
    };
    void Forget();

    std::unordered_map<engine::InstanceStream, Kept> m_kept;
    GLuint m_frameBuffer = 0;
    std::size_t m_frameCapacity = 0;  // bytes
    std::size_t m_frameUsed = 0;      // bytes
    bool m_frameOrphaned = false;
    std::uint64_t m_frame = 0;
    std::uint64_t m_epoch = 0;
};

}  // namespace platform
