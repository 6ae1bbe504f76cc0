// Rectangle arithmetic of the interface: anchoring a rectangle in its parent's rectangle, the canvas
// scale factor, and screen points to local points.
//
// Conventions of engine/ui, stated once for every header in this folder:
//   * Interface units: a canvas is laid out in reference units (the canvas scaler maps them to pixels).
//   * A rectangle is (x, y, width, height) with (x, y) its minimum corner; +x right, +y up, in the
//     local space of the node that owns it, whose origin is that node's pivot.
//   * Screen points are pixels from the bottom-left corner of the window (the engine's convention); the
//     automation dump converts to the top-left origin.
//   * Anchors and pivots are fractions (0..1) of a rectangle: (0, 0) its bottom-left, (1, 1) its top-right.
//
//        parent rect
//   +--------------------------------+ <- anchorMax line (fraction of the parent)
//   |        +---------+             |
//   |        |  child  |  size = (anchorMax - anchorMin) * parentSize + sizeDelta
//   |        |    o <- pivot, placed at lerp(anchorMin, anchorMax, pivot) + anchoredPosition
//   |        +---------+             |
//   +--------------------------------+ <- anchorMin line
#pragma once

#include "engine/math/Mat4.h"
#include "engine/math/Vec2.h"

namespace engine {

struct Rect {
    float x = 0;  // minimum corner
    float y = 0;
    float width = 0;
    float height = 0;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
    static constexpr Rect FromMinMax(Vec2 mn, Vec2 mx) { return {mn.x, mn.y, mx.x - mn.x, mx.y - mn.y}; }

    constexpr Vec2 Min() const { return {x, y}; }
    constexpr Vec2 Max() const { return {x + width, y + height}; }
    constexpr Vec2 Size() const { return {width, height}; }
    constexpr Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Inclusive of the edges.
    constexpr bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
    constexpr bool Overlaps(const Rect& o) const {
        return o.x <= x + width && o.x + o.width >= x && o.y <= y + height && o.y + o.height >= y;
    }
    // The overlap of two rectangles; zero size (at the nearer corner) when they do not meet.
    Rect Intersect(const Rect& o) const;
    constexpr bool operator==(const Rect&) const = default;
};

// The five values that place a rectangle in its parent's rectangle.
struct RectAnchoring {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};  // pivot from the anchors' reference point, interface units
    Vec2 sizeDelta{100, 100};     // size beyond the anchors' span, interface units

    constexpr bool operator==(const RectAnchoring&) const = default;
};

struct ResolvedRect {
    Vec2 pivotInParent;  // the node's local position (x, y) in the parent's local space
    Rect rect;           // the node's own rectangle, in its own local space (pivot at the origin)
};

// Places `a` in `parentRect` (the parent's rectangle in the parent's local space).
ResolvedRect ResolveAnchoring(const RectAnchoring& a, const Rect& parentRect);

// The sizeDelta that gives the rectangle `size` with its current anchors in a parent of `parentSize`.
Vec2 SizeDeltaForSize(const RectAnchoring& a, Vec2 size, Vec2 parentSize);

// Anchors and offsets that make the rectangle cover `childRect`, given in the parent's local space,
// with the anchors pinned at the parent's top-left corner (what layout groups do to the cells they drive).
void PlaceAtTopLeft(RectAnchoring& a, const Rect& childRect, const Rect& parentRect);

// How the canvas scaler maps the reference resolution onto the screen.
enum class ScreenMatchMode {
    MatchWidthOrHeight,  // blend of width and height ratios (logarithmic), weighted by `match` (0 width, 1 height)
    Expand,              // the whole reference area stays visible (the smaller ratio)
    Shrink,              // the reference area fills the screen (the larger ratio)
};

// Pixels per interface unit for a screen of `screenPx` and a reference resolution `reference`
// (both positive; 1 when either is degenerate).
float CanvasScaleFactor(Vec2 screenPx, Vec2 reference, ScreenMatchMode mode, float match);

// The point where the screen ray through `screenPoint` (looking along +z) meets the plane z = 0 of a
// node whose world-to-local matrix is `worldToLocal`, in that node's local x, y. Overlay canvases are
// laid out in screen pixels as world units. False when the node's plane is edge-on to the screen.
bool ScreenPointToLocalPoint(const Mat4& worldToLocal, Vec2 screenPoint, Vec2& localPoint);

}  // namespace engine
