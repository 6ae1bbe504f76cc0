#include "engine/render/ViewCulling.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Material.h"
#include "engine/render/Shaders.h"

namespace engine {

namespace {

// Bounds are widened by this share (and a little more) so that rounding near a plane never leaves
// out a draw that touches the screen's edge.
constexpr float kMargin = 0.01f;
constexpr float kMarginUnits = 0.01f;

float Length(float x, float y, float z) { return std::sqrt(x * x + y * y + z * z); }

}  // namespace

MeshBounds ComputeMeshBounds(std::span<const Vertex> vertices) {
    MeshBounds b;
    if (vertices.empty()) return b;
    Vec3 lo = vertices[0].position, hi = lo;
    float widen = 0;
    for (const Vertex& v : vertices) {
        lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y), std::min(lo.z, v.position.z)};
        hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y), std::max(hi.z, v.position.z)};
        widen = std::max(widen, std::fabs(v.uv.x * v.uv.y) * 0.5f);
    }
    b.centre = (lo + hi) * 0.5f;
    b.halfExtent = (hi - lo) * 0.5f;
    b.ribbonHalfWidth = widen;
    b.radius = Length(b.halfExtent.x, b.halfExtent.y, b.halfExtent.z);
    b.empty = false;
    return b;
}

ViewFrustum::ViewFrustum(const Mat4& m) {
    // Gribb and Hartmann: a clip-space bound -w <= x, y, z <= w is a plane of rows of the matrix.
    for (int axis = 0; axis < 3; ++axis) {
        for (int side = 0; side < 2; ++side) {
            float* p = m_planes[axis * 2 + side];
            const float sign = side == 0 ? 1.0f : -1.0f;
            for (int c = 0; c < 4; ++c) p[c] = m.At(3, c) + sign * m.At(axis, c);
            const float n = Length(p[0], p[1], p[2]);
            if (n > 0) {
                for (float& v : m_planes[axis * 2 + side]) v /= n;
            }
        }
    }
}

bool ViewFrustum::BoxOutside(const Vec3& c, const Vec3& e) const {
    for (const auto& p : m_planes) {
        const float distance = p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3];
        const float reach = std::fabs(p[0]) * e.x + std::fabs(p[1]) * e.y + std::fabs(p[2]) * e.z;
        if (distance < -reach) return true;
    }
    return false;
}

bool ViewFrustum::SphereOutside(const Vec3& c, float r) const {
    for (const auto& p : m_planes) {
        if (p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3] < -r) return true;
    }
    return false;
}

bool OutsideView(const ViewFrustum& frustum, const MeshBounds& bounds, ShaderKind kind, const Mat4& frame,
                 std::span<const InstanceData> instances) {
    if (bounds.empty) return true;
    for (const InstanceData& instance : instances) {
        const Mat4 m = frame * instance.Matrix();
        const Vec3 centre = m.MultiplyPoint(bounds.centre);
        if (kind == ShaderKind::Billboard) {
            // The sprite's size is its x axis's length in the world (see the glow shader).
            const float scale = Length(m.At(0, 0), m.At(1, 0), m.At(2, 0));
            const float r = bounds.radius * scale * (1 + kMargin) + kMarginUnits;
            if (!frustum.SphereOutside(centre, r)) return false;
            continue;
        }
        Vec3 e;
        const Vec3& h = bounds.halfExtent;
        e.x = std::fabs(m.At(0, 0)) * h.x + std::fabs(m.At(0, 1)) * h.y + std::fabs(m.At(0, 2)) * h.z;
        e.y = std::fabs(m.At(1, 0)) * h.x + std::fabs(m.At(1, 1)) * h.y + std::fabs(m.At(1, 2)) * h.z;
        e.z = std::fabs(m.At(2, 0)) * h.x + std::fabs(m.At(2, 1)) * h.y + std::fabs(m.At(2, 2)) * h.z;
        // A ribbon is widened in the view, in world units, whatever the strip's own scale.
        const float w = (kind == ShaderKind::Line ? bounds.ribbonHalfWidth : 0.0f) + kMarginUnits;
        e = e * (1 + kMargin) + Vec3{w, w, w};
        if (!frustum.BoxOutside(centre, e)) return false;
    }
    return true;
}

bool SphereOutsideView(const ViewFrustum& frustum, const Vec3& centre, float radius) {
    return frustum.SphereOutside(centre, radius * (1 + kMargin) + kMarginUnits);
}

bool DrawsNothing(const Material& material, bool depthWrite) {
    if (depthWrite || material.Blend() == BlendMode::Opaque) return false;
    return material.GetFloat("_Alpha", 1.0f) == 0.0f || material.GetColor("_Color", Color::White()).a == 0.0f;
}

}  // namespace engine
