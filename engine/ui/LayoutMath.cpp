/*
 * Computes linear layouts and fitted sizes from plain numbers, without touching nodes or keeping
 * state between calls. Each child's sizes are first normalised per axis by ChildAxis, and both the
 * group's totals and the final placement build on that same view, so they agree with each other.
 * Placement treats the axis along which children follow one another differently from the cross
 * axis, where each child is sized by itself. Offsets run from the top left and are turned into
 * rectangles with y pointing up at the very end.
 */
#include "engine/ui/LayoutMath.h"

#include <algorithm>

namespace engine {

namespace {

struct AxisSizes {
    float min, preferred, flexible;
};

// A child's sizes on one axis as the group sees them: a size the group does not control counts as
// fixed; forced expansion gives every child a flexible share of at least 1.
AxisSizes ChildAxis(const LinearLayoutSettings& s, const LayoutItem& item, int axis) {
    bool control = axis == 0 ? s.controlWidth : s.controlHeight;
    bool expand = axis == 0 ? s.forceExpandWidth : s.forceExpandHeight;
    const LayoutSizes& ls = axis == 0 ? item.width : item.height;
    AxisSizes a{};
    if (control) {
        a.min = ls.min;
        // Raising preferred to at least the minimum keeps later interpolation between the two from
        // running backwards.
        a.preferred = std::max(ls.min, ls.preferred);
        a.flexible = ls.flexible;
    } else {
        float size = axis == 0 ? item.currentSize.x : item.currentSize.y;
        a.min = a.preferred = size;
        a.flexible = 0;
    }
    // Applies to uncontrolled children too: their slot may grow although their size stays fixed.
    if (expand) a.flexible = std::max(a.flexible, 1.0f);
    return a;
}

float PaddingOn(const Padding& p, int axis) { return axis == 0 ? p.left + p.right : p.top + p.bottom; }

// Sums the children along the main axis and takes the largest across it. With padding 5 + 5,
// spacing 10 and children preferring 40 and 60, the main axis prefers 120 and the cross axis 70.
// Without children only the padding remains.
LayoutSizes AxisTotals(const LinearLayoutSettings& s, std::span<const LayoutItem> items, int axis) {
    bool mainAxis = (axis == 1) == s.vertical;
    float pad = PaddingOn(s.padding, axis);
    LayoutSizes t{pad, pad, 0};
    if (mainAxis) {
        for (const LayoutItem& item : items) {
            AxisSizes a = ChildAxis(s, item, axis);
            t.min += a.min;
            t.preferred += a.preferred;
            t.flexible += a.flexible;
        }
        // The check also keeps size() - 1 from wrapping around for an empty list.
        if (items.size() > 1) {
            float gaps = s.spacing * static_cast<float>(items.size() - 1);
            t.min += gaps;
            t.preferred += gaps;
        }
    } else {
        float mn = 0, pref = 0, flex = 0;
        for (const LayoutItem& item : items) {
            AxisSizes a = ChildAxis(s, item, axis);
            mn = std::max(mn, a.min);
            pref = std::max(pref, a.preferred);
            flex = std::max(flex, a.flexible);
        }
        t.min += mn;
        t.preferred += pref;
        t.flexible = flex;
    }
    return t;
}

}  // namespace

// Reads the enum as rows of three: MiddleRight is 5, giving column 2 and row 1, so (1, 0.5). The y
// fraction counts downwards from the top.
Vec2 AlignmentFraction(TextAnchor a) {
    int i = static_cast<int>(a);
    return {static_cast<float>(i % 3) * 0.5f, static_cast<float>(i / 3) * 0.5f};
}

void LinearLayoutSizes(const LinearLayoutSettings& s, std::span<const LayoutItem> items, LayoutSizes& width,
                       LayoutSizes& height) {
    width = AxisTotals(s, items, 0);
    height = AxisTotals(s, items, 1);
}

void ComputeLinearLayout(const LinearLayoutSettings& s, const Rect& groupRect, std::span<const LayoutItem> items,
                         std::vector<Rect>& out) {
    const std::size_t n = items.size();
    // out[i] belongs to items[i] whatever the visiting order; earlier contents are discarded.
    out.assign(n, Rect{});
    Vec2 align = AlignmentFraction(s.childAlignment);
    // Offsets along each axis measured from the group's left edge (x) and top edge (y, downwards).
    std::vector<float> pos[2] = {std::vector<float>(n), std::vector<float>(n)};
    std::vector<float> size[2] = {std::vector<float>(n), std::vector<float>(n)};
    Vec2 groupSize = groupRect.Size();
    for (int axis = 0; axis < 2; ++axis) {
        float total = axis == 0 ? groupSize.x : groupSize.y;
        float padStart = axis == 0 ? s.padding.left : s.padding.top;
        float available = total - PaddingOn(s.padding, axis);
        float alignOnAxis = axis == 0 ? align.x : align.y;
        bool control = axis == 0 ? s.controlWidth : s.controlHeight;
        bool mainAxis = (axis == 1) == s.vertical;
        if (!mainAxis) {
            for (std::size_t i = 0; i < n; ++i) {
                AxisSizes a = ChildAxis(s, items[i], axis);
                // A child without a flexible share stops at its preferred size, one with a share
                // fills the available space, and neither goes below its minimum. With 180
                // available, a child of minimum 50 and preferred 100 gets 100, or 180 if flexible.
                float required = control ? Clamp(available, a.min, a.flexible > 0 ? total : a.preferred)
                                         : a.preferred;
                size[axis][i] = required;
                // The remainder turns negative when the child is larger than the space, so a
                // centred child then overhangs both sides equally.
                pos[axis][i] = padStart + (available - required) * alignOnAxis;
            }
            continue;
        }
        LayoutSizes t = AxisTotals(s, items, axis);
        float cursor = padStart;
        float flexibleMultiplier = 0;
        float surplus = total - t.preferred;
        if (surplus > 0) {
            // With nothing flexible, the children keep their preferred sizes and alignment shifts
            // them as one block. Otherwise the surplus is shared by weight: 60 over shares of 1
            // and 2 adds 20 and 40.
            if (t.flexible == 0) {
                cursor = padStart + (available - (t.preferred - PaddingOn(s.padding, axis))) * alignOnAxis;
            } else {
                flexibleMultiplier = surplus / t.flexible;
            }
        }
        float minToPreferred = 0;
        // Shrinks all children by the same fraction when space is short: minimum 100, preferred
        // 200 and total 150 give 0.5, so a child of 40 to 100 gets 70. Below the total minimum the
        // fraction stays 0 and the children run past the far edge. Equal totals would divide by
        // zero, hence the check.
        if (t.min != t.preferred) minToPreferred = Clamp01((total - t.min) / (t.preferred - t.min));
        for (std::size_t k = 0; k < n; ++k) {
            std::size_t i = s.reverse ? n - 1 - k : k;
            AxisSizes a = ChildAxis(s, items[i], axis);
            float childSize = LerpUnclamped(a.min, a.preferred, minToPreferred) + a.flexible * flexibleMultiplier;
            if (control) {
                size[axis][i] = childSize;
                pos[axis][i] = cursor;
            } else {
                // The child keeps its size and is aligned within its slot: 50 centred in a slot of
                // 80 starts 15 in. The cursor still advances by the whole slot.
                float actual = axis == 0 ? items[i].currentSize.x : items[i].currentSize.y;
                size[axis][i] = actual;
                pos[axis][i] = cursor + (childSize - actual) * alignOnAxis;
            }
            cursor += childSize + s.spacing;
        }
    }
    float top = groupRect.y + groupRect.height;
    for (std::size_t i = 0; i < n; ++i) {
        // Converts the downward offset to the rectangle's lower edge: with the top at 200, offset
        // 10 and height 30 give y = 160.
        out[i] = {groupRect.x + pos[0][i], top - pos[1][i] - size[1][i], size[0][i], size[1][i]};
    }
}

// A preferred size below the minimum yields the minimum, so 50 with a minimum of 80 fits to 80.
// Unconstrained returns the current size.
Vec2 FitSize(FitMode horizontal, FitMode vertical, const LayoutSizes& width, const LayoutSizes& height,
             Vec2 current) {
    auto fit = [](FitMode m, const LayoutSizes& ls, float cur) {
        switch (m) {
            case FitMode::MinSize: return ls.min;
            case FitMode::PreferredSize: return std::max(ls.min, ls.preferred);
            case FitMode::Unconstrained: break;
        }
        return cur;
    };
    return {fit(horizontal, width, current.x), fit(vertical, height, current.y)};
}

}  // namespace engine
