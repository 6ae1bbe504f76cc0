/*
 * Turns anchors, pivots and offsets into rectangles and back, and computes the canvas scale and
 * screen-to-plane hits. The functions keep no state. ResolveAnchoring is the forward direction;
 * SizeDeltaForSize and PlaceAtTopLeft solve it for the anchoring values.
 */
#include "engine/ui/RectMath.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Vec3.h"

namespace engine {

Rect Rect::Intersect(const Rect& o) const {
    float x0 = std::max(x, o.x);
    float y0 = std::max(y, o.y);
    float x1 = std::min(x + width, o.x + o.width);
    float y1 = std::min(y + height, o.y + o.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// For a parent from -100 to 100 on one axis, anchors 0 and 1, sizeDelta -20 and pivot 0.5, the
// span is 200 and the size 180. The pivot lands at 0 plus anchoredPosition, and the rectangle
// starts at -90.
ResolvedRect ResolveAnchoring(const RectAnchoring& a, const Rect& parentRect) {
    Vec2 parentSize = parentRect.Size();
    Vec2 anchorMinPos = parentRect.Min() + Scale(a.anchorMin, parentSize);
    Vec2 anchorMaxPos = parentRect.Min() + Scale(a.anchorMax, parentSize);
    Vec2 span = anchorMaxPos - anchorMinPos;
    Vec2 size = span + a.sizeDelta;
    ResolvedRect r;
    r.pivotInParent = anchorMinPos + Scale(span, a.pivot) + a.anchoredPosition;
    r.rect = {-a.pivot.x * size.x, -a.pivot.y * size.y, size.x, size.y};
    return r;
}

Vec2 SizeDeltaForSize(const RectAnchoring& a, Vec2 size, Vec2 parentSize) {
    return size - Scale(a.anchorMax - a.anchorMin, parentSize);
}

void PlaceAtTopLeft(RectAnchoring& a, const Rect& childRect, const Rect& parentRect) {
    a.anchorMin = {0, 1};
    a.anchorMax = {0, 1};
    // Equal anchors span nothing, so sizeDelta is the whole size. The pivot is left as it was and
    // the position is worked out around it.
    a.sizeDelta = childRect.Size();
    Vec2 topLeft{parentRect.x, parentRect.y + parentRect.height};
    Vec2 pivotPos{childRect.x + a.pivot.x * childRect.width, childRect.y + a.pivot.y * childRect.height};
    a.anchoredPosition = pivotPos - topLeft;
}

float CanvasScaleFactor(Vec2 screenPx, Vec2 reference, ScreenMatchMode mode, float match) {
    if (screenPx.x <= 0 || screenPx.y <= 0 || reference.x <= 0 || reference.y <= 0) return 1.0f;
    float rw = screenPx.x / reference.x;
    float rh = screenPx.y / reference.y;
    switch (mode) {
        case ScreenMatchMode::Expand: return std::min(rw, rh);
        case ScreenMatchMode::Shrink: return std::max(rw, rh);
        case ScreenMatchMode::MatchWidthOrHeight: break;
    }
    float m = Clamp01(match);
    // Averaging logarithms makes doubling and halving cancel: ratios 2 and 0.5 with match 0.5 give
    // 1, where a plain average would give 1.25.
    float logScale = std::log2(rw) * (1.0f - m) + std::log2(rh) * m;
    return std::exp2(logScale);
}

bool ScreenPointToLocalPoint(const Mat4& worldToLocal, Vec2 screenPoint, Vec2& localPoint) {
    Vec3 origin = worldToLocal.MultiplyPoint3x4({screenPoint.x, screenPoint.y, 0});
    Vec3 dir = worldToLocal.MultiplyVector({0, 0, 1});
    if (std::fabs(dir.z) < 1e-5f) {
        // The ray runs along the plane, so dividing by dir.z is not possible. A point already in
        // the plane is still accepted as it stands.
        if (std::fabs(origin.z) > 1e-4f) return false;
        localPoint = {origin.x, origin.y};
        return true;
    }
    float t = -origin.z / dir.z;
    localPoint = {origin.x + dir.x * t, origin.y + dir.y * t};
    return true;
}

}  // namespace engine
