/*
 * Measures the interface tree from the leaves up and writes the resulting sizes and positions into
 * the nodes' RectTransforms. RebuildNode drives the work: at an active node it finishes the
 * children, then fits the node's own rectangle, then lets its group place the children. Groups and
 * fitters detect changes by comparing a hash of their inputs with the one stored after their last
 * run; storing 0 asks for a new run. The arithmetic is left to LayoutMath, which sees only plain
 * sizes and rectangles.
 */
#include "engine/ui/Layout.h"

#include <cstring>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiJson.h"

namespace engine {

namespace {
// The result depends on the order of the calls, so two differing children that swap places change
// their group's signature.
std::uint64_t Mix(std::uint64_t h, std::uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
}
// Hashes the bit pattern, so even the smallest change of value counts; 0.0 and -0.0 differ too.
std::uint64_t Bits(float f) {
    std::uint32_t u = 0;
    std::memcpy(&u, &f, sizeof u);
    return u;
}
// What a node's offered sizes depend on, cheaply: its graphic's content, its rectangle, and (through
// their own signatures) its groups.
std::uint64_t NodeSignature(Node* n) {
    std::uint64_t h = n->ActiveSelf() ? 1 : 2;
    if (const RectTransform* rt = RectTransform::Find(n)) {
        h = Mix(h, Bits(rt->SizeDelta().x));
        h = Mix(h, Bits(rt->SizeDelta().y));
        // Hashed beside the size delta so that a width that changes while the delta stays the same
        // is still noticed.
        h = Mix(h, Bits(rt->GetRect().width));
    }
    if (const Graphic* g = n->GetComponent<Graphic>()) h = Mix(h, g->ContentVersion());
    // These are the sizes cached by the group's last measurement, not fresh ones. A nested group
    // must therefore be rebuilt before its parent's signature is compared, which RebuildNode's
    // order ensures.
    if (const LayoutGroup* lg = n->GetComponent<LayoutGroup>()) {
        h = Mix(h, Bits(lg->Width().preferred));
        h = Mix(h, Bits(lg->Height().preferred));
    }
    return h;
}
}  // namespace

void LayoutElement::Configure(const nlohmann::json& p, AssetContext&) {
    ReadFloat(p, "minWidth", minWidth);
    ReadFloat(p, "minHeight", minHeight);
    ReadFloat(p, "preferredWidth", preferredWidth);
    ReadFloat(p, "preferredHeight", preferredHeight);
    ReadFloat(p, "flexibleWidth", flexibleWidth);
    ReadFloat(p, "flexibleHeight", flexibleHeight);
    ReadBool(p, "ignoreLayout", ignoreLayout);
}

// An enabled group takes precedence over a graphic on the same node; a graphic only sets the
// preferred sizes. Measuring a group calls back here for its children, so nested groups are
// measured down to the leaves.
void NodeLayoutSizes(Node* node, LayoutSizes& width, LayoutSizes& height) {
    width = height = {};
    if (LayoutGroup* lg = node->GetComponent<LayoutGroup>(); lg && lg->IsActiveAndEnabled()) {
        lg->CalculateSizes();
        width = lg->Width();
        height = lg->Height();
    } else if (const Graphic* g = node->GetComponent<Graphic>(); g && g->IsActiveAndEnabled()) {
        Vec2 pref = g->PreferredSize();
        width.preferred = pref.x;
        height.preferred = pref.y;
    }
    if (const LayoutElement* e = node->GetComponent<LayoutElement>(); e && e->IsActiveAndEnabled()) {
        // Zero is a real override; only negative values leave the measured size. A text preferring
        // 120 with preferredWidth 200 and minWidth -1 offers 200 and keeps its minimum.
        if (e->minWidth >= 0) width.min = e->minWidth;
        if (e->minHeight >= 0) height.min = e->minHeight;
        if (e->preferredWidth >= 0) width.preferred = e->preferredWidth;
        if (e->preferredHeight >= 0) height.preferred = e->preferredHeight;
        if (e->flexibleWidth >= 0) width.flexible = e->flexibleWidth;
        if (e->flexibleHeight >= 0) height.flexible = e->flexibleHeight;
    }
}

namespace {
// A disabled LayoutElement cannot exclude its node: ignoreLayout counts only while the element is
// active and enabled.
bool TakesPart(Node* child) {
    if (!child->ActiveSelf() || !RectTransform::Find(child)) return false;
    const LayoutElement* e = child->GetComponent<LayoutElement>();
    return !(e && e->IsActiveAndEnabled() && e->ignoreLayout);
}

// Fills two parallel lists: items[i] describes children[i], and Rebuild relies on that to match
// rectangles to nodes. Skipped children leave no gap, so they take up no spacing either.
void GatherItems(Node* node, std::vector<Node*>& children, std::vector<LayoutItem>& items) {
    children.clear();
    items.clear();
    for (Node* child : node->Children()) {
        if (!TakesPart(child)) continue;
        LayoutItem item;
        NodeLayoutSizes(child, item.width, item.height);
        item.currentSize = RectTransform::Find(child)->Size();
        children.push_back(child);
        items.push_back(item);
    }
}
}  // namespace

// Only measures: no child moves and the stored signature stays as it was, so a pending rebuild
// remains pending.
void LayoutGroup::CalculateSizes() {
    std::vector<Node*> children;
    std::vector<LayoutItem> items;
    GatherItems(GetNode(), children, items);
    LinearLayoutSizes(settings, items, m_width, m_height);
}

std::uint64_t LayoutGroup::Signature() const {
    std::uint64_t h = 0x51ed;
    const RectTransform* own = RectTransform::Find(GetNode());
    // A parent group may resize this one after its turn in the walk. As the own size is hashed,
    // the next RebuildChanged then lays it out again.
    if (own) {
        h = Mix(h, Bits(own->GetRect().width));
        h = Mix(h, Bits(own->GetRect().height));
    }
    // Children that take no part are hashed as well, so activating a hidden child is noticed. The
    // settings are not hashed; code that changes them directly has to call SetDirty.
    for (Node* child : GetNode()->Children()) h = Mix(h, NodeSignature(child));
    return h;
}

bool LayoutGroup::NeedsRebuild() const { return Signature() != m_signature; }

void LayoutGroup::Rebuild() {
    Node* node = GetNode();
    RectTransform* own = RectTransform::Of(node);
    std::vector<Node*> children;
    std::vector<LayoutItem> items;
    GatherItems(node, children, items);
    LinearLayoutSizes(settings, items, m_width, m_height);
    std::vector<Rect> rects;
    ComputeLinearLayout(settings, own->GetRect(), items, rects);
    for (std::size_t i = 0; i < children.size(); ++i) {
        RectTransform* rt = RectTransform::Find(children[i]);
        RectAnchoring a = rt->Anchoring();
        PlaceAtTopLeft(a, rects[i], own->GetRect());
        // Works on a copy and writes it back only if it differs, so a child already in place is
        // not touched.
        if (!(a == rt->Anchoring())) rt->SetAnchoring(a);
    }
    // Taken last because placing may resize the children, whose sizes are hashed. An earlier value
    // would make the next NeedsRebuild report a change the group caused itself.
    m_signature = Signature();
}

void LayoutGroup::Configure(const nlohmann::json& p, AssetContext&) {
    ReadFloat(p, "spacing", settings.spacing);
    auto it = p.find("padding");
    if (it != p.end()) {
        if (it->is_array() && it->size() == 4) {
            settings.padding = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(),
                                (*it)[3].get<float>()};
        } else {
            ReadFloat(p, "padding", settings.padding.left);  // logs the shape
        }
    }
    int align = static_cast<int>(settings.childAlignment);
    // The names must stay in TextAnchor's order, since the index is cast to the enum and
    // AlignmentFraction derives column and row from it.
    if (ReadEnum(p, "childAlignment",
                 {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight", "LowerLeft",
                  "LowerCenter", "LowerRight"},
                 align)) {
        settings.childAlignment = static_cast<TextAnchor>(align);
    }
    ReadBool(p, "childControlWidth", settings.controlWidth);
    ReadBool(p, "childControlHeight", settings.controlHeight);
    ReadBool(p, "childForceExpandWidth", settings.forceExpandWidth);
    ReadBool(p, "childForceExpandHeight", settings.forceExpandHeight);
    ReadBool(p, "reverseArrangement", settings.reverse);
    // New settings do not show in the signature, so the reset is what gets them applied on the
    // next pass.
    m_signature = 0;
}

