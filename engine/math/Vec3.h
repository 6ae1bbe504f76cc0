// Three-component single-precision vector: positions and directions in the scene frame.
// Conventions (left-handed, +y up, +z forward, degrees): see MathUtil.h.
#pragma once

#include <cmath>

#include "engine/math/MathUtil.h"

namespace engine {

struct Vec3 {
    float x = 0;
    float y = 0;
    float z = 0;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    static constexpr Vec3 Zero() { return {0, 0, 0}; }
    static constexpr Vec3 One() { return {1, 1, 1}; }
    static constexpr Vec3 Right() { return {1, 0, 0}; }
    static constexpr Vec3 Up() { return {0, 1, 0}; }
    static constexpr Vec3 Forward() { return {0, 0, 1}; }

    constexpr Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(const Vec3& o) { return *this = *this + o; }
    Vec3& operator-=(const Vec3& o) { return *this = *this - o; }
    Vec3& operator*=(float s) { return *this = *this * s; }
    Vec3& operator/=(float s) { return *this = *this / s; }
    constexpr bool operator==(const Vec3&) const = default;

    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float LengthSq() const { return x * x + y * y + z * z; }
    // Unit vector in the same direction; the zero vector for a (nearly) zero vector.
    Vec3 Normalized() const {
        float l2 = LengthSq();
        return l2 > kEpsilonSq ? *this / std::sqrt(l2) : Vec3{};
    }
};

inline constexpr Vec3 operator*(float s, const Vec3& v) { return v * s; }
inline constexpr float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Cross(Up, Forward) = Right in this left-handed frame (the formula is the usual one).
inline constexpr Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline constexpr Vec3 Scale(const Vec3& a, const Vec3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline float Distance(const Vec3& a, const Vec3& b) { return (a - b).Length(); }
inline Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * Clamp01(t); }
inline constexpr Vec3 LerpUnclamped(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }

// Unsigned angle between two vectors in degrees, 0..180; 0 when either is (nearly) zero.
inline float Angle(const Vec3& from, const Vec3& to) {
    float denom = std::sqrt(from.LengthSq() * to.LengthSq());
    if (denom < 1e-15f) return 0.0f;
    return std::acos(Clamp(Dot(from, to) / denom, -1.0f, 1.0f)) * kRad2Deg;
}

// Angle from `from` to `to` in degrees, -180..180, positive when the turn is positive about `axis`.
inline float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis) {
    float a = Angle(from, to);
    return Dot(axis, Cross(from, to)) < 0.0f ? -a : a;
}

// `v` with its component along `normal` removed; `normal` need not be unit length.
inline Vec3 ProjectOnPlane(const Vec3& v, const Vec3& normal) {
    float n2 = normal.LengthSq();
    if (n2 < kEpsilonSq) return v;
    return v - normal * (Dot(v, normal) / n2);
}

// The component of `v` along `onNormal`.
inline Vec3 Project(const Vec3& v, const Vec3& onNormal) {
    float n2 = onNormal.LengthSq();
    if (n2 < kEpsilonSq) return {};
    return onNormal * (Dot(v, onNormal) / n2);
}

}  // namespace engine
