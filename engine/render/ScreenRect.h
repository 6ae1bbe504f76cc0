// A rectangle on the screen in pixels, (x, y) its bottom-left corner (the engine's screen origin).
#pragma once

#include <algorithm>

#include "engine/math/Vec2.h"

namespace engine {

struct ScreenRect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    constexpr float Right() const { return x + width; }
    constexpr float Top() const { return y + height; }
    constexpr bool Contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    // The overlap of two rectangles (zero size when they do not overlap).
    ScreenRect Intersect(const ScreenRect& o) const {
        float l = std::max(x, o.x), b = std::max(y, o.y);
        float r = std::min(Right(), o.Right()), t = std::min(Top(), o.Top());
        return {l, b, std::max(0.0f, r - l), std::max(0.0f, t - b)};
    }
    constexpr bool operator==(const ScreenRect&) const = default;
};

}  // namespace engine
