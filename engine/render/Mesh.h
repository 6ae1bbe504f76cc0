// Triangle meshes: vertices (position, normal, texture coordinate, colour) and three indices per
// triangle, in the owning node's frame.
//
// Built-in shapes follow the scene frame (left-handed, +y up, +z forward):
//   * Quad: 1 x 1 in the xy plane, centred on the origin, its front facing -z (toward a camera that
//     looks along +z); uv (0, 0) at the bottom-left corner (-0.5, -0.5).
//   * Sphere: radius 0.5, poles on +y and -y, u running once around from +z through +x, v from the
//     south pole (0) to the north pole (1).
// SetPositions replaces only the positions, so a quad stretched over four sky corners keeps its
// triangles and texture coordinates.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/render/GpuResource.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/ViewCulling.h"

namespace engine {

class Mesh final : public GpuResource {
public:
    Mesh() = default;
    Mesh(std::vector<Vertex> vertices, std::vector<std::uint32_t> indices);
    ~Mesh() override;

    static std::shared_ptr<Mesh> CreateQuad();
    static std::shared_ptr<Mesh> CreateSphere(int longitudeSegments = 48, int latitudeRings = 24);
    // One quad and one sphere shared by everyone who asks (so their renderers batch together).
    // Do not change their vertices; make your own with Create* for that.
    static const std::shared_ptr<Mesh>& SharedQuad();
    static const std::shared_ptr<Mesh>& SharedSphere();

    std::span<const Vertex> Vertices() const { return m_vertices; }
    std::span<const std::uint32_t> Indices() const { return m_indices; }
    std::size_t VertexCount() const { return m_vertices.size(); }

    // Replaces vertices and triangles. Indices past the vertex count (or a count not divisible by 3)
    // are logged and the mesh is left unchanged; returns whether it was replaced.
    bool SetData(std::vector<Vertex> vertices, std::vector<std::uint32_t> indices);
    // Replaces the positions only; the count must equal VertexCount() (else logged, false).
    bool SetPositions(std::span<const Vec3> positions);
    // Overwrites one vertex (cheap: only that vertex is sent to the device). False when out of range.
    bool SetVertex(std::size_t index, const Vertex& vertex);
    // Every vertex's colour.
    void SetColors(const Color& color);

    // Bumped by every change (batching and tests read it).
    std::uint64_t Version() const { return m_version; }
    // The vertices' bounds (see ViewCulling.h), worked out again only after a change.
    const MeshBounds& Bounds() const;

    // The device copy, created or refreshed as needed.
    GpuMesh Prepare(RenderDevice& device);

protected:
    void ReleaseGpu() override;
    void DropGpu() override { m_gpu = {}; }

private:
    void MarkVertexDirty(std::size_t index);

    std::vector<Vertex> m_vertices;
    std::vector<std::uint32_t> m_indices;
    std::uint64_t m_version = 0;
    bool m_structureDirty = true;        // counts or indices changed: re-send everything
    std::size_t m_dirtyFirst = SIZE_MAX;  // vertex range to re-send otherwise
    std::size_t m_dirtyLast = 0;
    bool m_dynamic = false;
    GpuMesh m_gpu;
    mutable MeshBounds m_bounds;
    mutable std::uint64_t m_boundsVersion = ~std::uint64_t{0};
};

}  // namespace engine
