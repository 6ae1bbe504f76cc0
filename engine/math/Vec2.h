// Two-component single-precision vector (screen points, UI sizes, texture coordinates).
// Conventions: see MathUtil.h.
#pragma once

#include <cmath>

#include "engine/math/MathUtil.h"

namespace engine {

// A plain value type: arithmetic returns new vectors, and the compound operators assign the result
// of the plain ones back. Equality compares the floats exactly, so values that differ only by
// rounding are unequal.
struct Vec2 {
    float x = 0;
    float y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    static constexpr Vec2 Zero() { return {0, 0}; }
    static constexpr Vec2 One() { return {1, 1}; }

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) { return *this = *this + o; }
    Vec2& operator-=(Vec2 o) { return *this = *this - o; }
    Vec2& operator*=(float s) { return *this = *this * s; }
    constexpr bool operator==(const Vec2&) const = default;

    float Length() const { return std::sqrt(x * x + y * y); }
    constexpr float LengthSq() const { return x * x + y * y; }
    // The length is squared again to match kEpsilonSq, so a vector about 1e-6 long or shorter
    // gives zero instead of being divided by a tiny number. (3, 4) has length 5 and gives (0.6,
    // 0.8).
    Vec2 Normalized() const {
        float l = Length();
        return l * l > kEpsilonSq ? *this / l : Vec2{};
    }
};

inline constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }
inline constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
inline float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
// Component-wise product.
inline constexpr Vec2 Scale(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
// Stops at the end points: from (0, 0) to (10, 20), t = 1.5 gives (10, 20).
inline Vec2 Lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * Clamp01(t); }

}  // namespace engine
