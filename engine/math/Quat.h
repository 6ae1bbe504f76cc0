// Unit quaternion (x, y, z, w) for rotations in the scene frame.
// Conventions (left-handed, +y up, +z forward, degrees, Euler order z then x then y): see MathUtil.h.
//
// q1 * q2 is the rotation q2 followed by q1 (applied to a vector: q1 * (q2 * v)).
#pragma once

#include "engine/math/Vec3.h"

namespace engine {

struct Mat4;

struct Quat {
    float x = 0;
    float y = 0;
    float z = 0;
    float w = 1;

    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quat Identity() { return {0, 0, 0, 1}; }

    // Rotation by `angleDeg` about `axis` (need not be unit length; a zero axis gives identity).
    // AngleAxis(90, Up) carries Forward to Right.
    static Quat AngleAxis(float angleDeg, const Vec3& axis);
    // Euler rotation: about z by zDeg, then about x by xDeg, then about y by yDeg.
    static Quat Euler(float xDeg, float yDeg, float zDeg);
    static Quat Euler(const Vec3& deg) { return Euler(deg.x, deg.y, deg.z); }
    // The shortest-arc rotation carrying the direction of `from` onto the direction of `to`;
    // identity when either is (nearly) zero; a half turn about some perpendicular axis when opposite.
    static Quat FromToRotation(const Vec3& from, const Vec3& to);
    // The rotation whose forward (+z) is `forward` and whose up lies in the plane of `forward` and
    // `up`. Identity for a zero forward; when `up` is parallel to `forward` the shortest arc from
    // +z to `forward`.
    static Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3::Up());
    // The rotation of a matrix's upper 3x3 block (columns: right, up, forward). The block need not
    // be exactly orthonormal; the result is normalised.
    static Quat FromRotationMatrix(const Mat4& m);
    static Quat FromBasis(const Vec3& right, const Vec3& up, const Vec3& forward);

    // Euler angles (degrees, each in [0, 360)) such that Euler(EulerAngles()) is this rotation.
    Vec3 EulerAngles() const;

    Quat Inverse() const;
    Quat Normalized() const;
    constexpr Quat Conjugate() const { return {-x, -y, -z, w}; }
    constexpr float NormSq() const { return x * x + y * y + z * z + w * w; }

    constexpr bool operator==(const Quat&) const = default;
};

// Composition: (a * b) rotates by b first, then by a.
constexpr Quat operator*(const Quat& a, const Quat& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// The vector `v` turned by the rotation `q`.
Vec3 operator*(const Quat& q, const Vec3& v);

constexpr float Dot(const Quat& a, const Quat& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
// The angle in degrees of the rotation that carries a onto b (0..180).
float Angle(const Quat& a, const Quat& b);
// Spherical interpolation along the shorter arc; t clamped to [0, 1].
Quat Slerp(const Quat& a, const Quat& b, float t);
Quat SlerpUnclamped(const Quat& a, const Quat& b, float t);
// Normalised linear interpolation along the shorter arc; t clamped to [0, 1].
Quat Lerp(const Quat& a, const Quat& b, float t);

}  // namespace engine
