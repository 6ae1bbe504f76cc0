/*
 * Models one day of an object's height as a cosine wave, for both the picture and the marker that
 * follows it. DailyCircle gives the top and bottom heights that the other wave functions take;
 * PhaseOffset places the start moment on the wave, and OffsetHours uses that phase to turn
 * scrolling into time. The functions share no stored state, so callers must pass the same extent,
 * radius and cell width throughout.
 */
#include "astro/SkyMapMath.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace SkyMapMath {

namespace {

constexpr float kTwoPi = 6.2831855f;

// The unit vector of `v`, or zero for a vector shorter than 0.00001 (a flat circle has no plane).
engine::Vec3 NormalOrZero(const engine::Vec3& v) {
    const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (len < 0.00001f) return engine::Vec3{};
    return engine::Vec3{v.x / len, v.y / len, v.z / len};
}

}  // namespace

CircleExtent DailyCircle(const engine::Vec3& p0, const engine::Vec3& p8, const engine::Vec3& p16) {
    // The mean of the points is the circle's centre only because they are 8 hours, a third of a
    // turn, apart.
    const engine::Vec3 c = (p0 + p8 + p16) / 3.0f;
    const engine::Vec3 d0 = p0 - c;
    const float r = std::sqrt(d0.x * d0.x + d0.y * d0.y + d0.z * d0.z);
    // The circle's plane normal, a horizontal radius in it, and the radius in it towards the zenith.
    const engine::Vec3 n = NormalOrZero(engine::Cross(d0, p8 - c)) * r;
    // For a horizontal circle n is parallel to the vertical axis, so u and w become zero and both
    // heights equal c.y.
    const engine::Vec3 u = NormalOrZero(engine::Cross(n, engine::Vec3{0, 1, 0})) * r;
    const engine::Vec3 w = NormalOrZero(engine::Cross(u, n)) * r;
    return {c.y + w.y, c.y - w.y};
}

float PhaseOffset(float y0, float top, float bottom, bool isUp, float cellWidth) {
    // Maps bottom to -1 and top to 1. With a cell of 400, an object halfway up and rising gives
    // acos(0), a quarter turn, hence -100. The 0/0 of a flat circle stays NaN for OffsetHours to
    // catch.
    float arg = ((y0 - bottom) / (top - bottom)) * 2.0f - 1.0f;
    if (!std::isnan(arg)) arg = std::clamp(arg, -1.0f, 1.0f);
    float x = std::acos(arg);
    if (isUp) x = -x;
    return x / kTwoPi * cellWidth;
}

int WaveRow(int column, float top, float bottom, float sphereRadius) {
    // For a circle spanning the whole sphere amp is 0.9, lo 12.8, hi 243.2 and shift 0: column 0
    // gives row 13 and column 256 gives row 244.
    const float amp = (top - bottom) / (2.0f * sphereRadius) * kWaveAmplitudeShare;
    const float lo = (1.0f - amp) * 0.5f * 256.0f;
    const float hi = amp * 256.0f + lo;
    const float shift = ((top + bottom) * 0.5f / sphereRadius) * 256.0f * 0.5f;
    const float v = (std::cos(static_cast<float>(column) * 0.001953125f * kTwoPi) + 1.0f) * 0.5f * 256.0f;
    const float y = lo + v * (hi - lo) / 256.0f;
    return 256 - static_cast<int>(y - shift);  // truncated toward zero
}

void FillWave(std::span<std::uint8_t> rgba, float top, float bottom, float sphereRadius) {
    if (rgba.size() != static_cast<std::size_t>(kTexWidth) * kTexHeight * 4) return;
    // Clearing first matters for a reused buffer, since the loop below writes only the band.
    std::memset(rgba.data(), 0, rgba.size());
    const std::uint8_t grey = static_cast<std::uint8_t>(std::lround(0.7 * 255));
    for (int i = 0; i < kTexWidth; ++i) {
        const int row = WaveRow(i, top, bottom, sphereRadius);
        // row - 7.5 <= j <= row + 7.5 for whole j: row - 7 .. row + 7.
        const int from = std::max(0, row - 7);
        // A row far outside the picture makes from exceed to, so that column stays empty.
        const int to = std::min(kTexHeight - 1, row + 7);
        for (int j = from; j <= to; ++j) {
            std::uint8_t* p = &rgba[(static_cast<std::size_t>(j) * kTexWidth + i) * 4];
            p[0] = p[1] = p[2] = p[3] = grey;
        }
    }
}

float MarkerY(float contentX, float cellWidth, float top, float bottom, float sphereRadius) {
    // A quarter-cell lead turns the sine into a cosine that peaks at contentX = 0. The quarter is
    // cut to whole units: widths 500 and 502 both give 125.
    const int quarter = static_cast<int>(cellWidth) / 4;
    const float s = std::sin((contentX + static_cast<float>(quarter)) / cellWidth * 3.1415927f * 2.0f);
    const float h = (top - bottom) / (2.0f * sphereRadius) * 90.0f * kWaveAmplitudeShare;
    return s * h + (top + bottom) / (2.0f * sphereRadius) * 90.0f;
}

float OffsetHours(float contentX, float phaseOffset, float cellWidth) {
    // With a cell of 500 and no phase, moving the content right by 125 gives -6 hours.
    const float a = (contentX + phaseOffset) / cellWidth * 24.0f;
    return std::isnan(a) ? 0.0f : -a;
}

}  // namespace SkyMapMath
