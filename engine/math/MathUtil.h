// Scalar helpers shared by the vector, quaternion and matrix types.
//
// Conventions of engine/math, stated once for every header in this folder:
//   * Frame: left-handed, +x right, +y up, +z forward.
//
//             +y (up)
//              |   +z (forward)
//              |  /
//              | /
//              +------ +x (right)
//
//   * Angles are degrees in every public function unless the name says Rad.
//   * A positive rotation about an axis turns +z toward +x about +y, +y toward +z about +x, and
//     +x toward +y about +z (the usual formulas read in a left-handed frame).
//   * Euler angles (x, y, z) turn about z first, then x, then y; angles read back lie in [0, 360).
//   * Lerp and Slerp clamp their parameter t to [0, 1]; the Unclamped variants do not.
//   * Single precision (float) throughout, like the scene graph that uses these types.
#pragma once

#include <algorithm>
#include <cmath>

namespace engine {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
// Below this squared length a vector counts as zero.
inline constexpr float kEpsilonSq = 1e-12f;

inline float Clamp(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }

// t wrapped into [0, length): Repeat(370, 360) = 10, Repeat(-10, 360) = 350.
inline float Repeat(float t, float length) {
    float r = t - std::floor(t / length) * length;
    return r >= length ? 0.0f : r;
}

// Angle in degrees wrapped into [0, 360).
inline float WrapDegrees360(float deg) { return Repeat(deg, 360.0f); }

// An angle in degrees brought into range as "subtract 360 while above 360" (for a positive angle) or
// "add 360 while below 0" (for a negative one) would bring it, in one step: the value is a multiple of
// its own last place and so is 360 n, hence angle - 360 n is exact and equals what the loop reaches.
// Positive results lie in (0, 360], negative inputs give [0, 360), zero stays zero. Double precision.
inline double ReduceDegreesStepwise(double deg) {
    if (deg > 360) {
        deg -= 360.0 * std::floor(deg / 360.0);
        while (deg > 360) deg -= 360;
        while (deg <= 0) deg += 360;
    } else if (deg < 0) {
        deg -= 360.0 * std::floor(deg / 360.0);
        while (deg < 0) deg += 360;
    }
    return deg;
}

// The shortest signed difference from `current` to `target` in degrees, in (-180, 180].
inline float DeltaAngle(float current, float target) {
    float d = Repeat(target - current, 360.0f);
    return d > 180.0f ? d - 360.0f : d;
}

}  // namespace engine
