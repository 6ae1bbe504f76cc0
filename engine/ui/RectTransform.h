// The interface rectangle of a node: anchors, pivot, anchored position and size delta (RectMath.h
// has the arithmetic). The rectangle drives the node's local position (x, y); z, rotation and scale
// stay the node's own. A change takes effect at once, and rectangles whose size depends on it
// (children anchored to its edges) follow at once too, so code may set a value and read world
// positions in the next statement.
#pragma once

#include <cstdint>

#include "engine/math/Vec3.h"
#include "engine/scene/Component.h"
#include "engine/ui/RectMath.h"

namespace engine {

class Graphic;
class RectMask;
class LayoutController;
class UIBehaviour;

class RectTransform : public Component {
public:
    static constexpr const char* kTypeName = "RectTransform";
    std::string_view TypeName() const override { return kTypeName; }

    // The node's rectangle component; added when missing. Null for a null node.
    static RectTransform* Of(Node* node);
    // The rectangle component of the node, or null (never adds).
    static RectTransform* Find(const Node* node);

    const RectAnchoring& Anchoring() const { return m_anchoring; }
    Vec2 AnchorMin() const { return m_anchoring.anchorMin; }
    Vec2 AnchorMax() const { return m_anchoring.anchorMax; }
    Vec2 Pivot() const { return m_anchoring.pivot; }
    Vec2 AnchoredPosition() const { return m_anchoring.anchoredPosition; }
    Vec2 SizeDelta() const { return m_anchoring.sizeDelta; }
    void SetAnchoring(const RectAnchoring& a);
    void SetAnchorMin(Vec2 v);
    void SetAnchorMax(Vec2 v);
    void SetPivot(Vec2 v);
    void SetAnchoredPosition(Vec2 v);
    void SetSizeDelta(Vec2 v);
    // Sets sizeDelta so that the rectangle is `size` along axis 0 (x) or 1 (y) with its current anchors.
    void SetSizeWithCurrentAnchors(int axis, float size);

    // The rectangle in the node's own local space (pivot at the origin), interface units.
    const Rect& GetRect() const { return m_rect; }
    Vec2 Size() const { return m_rect.Size(); }
    // Corners in world space: bottom-left, top-left, top-right, bottom-right. On an overlay canvas
    // world units are screen pixels.
    void GetWorldCorners(Vec3 out[4]) const;
    // The screen-aligned bounds of the world corners, pixels from the bottom-left.
    Rect ScreenRect() const;
    // Whether the screen point lies in the rectangle (through the node's full transform).
    bool ContainsScreenPoint(Vec2 screenPoint) const;
    // The screen point in this rectangle's local space; false when the plane is edge-on.
    bool ScreenPointToLocal(Vec2 screenPoint, Vec2& local) const;

    // Re-places the rectangle in its parent's rectangle now (done automatically on every change and
    // by the canvas pass when a node was moved to another parent).
    void Refresh();
    // Whether the parent or the parent's rectangle has changed since the last placement.
    bool IsStale() const;
    // Changes whenever the rectangle's size or pivot changes; children compare it.
    std::uint32_t RectVersion() const { return m_rectVersion; }

    // Sibling interface components on the same node, kept by those components.
    Graphic* GetGraphic() const { return m_graphic; }
    RectMask* GetMask() const { return m_mask; }
    void SetGraphic(Graphic* g) { m_graphic = g; }
    void SetMask(RectMask* m) { m_mask = m; }

    // The rectangle of the canvas root is set by its canvas, not by a parent.
    void SetDrivenByCanvas(bool driven) { m_drivenByCanvas = driven; }
    bool DrivenByCanvas() const { return m_drivenByCanvas; }
    // The canvas root's rectangle, for the canvas.
    void SetRootRect(Vec2 size);

    void Awake() override;
    void OnDestroy() override;
    void Configure(const nlohmann::json& properties, AssetContext& context) override;

private:
    void Place(const Rect& parentRect);
    const RectTransform* ParentRectTransform() const;

    RectAnchoring m_anchoring;
    Rect m_rect{-50, -50, 100, 100};
    std::uint32_t m_rectVersion = 1;
    const Node* m_placedUnder = nullptr;
    std::uint32_t m_parentVersionSeen = 0;
    bool m_drivenByCanvas = false;
    Graphic* m_graphic = nullptr;
    RectMask* m_mask = nullptr;
};

}  // namespace engine
