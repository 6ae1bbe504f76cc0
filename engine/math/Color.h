// RGBA colour with float channels 0..1 (not premultiplied).
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/math/MathUtil.h"

namespace engine {

struct Color {
    float r = 1;
    float g = 1;
    float b = 1;
    float a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }

    // Parses "#rrggbb" or "#rrggbbaa" (the '#' optional, either case); false on anything else, and
    // `out` is then left unchanged.
    static bool TryParseHex(std::string_view text, Color& out);

    // Channel-wise product (tinting), as when a colour is multiplied by 0.5 to dim it.
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr bool operator==(const Color&) const = default;

    // 8-bit channels packed as 0xAABBGGRR (the byte order R, G, B, A in memory on little-endian).
    std::uint32_t ToRgba8() const;
};

inline Color Lerp(const Color& x, const Color& y, float t) {
    t = Clamp01(t);
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

}  // namespace engine