// ---- ContentSizeFitter ----

std::uint64_t ContentSizeFitter::Signature() const {
    // The fitter's own node is hashed along with its children, since the size to fit may come from
    // a graphic or a group on that same node.
    std::uint64_t h = NodeSignature(GetNode());
    for (Node* child : GetNode()->Children()) h = Mix(h, NodeSignature(child));
    return h;
}

bool ContentSizeFitter::NeedsFit() const { return Signature() != m_signature; }

void ContentSizeFitter::Fit() {
    Node* node = GetNode();
    RectTransform* rt = RectTransform::Of(node);
    LayoutSizes w, h;
    NodeLayoutSizes(node, w, h);
    Vec2 size = FitSize(horizontalFit, verticalFit, w, h, rt->Size());
    // An unconstrained axis is never written, which leaves its size to whoever else sets it. Axis
    // 0 is the width, 1 the height.
    if (horizontalFit != FitMode::Unconstrained && size.x != rt->Size().x) rt->SetSizeWithCurrentAnchors(0, size.x);
    if (verticalFit != FitMode::Unconstrained && size.y != rt->Size().y) rt->SetSizeWithCurrentAnchors(1, size.y);
    // Stored after resizing, because the node's own size is part of the hash.
    m_signature = Signature();
}

void ContentSizeFitter::Configure(const nlohmann::json& p, AssetContext&) {
    int h = static_cast<int>(horizontalFit), v = static_cast<int>(verticalFit);
    if (ReadEnum(p, "horizontalFit", {"Unconstrained", "MinSize", "PreferredSize"}, h)) horizontalFit = static_cast<FitMode>(h);
    if (ReadEnum(p, "verticalFit", {"Unconstrained", "MinSize", "PreferredSize"}, v)) verticalFit = static_cast<FitMode>(v);
    m_signature = 0;
}

