// The arithmetic of scroll views and scrollbars, free of nodes: ScrollRect and Scrollbar (Widgets.h)
// feed it rectangles in one common space (the viewport's local space) and apply what it returns.
#pragma once

#include "engine/math/Vec2.h"
#include "engine/ui/RectMath.h"

namespace engine {

enum class MovementType {
    Unrestricted,  // the content may leave the viewport
    Elastic,       // it may be pulled past an edge and springs back
    Clamped,       // it never leaves the edges
};

// How far the content must move (per axis) so that it covers the viewport, or sits at the
// viewport's edge when it is the smaller one. Both rectangles in the same space; `contentPivot`
// decides where content smaller than the viewport rests. Axes not scrolled give 0.
Vec2 ScrollOffsetToBounds(const Rect& view, const Rect& content, Vec2 contentPivot, bool horizontal, bool vertical);

// The shown distance for a pull of `overStretching` units past an edge of a viewport `viewSize` long:
// the further the pull the less the content follows, never more than one viewport.
float RubberDelta(float overStretching, float viewSize);

// A critically damped spring from `current` toward `target` (the usual game-engine smoothing):
// `velocity` is updated; `smoothTime` is roughly the time to reach the target, in seconds.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt);

// Inertia: the velocity after `dt` seconds with `decelerationRate` (the fraction left after one
// second; 0 stops at once). Below 1 unit/s it becomes 0.
float DecayVelocity(float velocity, float decelerationRate, float dt);

// The content's normalised position on one axis: 0 when its minimum edge meets the viewport's
// minimum edge (left or bottom), 1 when its maximum edge meets the viewport's maximum edge.
// 0 when the content is not larger than the viewport (nothing to scroll).
float NormalizedPosition(float viewMin, float viewSize, float contentMin, float contentSize);
// The content minimum edge that gives normalised position `value` (the inverse of the above).
float ContentMinForNormalized(float value, float viewMin, float viewSize, float contentSize);

enum class ScrollbarDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

inline int ScrollbarAxis(ScrollbarDirection d) {
    return d == ScrollbarDirection::LeftToRight || d == ScrollbarDirection::RightToLeft ? 0 : 1;
}
inline bool ScrollbarReversed(ScrollbarDirection d) {
    return d == ScrollbarDirection::RightToLeft || d == ScrollbarDirection::TopToBottom;
}

// The handle's anchors along the scrollbar's axis for `value` and `size` (both 0..1), as fractions
// of the sliding area.
void ScrollbarHandleAnchors(ScrollbarDirection d, float value, float size, float& anchorMin, float& anchorMax);

// The scrollbar value when the handle is dragged so that the pointer, at `pointer` in the sliding
// area's local space, keeps the grab point `grabOffset` (pointer minus handle centre at the press).
// `area` is the sliding area's rectangle. The value keeps `current` when the handle fills the area.
float ScrollbarValueFromPointer(ScrollbarDirection d, const Rect& area, float size, Vec2 pointer, Vec2 grabOffset,
                                float current);

// A value snapped to `steps` evenly spaced values (0 or 1 step: continuous), clamped to 0..1.
float SnapScrollbarValue(float value, int steps);

}  // namespace engine
