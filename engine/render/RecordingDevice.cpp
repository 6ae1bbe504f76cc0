/*
 * Stands in for a graphics device by keeping in memory what it is sent, so that it can be read
 * back. Meshes live in reusable slots, and a handle is good only while its generation matches the
 * slot's. Draws and their statistics last until the next BeginFrame, while meshes, shader names
 * and texture counts carry on across frames.
 */
#include "engine/render/RecordingDevice.h"

#include <algorithm>
#include <cstring>

#include "engine/render/GpuResource.h"

namespace engine {

RecordingDevice::RecordingDevice(Vec2 size) : m_size(size) {}

RecordingDevice::~RecordingDevice() { GpuResource::ForgetDevice(this); }

const RecordingDevice::MeshRecord* RecordingDevice::MeshData(GpuMesh mesh) const {
    // Index 0 is the null handle and never names a mesh.
    if (mesh.index == 0 || mesh.index >= m_meshes.size()) return nullptr;
    const MeshRecord& m = m_meshes[mesh.index];
    return m.alive && m.generation == mesh.generation ? &m : nullptr;
}

RecordingDevice::MeshRecord* RecordingDevice::LiveMesh(GpuMesh mesh) {
    return const_cast<MeshRecord*>(MeshData(mesh));
}

std::string RecordingDevice::ShaderName(GpuShader shader) const {
    return shader.index < m_shaders.size() ? m_shaders[shader.index] : std::string();
}

GpuShader RecordingDevice::CreateShader(std::string_view name, std::string_view, std::string_view) {
    m_shaders.emplace_back(name);
    return {static_cast<std::uint32_t>(m_shaders.size() - 1), 1};
}

GpuMesh RecordingDevice::CreateMesh(std::span<const Vertex> vertices, std::span<const std::uint32_t> indices, bool) {
    std::uint32_t index;
    if (!m_freeMeshes.empty()) {
        index = m_freeMeshes.back();
        m_freeMeshes.pop_back();
    } else {
        index = static_cast<std::uint32_t>(m_meshes.size());
        m_meshes.emplace_back();
    }
    MeshRecord& m = m_meshes[index];
    m.vertices.assign(vertices.begin(), vertices.end());
    m.indices.assign(indices.begin(), indices.end());
    m.alive = true;
    // A new generation makes handles to the slot's former mesh stale: if {3, 1} is destroyed and
    // slot 3 reused, the new handle is {3, 2} and {3, 1} finds nothing.
    ++m.generation;
    m.partialUpdates = 0;
    // Creation counts as the first full upload.
    m.fullUpdates = 1;
    return {index, m.generation};
}

void RecordingDevice::UpdateMesh(GpuMesh mesh, std::span<const Vertex> vertices,
                                 std::span<const std::uint32_t> indices) {
    MeshRecord* m = LiveMesh(mesh);
    if (!m) return;
    m->vertices.assign(vertices.begin(), vertices.end());
    m->indices.assign(indices.begin(), indices.end());
    ++m->fullUpdates;
}

void RecordingDevice::UpdateMeshVertices(GpuMesh mesh, std::uint32_t first, std::span<const Vertex> vertices) {
    MeshRecord* m = LiveMesh(mesh);
    // A range past the end is dropped whole, not cut: 3 vertices from position 2 of a 4-vertex
    // mesh change nothing and are not counted.
    if (!m || first + vertices.size() > m->vertices.size()) return;
    std::copy(vertices.begin(), vertices.end(), m->vertices.begin() + first);
    ++m->partialUpdates;
}

GpuTexture RecordingDevice::CreateTexture(int, int, const std::uint8_t* rgba, TextureOptions) {
    ++m_textureUploads;
    m_lastTextureCreatedPixel = 0;
    // Keeps just the first texel's four bytes; without pixels the value stays 0.
    if (rgba) std::memcpy(&m_lastTextureCreatedPixel, rgba, 4);
    return {++m_textures, 1};
}

void RecordingDevice::UpdateTexture(GpuTexture, int x, int y, int w, int h, const std::uint8_t* rgba) {
    ++m_textureUploads;
    m_lastTextureUpdate = {x, y, w, h};
    // Without pixels the value from the previous update stays.
    if (rgba) std::memcpy(&m_lastTextureUpdatePixel, rgba, 4);
}

void RecordingDevice::Destroy(GpuMesh mesh) {
    MeshRecord* m = LiveMesh(mesh);
    if (!m) return;  // destroyed already: the slot may hold another mesh by now
    m->alive = false;
    // Swapping with an empty vector releases the memory, which clear() would not have to do.
    std::vector<Vertex>().swap(m->vertices);
    std::vector<std::uint32_t>().swap(m->indices);
    m_freeMeshes.push_back(mesh.index);
}
void RecordingDevice::Destroy(GpuTexture) {}
void RecordingDevice::Destroy(GpuShader) {}

void RecordingDevice::BeginFrame() {
    m_draws.clear();
    m_stats = {};
    m_clears = 0;
}

void RecordingDevice::Draw(const DrawCall& call) {
    // Past this check at least one instance is left, which drawn.front() below relies on.
    if (call.firstDrawn >= call.instances.size()) return;
    // A drawnCount of 0 means all from firstDrawn on, and a larger one is cut to what is left:
    // with 10 instances, firstDrawn 4 and drawnCount 8, 6 are drawn.
    const std::span<const InstanceData> drawn =
        call.instances.subspan(call.firstDrawn, call.drawnCount ? std::min<std::size_t>(call.drawnCount, call.instances.size() - call.firstDrawn)
                                                               : std::dynamic_extent);
    DrawRecord& r = m_draws.emplace_back();
    r.shader = call.shader;
    r.mesh = call.mesh;
    r.instanceCount = static_cast<std::uint32_t>(drawn.size());
    r.blend = call.blend;
    r.depthWrite = call.depthWrite;
    r.scissor = call.scissor;
    r.scissorRect = call.scissorRect;
    r.firstInstance = drawn.front();
    for (const UniformValue& u : call.uniforms) {
        // A draw without these uniforms leaves the record's defaults in place.
        if (u.name == "_Alpha") r.alpha = u.value[0];
        else if (u.name == "u_Parent" && u.type == UniformValue::Type::Mat4) std::copy(u.value, u.value + 16, r.parent.m);
    }
    // The full copy is made only on request; otherwise the count and first instance stand for the
    // draw.
    if (m_keepInstances) r.instances.assign(drawn.begin(), drawn.end());
    ++m_stats.drawCalls;
    m_stats.instances += r.instanceCount;
}

bool RecordingDevice::ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) {
    width = static_cast<int>(m_size.x);
    height = static_cast<int>(m_size.y);
    // Nothing is rasterised, so the picture is all zero bytes at the device's size.
    rgba.assign(static_cast<std::size_t>(width) * height * 4, 0);
    return true;
}

}  // namespace engine
