// 4x4 single-precision matrix, column-major storage (m[col * 4 + row], as OpenGL expects), acting on
// column vectors: p' = M * p. Conventions of the frame: see MathUtil.h.
//
// View space is the camera's local frame: left-handed, the camera looks along +z, +y up. Perspective()
// maps it to OpenGL clip space (x, y, z in -w..w, z = -w at the near plane, +w at the far plane).
#pragma once

#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "engine/math/Vec4.h"

namespace engine {

struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Mat4 Identity() { return {}; }
    static Mat4 Translate(const Vec3& t);
    static Mat4 Rotate(const Quat& q);
    static Mat4 Scale(const Vec3& s);
    // Translation * rotation * scale: scales first, then turns, then moves.
    static Mat4 TRS(const Vec3& t, const Quat& r, const Vec3& s);
    // Perspective projection for a vertical field of view in degrees and width / height `aspect`.
    static Mat4 Perspective(float fovYDeg, float aspect, float nearZ, float farZ);
    // Orthographic projection of the box [left, right] x [bottom, top] x [nearZ, farZ] (view space).
    static Mat4 Ortho(float left, float right, float bottom, float top, float nearZ, float farZ);

    float& At(int row, int col) { return m[col * 4 + row]; }
    float At(int row, int col) const { return m[col * 4 + row]; }

    Mat4 operator*(const Mat4& o) const;
    Vec4 operator*(const Vec4& v) const;
    // A point (w = 1), divided by the resulting w when it is not 1.
    Vec3 MultiplyPoint(const Vec3& p) const;
    // A point (w = 1) under an affine matrix, without the division.
    Vec3 MultiplyPoint3x4(const Vec3& p) const;
    // A direction (w = 0).
    Vec3 MultiplyVector(const Vec3& v) const;

    Mat4 Transposed() const;
    // The inverse; the identity for a singular matrix.
    Mat4 Inverse() const;
};

}  // namespace engine
