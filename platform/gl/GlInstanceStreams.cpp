/*
 * Copies instance data into GL buffers and returns the buffer and byte offset to draw from. Stream
 * 0 appends to the shared frame buffer, whose fill level BeginFrame resets; other streams are
 * compared with their CPU copy to find what to send. BeginFrame must run before each frame's Place
 * calls, since its counter also dates the streams for Forget.
 */
#include "platform/gl/GlInstanceStreams.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

constexpr std::size_t kInstanceBytes = sizeof(engine::InstanceData);
constexpr std::size_t kFirstFrameCapacity = 64 * 1024;  // bytes: a frame's overlay and odd draws

// Compares bytes, not float values: 0.0 and -0.0 differ, and a NaN with the same bits is equal.
bool Same(const engine::InstanceData& a, const engine::InstanceData& b) { return std::memcmp(&a, &b, kInstanceBytes) == 0; }

}  // namespace

GlInstanceStreams::GlInstanceStreams() { glGenBuffers(1, &m_frameBuffer); }

GlInstanceStreams::~GlInstanceStreams() {
    for (auto& [id, k] : m_kept) glDeleteBuffers(1, &k.buffer);
    glDeleteBuffers(1, &m_frameBuffer);
}

void GlInstanceStreams::BeginFrame() {
    ++m_frame;
    m_frameUsed = 0;
    m_frameOrphaned = false;
    // Swept every 64th frame, so an idle stream's buffer goes 601 to 664 frames after its last
    // draw.
    if (m_frame % 64 == 0) Forget();
}

void GlInstanceStreams::Forget() {
    for (auto it = m_kept.begin(); it != m_kept.end();) {
        if (m_frame - it->second.lastFrame > kIdleFrames) {
            glDeleteBuffers(1, &it->second.buffer);
            it = m_kept.erase(it);
            ++m_epoch;
        } else {
            ++it;
        }
    }
}

GlInstanceStreams::Placement GlInstanceStreams::Place(engine::InstanceStream stream, std::uint64_t version,
                                                      std::span<const engine::InstanceData> instances,
                                                      std::uint64_t& bytesSent) {
    const std::size_t bytes = instances.size_bytes();
    if (stream == 0) {
        // Once per frame the buffer gets fresh storage, so this frame's writes never wait for the
        // GPU to finish reading the last one's; it grows when a frame needs more.
        if (m_frameUsed + bytes > m_frameCapacity) {
            // With a capacity of 65536 bytes, 60000 used and 10000 more wanted, the capacity
            // becomes 131072 and writing restarts at 0 in new storage; draws already issued keep
            // the old one.
            m_frameCapacity = std::max({m_frameCapacity * 2, m_frameUsed + bytes, kFirstFrameCapacity});
            m_frameUsed = 0;
            m_frameOrphaned = false;
        }
        glBindBuffer(GL_ARRAY_BUFFER, m_frameBuffer);
        if (!m_frameOrphaned) {
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_frameCapacity), nullptr, GL_STREAM_DRAW);
            m_frameOrphaned = true;
        }
        const Placement p{m_frameBuffer, static_cast<GLintptr>(m_frameUsed)};
        glBufferSubData(GL_ARRAY_BUFFER, p.offset, static_cast<GLsizeiptr>(bytes), instances.data());
        m_frameUsed += bytes;
        bytesSent += bytes;
        return p;
    }

    Kept& k = m_kept[stream];
    k.lastFrame = m_frame;
    if (!k.buffer) glGenBuffers(1, &k.buffer);
    // Contents are not compared here, so a caller that edits instances in place must pass another
    // version. The size test also makes a new entry upload when its first version is 0.
    if (k.version == version && k.copy.size() == instances.size()) return {k.buffer, 0};
    k.version = version;
    glBindBuffer(GL_ARRAY_BUFFER, k.buffer);
    if (instances.size() > k.capacity) {
        // Going from 100 to 101 instances reserves 200. New storage has no contents, so the whole
        // list is sent.
        k.capacity = std::max(instances.size(), k.capacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(k.capacity * kInstanceBytes), nullptr, GL_DYNAMIC_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances.data());
        k.copy.assign(instances.begin(), instances.end());
        bytesSent += bytes;
        return {k.buffer, 0};
    }
    // Only the range that differs from what the buffer holds (instances past the old end all differ).
    const std::size_t kept = std::min(k.copy.size(), instances.size());
    std::size_t first = 0;
    while (first < kept && Same(k.copy[first], instances[first])) ++first;
    // With five instances of which 1 and 3 changed, first is 1 and end is 4, so three are sent. A
    // list that only lost its tail sends nothing.
    std::size_t end = instances.size();
    if (end <= kept) {
        while (end > first && Same(k.copy[end - 1], instances[end - 1])) --end;
    }
    k.copy.resize(instances.size());
    if (first < end) {
        const std::size_t n = end - first;
        std::memcpy(&k.copy[first], &instances[first], n * kInstanceBytes);
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(first * kInstanceBytes),
                        static_cast<GLsizeiptr>(n * kInstanceBytes), &instances[first]);
        bytesSent += n * kInstanceBytes;
    }
    return {k.buffer, 0};
}

}  // namespace platform
