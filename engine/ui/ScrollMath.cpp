/*
 * Holds the arithmetic for scroll limits, elastic pull, smoothing, inertia and scrollbar handles.
 * The functions keep no state; SmoothDamp alone updates a caller's value, the velocity, which must
 * be kept from one step to the next. NormalizedPosition and ContentMinForNormalized convert
 * between content position and scroll value, while the scrollbar functions convert between that
 * kind of value and a handle.
 */
#include "engine/ui/ScrollMath.h"

#include <algorithm>
#include <cmath>

namespace engine {

Vec2 ScrollOffsetToBounds(const Rect& view, const Rect& content, Vec2 contentPivot, bool horizontal,
                          bool vertical) {
    Vec2 offset{0, 0};
    auto axis = [&](float viewMin, float viewSize, float contentMin, float contentSize, float pivot) {
        // Content smaller than the viewport scrolls as if it were the viewport's size, grown about its pivot.
        if (contentSize < viewSize) {
            float excess = viewSize - contentSize;
            // For a view from 0 to 100 and content from 0 to 40 with pivot 1, the content is
            // treated as -60 to 40. The offset is then 60, which rests it against the maximum
            // edge.
            contentMin -= excess * pivot;
            contentSize = viewSize;
        }
        float viewMax = viewMin + viewSize;
        float contentMax = contentMin + contentSize;
        if (contentMin > viewMin) return viewMin - contentMin;
        if (contentMax < viewMax) return viewMax - contentMax;
        return 0.0f;
    };
    if (horizontal) offset.x = axis(view.x, view.width, content.x, content.width, contentPivot.x);
    if (vertical) offset.y = axis(view.y, view.height, content.y, content.height, contentPivot.y);
    return offset;
}

float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0) return 0;
    // In a view of 100, a pull of 100 shows about 35 and a pull of 1000 about 85.
    float pulled = (1.0f - 1.0f / (std::fabs(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize;
    return overStretching < 0 ? -pulled : pulled;
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float result = target + (change + temp) * decay;
    // Never overshoot the target.
    if ((target - current > 0) == (result > target)) {
        result = target;
        velocity = dt > 0 ? (result - target) / dt : 0;
    }
    return result;
}

float DecayVelocity(float velocity, float decelerationRate, float dt) {
    // Raising the rate to `dt` makes the decay independent of the frame rate: 100 at rate 0.25 is
    // 50 after half a second and 25 after a full one.
    float v = velocity * std::pow(Clamp01(decelerationRate), dt);
    return std::fabs(v) < 1.0f ? 0.0f : v;
}

float NormalizedPosition(float viewMin, float viewSize, float contentMin, float contentSize) {
    float range = contentSize - viewSize;
    if (range <= 0) return 0;
    // Not clamped, so content pulled past an edge gives a value below 0 or above 1.
    return (viewMin - contentMin) / range;
}

float ContentMinForNormalized(float value, float viewMin, float viewSize, float contentSize) {
    float range = std::max(0.0f, contentSize - viewSize);
    return viewMin - value * range;
}

void ScrollbarHandleAnchors(ScrollbarDirection d, float value, float size, float& anchorMin, float& anchorMax) {
    size = Clamp01(size);
    float movement = Clamp01(value) * (1.0f - size);
    if (ScrollbarReversed(d)) {
        anchorMin = 1.0f - movement - size;
        anchorMax = 1.0f - movement;
    } else {
        anchorMin = movement;
        anchorMax = movement + size;
    }
}

float ScrollbarValueFromPointer(ScrollbarDirection d, const Rect& area, float size, Vec2 pointer, Vec2 grabOffset,
                                float current) {
    int axis = ScrollbarAxis(d);
    float areaMin = axis == 0 ? area.x : area.y;
    float areaSize = axis == 0 ? area.width : area.height;
    float p = axis == 0 ? pointer.x - grabOffset.x : pointer.y - grabOffset.y;
    float handleSize = areaSize * Clamp01(size);
    float remaining = areaSize - handleSize;
    if (remaining <= 0) return current;
    // For an area from 0 to 100, size 0.2, pointer 35 and grab offset 5, the handle's centre is 30
    // and its near edge 20. Of the 80 left to travel that is 0.25, or 0.75 reversed.
    float corner = p - areaMin - handleSize * 0.5f;
    float v = Clamp01(corner / remaining);
    return ScrollbarReversed(d) ? 1.0f - v : v;
}

float SnapScrollbarValue(float value, int steps) {
    value = Clamp01(value);
    // Five steps lie 0.25 apart, so 0.6 becomes 0.5. The test also keeps one step from dividing by
    // zero.
    if (steps > 1) value = std::round(value * static_cast<float>(steps - 1)) / static_cast<float>(steps - 1);
    return value;
}

}  // namespace engine
