// Layout groups and content-size fitting as pure functions over sizes (no nodes): the layout
// components in Layout.h gather the sizes from their children and apply the results.
// Rectangles are in the group's local space (see RectMath.h for the conventions).
#pragma once

#include <span>
#include <vector>

#include "engine/math/Vec2.h"
#include "engine/ui/RectMath.h"

namespace engine {

// Where children sit when they do not fill the group: rows top, middle, lower; columns left, centre, right.
enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

// The fraction of the free space that goes before the children: x from the left, y from the top.
Vec2 AlignmentFraction(TextAnchor a);

struct Padding {
    float left = 0;
    float right = 0;
    float top = 0;
    float bottom = 0;
};

// One axis of a layout element: the least size it accepts, the size it wants, and how much of any
// space left over it takes relative to its siblings (0: none).
struct LayoutSizes {
    float min = 0;
    float preferred = 0;
    float flexible = 0;
};

struct LayoutItem {
    LayoutSizes width;
    LayoutSizes height;
    Vec2 currentSize;  // the size the child has now (kept on an axis the group does not control)
};

struct LinearLayoutSettings {
    bool vertical = true;  // children top to bottom; false: left to right
    Padding padding;
    float spacing = 0;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    bool controlWidth = true;  // the group sets the children's widths
    bool controlHeight = true;
    bool forceExpandWidth = false;  // each child takes at least a flexible share of 1
    bool forceExpandHeight = false;
    bool reverse = false;  // last child first
};

// The group's own sizes from its children (what a content-size fitter reads).
void LinearLayoutSizes(const LinearLayoutSettings& s, std::span<const LayoutItem> items, LayoutSizes& width,
                       LayoutSizes& height);

// The children's rectangles inside `groupRect` (the group's own rectangle), one per item, in order.
void ComputeLinearLayout(const LinearLayoutSettings& s, const Rect& groupRect, std::span<const LayoutItem> items,
                         std::vector<Rect>& out);

enum class FitMode { Unconstrained, MinSize, PreferredSize };

// The size a content-size fitter gives a rectangle whose own size is `current`.
Vec2 FitSize(FitMode horizontal, FitMode vertical, const LayoutSizes& width, const LayoutSizes& height, Vec2 current);

}  // namespace engine
