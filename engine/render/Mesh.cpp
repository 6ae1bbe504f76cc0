/*
 * Builds and edits triangle meshes in memory and sends the device only what changed. Each edit
 * bumps the version, which makes Bounds() recompute, and records either a full resend (SetData) or
 * a range of touched vertices (the other setters). Nothing reaches the device until Prepare, which
 * picks the smallest update that covers the recorded changes and then clears them.
 */
#include "engine/render/Mesh.h"

#include <cmath>
#include <string>

#include "engine/log/Log.h"
#include "engine/math/MathUtil.h"

namespace engine {

Mesh::Mesh(std::vector<Vertex> vertices, std::vector<std::uint32_t> indices) {
    // Rejected data gives an empty mesh whose version is still 0; SetData has already logged why.
    if (!SetData(std::move(vertices), std::move(indices))) {
        m_vertices.clear();
        m_indices.clear();
    }
}

// Released here and not in the base destructor, where a virtual call would no longer reach this
// class's override.
Mesh::~Mesh() { ReleaseGpu(); }

std::shared_ptr<Mesh> Mesh::CreateQuad() {
    const Vec3 n{0, 0, -1};
    std::vector<Vertex> v = {
        {{-0.5f, -0.5f, 0}, n, {0, 0}, Color::White()},
        {{0.5f, -0.5f, 0}, n, {1, 0}, Color::White()},
        {{0.5f, 0.5f, 0}, n, {1, 1}, Color::White()},
        {{-0.5f, 0.5f, 0}, n, {0, 1}, Color::White()},
    };
    return std::make_shared<Mesh>(std::move(v), std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3});
}

std::shared_ptr<Mesh> Mesh::CreateSphere(int longitudeSegments, int latitudeRings) {
    const int segs = std::max(3, longitudeSegments);
    const int rings = std::max(2, latitudeRings);
    std::vector<Vertex> v;
    // One extra column repeats the seam, so u can run to 1 there instead of jumping back to 0, and
    // one extra row closes the poles. The default 48 x 24 gives 49 * 25 = 1225 vertices.
    v.reserve(static_cast<std::size_t>(segs + 1) * (rings + 1));
    for (int r = 0; r <= rings; ++r) {
        const float vv = static_cast<float>(r) / rings;
        const float lat = (vv - 0.5f) * kPi;  // -pi/2 at the south pole
        for (int s = 0; s <= segs; ++s) {
            const float u = static_cast<float>(s) / segs;
            const float lon = u * 2.0f * kPi;  // from +z toward +x
            Vec3 n{std::cos(lat) * std::sin(lon), std::sin(lat), std::cos(lat) * std::cos(lon)};
            v.push_back({n * 0.5f, n, {u, vv}, Color::White()});
        }
    }
    std::vector<std::uint32_t> idx;
    idx.reserve(static_cast<std::size_t>(segs) * rings * 6);
    const auto at = [segs](int r, int s) { return static_cast<std::uint32_t>(r * (segs + 1) + s); };
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segs; ++s) {
            // Same winding, seen from outside, as the quad's front. In the rows that touch a pole,
            // one triangle of each pair has no area because the pole's vertices share a position.
            idx.insert(idx.end(), {at(r, s), at(r + 1, s), at(r + 1, s + 1), at(r, s), at(r + 1, s + 1),
                                   at(r, s + 1)});
        }
    }
    return std::make_shared<Mesh>(std::move(v), std::move(idx));
}

const std::shared_ptr<Mesh>& Mesh::SharedQuad() {
    // Building the mesh registers it in GpuResource's list first, so that list is destroyed after
    // this static and is still there when the mesh's destructor looks itself up.
    static const std::shared_ptr<Mesh> quad = CreateQuad();
    return quad;
}

const std::shared_ptr<Mesh>& Mesh::SharedSphere() {
    static const std::shared_ptr<Mesh> sphere = CreateSphere();
    return sphere;
}