// ---- LayoutRebuilder ----

namespace {
// Visits children first, so a text that changed two levels down alters the inner group's cached
// size, which in turn alters the outer group's signature within the same walk. An inactive node
// ends the descent for its whole subtree. With onlyChanged false the signatures are ignored.
void RebuildNode(Node* node, bool onlyChanged) {
    if (!node->ActiveInHierarchy()) return;
    for (Node* child : node->Children()) RebuildNode(child, onlyChanged);
    ContentSizeFitter* fitter = node->GetComponent<ContentSizeFitter>();
    LayoutGroup* group = node->GetComponent<LayoutGroup>();
    bool fit = fitter && fitter->IsActiveAndEnabled() && (!onlyChanged || fitter->NeedsFit());
    bool lay = group && group->IsActiveAndEnabled() && (!onlyChanged || group->NeedsRebuild());
    if (fit) fitter->Fit();
    // A fit may have changed the rectangle the children are placed in, so the group runs after it,
    // even if its own check found no change.
    if (lay || (fit && group && group->IsActiveAndEnabled())) group->Rebuild();
}
}  // namespace

// Starts at the given node and goes down only; groups above it are not updated. A null rectangle
// is ignored.
void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* rect) {
    if (rect && rect->GetNode()) RebuildNode(rect->GetNode(), false);
}

void LayoutRebuilder::RebuildChanged(Node* root) {
    if (root) RebuildNode(root, true);
}

}  // namespace engine
