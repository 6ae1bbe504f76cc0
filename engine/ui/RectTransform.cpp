/*
 * Keeps a node's resolved rectangle and local position in step with its anchoring. The setters
 * store a value and call Refresh, which reads the parent's rectangle and hands it to Place; Place
 * moves the node and, if the rectangle changed, refreshes the children, so changes run down the
 * tree. A version counter lets a child tell that its parent's rectangle changed after it was last
 * placed. A canvas root takes another path, through SetRootRect, and ignores its parent.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>

#include "engine/scene/Node.h"
#include "engine/ui/UiJson.h"

namespace engine {

RectTransform* RectTransform::Of(Node* node) {
    if (!node) return nullptr;
    if (auto* rt = node->GetComponent<RectTransform>()) return rt;
    return node->AddComponent<RectTransform>();
}

RectTransform* RectTransform::Find(const Node* node) {
    // The cast lets callers holding a const node reach the component; the pointer returned allows
    // changes.
    return node ? const_cast<Node*>(node)->GetComponent<RectTransform>() : nullptr;
}

void RectTransform::Awake() { Refresh(); }

void RectTransform::OnDestroy() {
    // These pointers are only dropped here, not deleted.
    m_graphic = nullptr;
    m_mask = nullptr;
}

void RectTransform::SetAnchoring(const RectAnchoring& a) {
    m_anchoring = a;
    Refresh();
}
void RectTransform::SetAnchorMin(Vec2 v) {
    m_anchoring.anchorMin = v;
    Refresh();
}
void RectTransform::SetAnchorMax(Vec2 v) {
    m_anchoring.anchorMax = v;
    Refresh();
}
void RectTransform::SetPivot(Vec2 v) {
    m_anchoring.pivot = v;
    Refresh();
}
void RectTransform::SetAnchoredPosition(Vec2 v) {
    m_anchoring.anchoredPosition = v;
    Refresh();
}
void RectTransform::SetSizeDelta(Vec2 v) {
    m_anchoring.sizeDelta = v;
    Refresh();
}

// Any axis other than 0 counts as y. Without a parent rectangle the parent size is zero, so
// sizeDelta becomes the requested size.
void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    const RectTransform* parent = ParentRectTransform();
    Vec2 parentSize = parent ? parent->GetRect().Size() : Vec2{};
    Vec2 want = m_rect.Size();
    if (axis == 0) want.x = size; else want.y = size;
    Vec2 delta = SizeDeltaForSize(m_anchoring, want, parentSize);
    // Only the requested axis is written, so the other keeps its sizeDelta.
    if (axis == 0) m_anchoring.sizeDelta.x = delta.x; else m_anchoring.sizeDelta.y = delta.y;
    Refresh();
}

void RectTransform::SetRootRect(Vec2 size) {
    m_anchoring.anchorMin = m_anchoring.anchorMax = {0.5f, 0.5f};
    m_anchoring.anchoredPosition = {0, 0};
    // sizeDelta doubles as the stored root size: Refresh passes it back in, so a new pivot on a
    // canvas root is applied with the size unchanged.
    m_anchoring.sizeDelta = size;
    Rect r{-m_anchoring.pivot.x * size.x, -m_anchoring.pivot.y * size.y, size.x, size.y};
    if (!(r == m_rect)) {
        m_rect = r;
        ++m_rectVersion;
        Node* node = GetNode();
        for (std::size_t i = 0; node && i < node->ChildCount(); ++i) {
            // The rectangle and version are already updated here, since each child reads both
            // while it refreshes.
            if (auto* child = Find(node->Child(i))) child->Refresh();
        }
    }
}

const RectTransform* RectTransform::ParentRectTransform() const {
    const Node* node = GetNode();
    return node ? Find(node->Parent()) : nullptr;
}

bool RectTransform::IsStale() const {
    if (m_drivenByCanvas) return false;
    const Node* node = GetNode();
    const Node* parent = node ? node->Parent() : nullptr;
    // Compared by address only, so a node moved to another parent is stale even if both parents
    // have equal rectangles.
    if (parent != m_placedUnder) return true;
    const RectTransform* prt = Find(parent);
    return prt && prt->RectVersion() != m_parentVersionSeen;
}

void RectTransform::Refresh() {
    if (m_drivenByCanvas) {
        SetRootRect(m_anchoring.sizeDelta);
        return;
    }
    Node* node = GetNode();
    if (!node) return;
    const Node* parent = node->Parent();
    const RectTransform* prt = Find(parent);
    m_placedUnder = parent;
    // Versions start at 1, so 0 marks a parent without a rectangle; if it gains one later, IsStale
    // reports the difference.
    m_parentVersionSeen = prt ? prt->RectVersion() : 0;
    Place(prt ? prt->GetRect() : Rect{});
}

void RectTransform::Place(const Rect& parentRect) {
    Node* node = GetNode();
    ResolvedRect r = ResolveAnchoring(m_anchoring, parentRect);
    Vec3 lp = node->LocalPosition();
    // Writes the position only when x or y differ, and passes the node's own z through.
    if (lp.x != r.pivotInParent.x || lp.y != r.pivotInParent.y) {
        node->SetLocalPosition({r.pivotInParent.x, r.pivotInParent.y, lp.z});
    }
    // The position is set before this return because a pure move leaves the rectangle equal.
    // Children are placed relative to this node's pivot, so they need no new placement then.
    if (r.rect == m_rect) return;
    m_rect = r.rect;
    ++m_rectVersion;
    for (std::size_t i = 0; i < node->ChildCount(); ++i) {
        if (auto* child = Find(node->Child(i))) child->Refresh();
    }
}

void RectTransform::GetWorldCorners(Vec3 out[4]) const {
    const Node* node = GetNode();
    const Rect& r = m_rect;
    Vec3 local[4] = {{r.x, r.y, 0}, {r.x, r.y + r.height, 0}, {r.x + r.width, r.y + r.height, 0}, {r.x + r.width, r.y, 0}};
    if (!node) {
        for (int i = 0; i < 4; ++i) out[i] = local[i];
        return;
    }
    Mat4 m = node->LocalToWorld();
    for (int i = 0; i < 4; ++i) out[i] = m.MultiplyPoint3x4(local[i]);
}

Rect RectTransform::ScreenRect() const {
    Vec3 c[4];
    GetWorldCorners(c);
    // Starts from the first corner and grows over the other three, because under rotation any
    // corner can be the extreme one.
    Vec2 mn{c[0].x, c[0].y}, mx = mn;
    for (int i = 1; i < 4; ++i) {
        mn.x = std::min(mn.x, c[i].x);
        mn.y = std::min(mn.y, c[i].y);
        mx.x = std::max(mx.x, c[i].x);
        mx.y = std::max(mx.y, c[i].y);
    }
    return Rect::FromMinMax(mn, mx);
}

bool RectTransform::ScreenPointToLocal(Vec2 screenPoint, Vec2& local) const {
    const Node* node = GetNode();
    if (!node) return false;
    return ScreenPointToLocalPoint(node->WorldToLocal(), screenPoint, local);
}

bool RectTransform::ContainsScreenPoint(Vec2 screenPoint) const {
    Vec2 local;
    // `local` is read only after the conversion has succeeded.
    return ScreenPointToLocal(screenPoint, local) && m_rect.Contains(local);
}

void RectTransform::Configure(const nlohmann::json& p, AssetContext&) {
    // Reads into a copy and applies it once, so the children are not placed again for each
    // property.
    RectAnchoring a = m_anchoring;
    ReadVec2(p, "anchorMin", a.anchorMin);
    ReadVec2(p, "anchorMax", a.anchorMax);
    ReadVec2(p, "pivot", a.pivot);
    ReadVec2(p, "anchoredPosition", a.anchoredPosition);
    ReadVec2(p, "sizeDelta", a.sizeDelta);
    SetAnchoring(a);
}

}  // namespace engine
