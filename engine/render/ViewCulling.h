// What a camera cannot see, so the render pass can leave it out. Each test is conservative: it says
// "outside" or "changes nothing" only when no pixel could differ if the draw were made.
//
//   * A blended draw that writes no depth and whose output alpha is 0 (the material's _Alpha or its
//     _Color's alpha is 0; every scene shader scales its alpha by both) leaves every pixel as it was.
//   * A draw whose every instance lies wholly outside one plane of the camera's frustum reaches no
//     pixel. Meshes are bounded by their vertices' box in the mesh frame, widened by a line ribbon's
//     half width (Vertex.uv holds side and width there); camera-facing sprites, which the shader
//     turns to the camera, by the sphere around that box.
#pragma once

#include <span>

#include "engine/math/Mat4.h"
#include "engine/math/Vec3.h"
#include "engine/render/RenderDevice.h"

namespace engine {

class Material;
enum class ShaderKind : std::uint8_t;

// A mesh's bounds in its own frame.
struct MeshBounds {
    Vec3 centre;
    Vec3 halfExtent;     // of the vertices' box
    float ribbonHalfWidth = 0;  // the widest |side x width| / 2 (meaningful for line ribbons only)
    float radius = 0;    // of the sphere around that box
    bool empty = true;   // no vertices
};
MeshBounds ComputeMeshBounds(std::span<const Vertex> vertices);

// The six planes of a view-projection (clip = viewProj * world, GL clip space), world frame.
class ViewFrustum {
public:
    explicit ViewFrustum(const Mat4& viewProj);
    // True when the world-frame box (centre, half extent) lies wholly outside one plane.
    bool BoxOutside(const Vec3& centre, const Vec3& halfExtent) const;
    bool SphereOutside(const Vec3& centre, float radius) const;

private:
    float m_planes[6][4];
};

// True when no instance of a draw can reach a pixel: each placed by `frame` * its own matrix.
bool OutsideView(const ViewFrustum& frustum, const MeshBounds& bounds, ShaderKind kind, const Mat4& frame,
                 std::span<const InstanceData> instances);

// True when a world-frame sphere lies wholly outside one plane, widened by the same margins.
bool SphereOutsideView(const ViewFrustum& frustum, const Vec3& centre, float radius);

// True when a draw with `material` changes no pixel whatever it covers (see above).
bool DrawsNothing(const Material& material, bool depthWrite);

}  // namespace engine