bool Mesh::SetData(std::vector<Vertex> vertices, std::vector<std::uint32_t> indices) {
    // All checks come before the move, so a refusal leaves the old data whole. Two empty lists
    // pass and empty the mesh, which LineStrip relies on.
    if (indices.size() % 3 != 0) {
        Log::Error("render", "mesh index count " + std::to_string(indices.size()) +
                                 " is not a multiple of 3; mesh unchanged");
        return false;
    }
    for (std::uint32_t i : indices) {
        if (i >= vertices.size()) {
            Log::Error("render", "mesh index " + std::to_string(i) + " is past its " +
                                     std::to_string(vertices.size()) + " vertices; mesh unchanged");
            return false;
        }
    }
    m_vertices = std::move(vertices);
    m_indices = std::move(indices);
    m_structureDirty = true;
    ++m_version;
    return true;
}

bool Mesh::SetPositions(std::span<const Vec3> positions) {
    if (positions.size() != m_vertices.size()) {
        Log::Error("render", "SetPositions got " + std::to_string(positions.size()) + " positions for " +
                                 std::to_string(m_vertices.size()) + " vertices; mesh unchanged");
        return false;
    }
    for (std::size_t i = 0; i < positions.size(); ++i) m_vertices[i].position = positions[i];
    if (!m_vertices.empty()) {
        // Marking both ends makes the dirty range span the whole mesh.
        MarkVertexDirty(0);
        MarkVertexDirty(m_vertices.size() - 1);
    }
    ++m_version;
    return true;
}

bool Mesh::SetVertex(std::size_t index, const Vertex& vertex) {
    if (index >= m_vertices.size()) {
        Log::Error("render", "SetVertex(" + std::to_string(index) + ") is past the mesh's " +
                                 std::to_string(m_vertices.size()) + " vertices; ignored");
        return false;
    }
    m_vertices[index] = vertex;
    MarkVertexDirty(index);
    // Read only when a device copy is created, so it does not alter a copy that already exists.
    m_dynamic = true;
    ++m_version;
    return true;
}

void Mesh::SetColors(const Color& color) {
    for (Vertex& v : m_vertices) v.color = color;
    if (!m_vertices.empty()) {
        MarkVertexDirty(0);
        MarkVertexDirty(m_vertices.size() - 1);
    }
    ++m_version;
}

void Mesh::MarkVertexDirty(std::size_t index) {
    // A single range covers all edits: touching vertices 3 and 90 resends 3 to 90, 88 vertices in
    // all.
    m_dirtyFirst = std::min(m_dirtyFirst, index);
    m_dirtyLast = std::max(m_dirtyLast, index);
}

GpuMesh Mesh::Prepare(RenderDevice& device) {
    // Also true after ForgetDevice, which leaves no device bound; the handle is empty by then, so
    // ReleaseGpu destroys nothing.
    if (Device() != &device) {
        ReleaseGpu();
        BindDevice(&device);
        m_structureDirty = true;
    }
    if (m_structureDirty || !m_gpu.Valid()) {
        if (m_gpu.Valid()) {
            device.UpdateMesh(m_gpu, m_vertices, m_indices);
        } else {
            m_gpu = device.CreateMesh(m_vertices, m_indices, m_dynamic);
        }
        m_structureDirty = false;
    } else if (m_dirtyFirst <= m_dirtyLast && m_dirtyFirst < m_vertices.size()) {
        device.UpdateMeshVertices(m_gpu, static_cast<std::uint32_t>(m_dirtyFirst),
                                  std::span<const Vertex>(m_vertices).subspan(m_dirtyFirst,
                                                                              m_dirtyLast - m_dirtyFirst + 1));
    }
    // Cleared after a full send too, since that carried the vertex edits with it. First above last
    // means nothing is dirty.
    m_dirtyFirst = SIZE_MAX;
    m_dirtyLast = 0;
    return m_gpu;
}

void Mesh::ReleaseGpu() {
    if (m_gpu.Valid() && Device()) Device()->Destroy(m_gpu);
    m_gpu = {};
    BindDevice(nullptr);
}

const MeshBounds& Mesh::Bounds() const {
    // m_boundsVersion starts at the largest value and m_version at 0, so the first call computes
    // bounds even for a mesh that was never changed.
    if (m_boundsVersion != m_version) {
        m_bounds = ComputeMeshBounds(m_vertices);
        m_boundsVersion = m_version;
    }
    return m_bounds;
}

}  // namespace engine
