/*
 * Keeps nodes in an ordered tree, caches their world matrices and passes activity changes on to
 * the scene. A local change goes through MarkLocalChanged, which only sets flags and stamps; the
 * next world read calls RefreshWorld, which works from the root down and recomputes the nodes
 * whose own values or parent stamp changed. SetParent and SetActive first bring the activity flags
 * of the whole branch up to date and then hand the changed nodes to the scene. Roots have no
 * parent to list them, so sibling operations use the scene's root list instead.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "engine/log/Log.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {

// Affine matrices as their top three rows, column-major: m[col * 3 + row]; the bottom row is 0 0 0 1.

// TRS(t, q, s) with the quaternion's rotation matrix scaled by 2 / |q|^2, so a quaternion that is not
// quite unit length still gives a pure rotation.
void ComposeTrs(const Vec3& t, const Quat& q, const Vec3& s, float out[12]) {
    const float n2 = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    // A zero quaternion gives k = 0 and so no rotation, instead of a division by zero. Example: q
    // = (0, 0, 2, 2) has n2 = 8 and k = 0.25, so zz = wz = 1 and the x axis becomes (0, 1, 0) *
    // s.x, a quarter turn about z.
    const float k = n2 > 0.0f ? 2.0f / n2 : 0.0f;
    const float xx = q.x * q.x * k, yy = q.y * q.y * k, zz = q.z * q.z * k;
    const float xy = q.x * q.y * k, xz = q.x * q.z * k, yz = q.y * q.z * k;
    const float wx = q.w * q.x * k, wy = q.w * q.y * k, wz = q.w * q.z * k;
    out[0] = (1 - (yy + zz)) * s.x;
    out[1] = (xy + wz) * s.x;
    out[2] = (xz - wy) * s.x;
    out[3] = (xy - wz) * s.y;
    out[4] = (1 - (xx + zz)) * s.y;
    out[5] = (yz + wx) * s.y;
    out[6] = (xz + wy) * s.z;
    out[7] = (yz - wx) * s.z;
    out[8] = (1 - (xx + yy)) * s.z;
    out[9] = t.x;
    out[10] = t.y;
    out[11] = t.z;
}

// out = a * b; `out` is neither `a` nor `b` (the parent's matrix is copied first so that the
// compiler need not reload it after every store).
void MultiplyAffine(const float* a, const float* b, float* out) {
    float p[12];
    std::copy(a, a + 12, p);
    float l[12];
    std::copy(b, b + 12, l);
    for (int c = 0; c < 4; ++c) {
        const float b0 = l[c * 3 + 0], b1 = l[c * 3 + 1], b2 = l[c * 3 + 2];
        out[c * 3 + 0] = p[0] * b0 + p[3] * b1 + p[6] * b2;
        out[c * 3 + 1] = p[1] * b0 + p[4] * b1 + p[7] * b2;
        out[c * 3 + 2] = p[2] * b0 + p[5] * b1 + p[8] * b2;
    }
    // The loop treats all four columns as directions. The last one is a point, whose implied
    // fourth element is 1, so a's translation is added to it alone.
    out[9] += p[9];
    out[10] += p[10];
    out[11] += p[11];
}

// Only the top three rows are written; the bottom row is whatever a default-constructed Mat4
// holds.
Mat4 Expand(const float* w) {
    Mat4 m;
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 3; ++r) m.m[c * 4 + r] = w[c * 3 + r];
    }
    return m;
}

// Example: 0xFFFFFFFE steps to 0xFFFFFFFF, which is reserved, so the result is 1. A computed world
// stamp therefore never equals the "never computed" or "no parent" mark.
std::uint32_t NextStamp(std::uint32_t stamp) {
    ++stamp;
    if (stamp == 0 || stamp == 0xFFFFFFFFu) stamp = 1;  // both are reserved (Node::kNoParentStamp)
    return stamp;
}

}  // namespace

Node::~Node() = default;

// Returns a used node to the state of a new one, except for its scene, generation, alive flag and
// world stamp, which are left as they are.
void Node::ResetForReuse() {
    m_parent = nullptr;
    m_name.clear();
    m_children.clear();
    m_components.clear();
    m_localPosition = {};
    m_localRotation = {};
    m_localScale = {1, 1, 1};
    const float identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    std::copy(std::begin(identity), std::end(identity), m_world);
    // No world stamp is 0, so the first read is bound to recompute the matrix.
    m_parentStampSeen = 0;
    m_localDirty = true;
    m_branchDirty = true;
    m_updatableInBranch = 0;
    ++m_childrenStamp;  // whoever kept the old node's stamp sees a change
    m_activeSelf = true;
    m_activeInHierarchy = true;
    m_pendingDestroy = false;
}

Node* Node::Child(std::size_t i) const {
    if (i >= m_children.size()) {
        Log::Warning("scene", "Child(" + std::to_string(i) + ") of \"" + m_name + "\": it has " +
                                  std::to_string(m_children.size()) + " children");
        return nullptr;
    }
    return m_children[i];
}

// A linear search, so the cost grows with the number of siblings.
std::size_t Node::SiblingIndex() const {
    const std::vector<Node*>& siblings = m_parent ? m_parent->m_children : m_scene->m_roots;
    auto it = std::find(siblings.begin(), siblings.end(), this);
    return static_cast<std::size_t>(it - siblings.begin());
}

void Node::SetSiblingIndex(std::size_t index) {
    if (!m_alive) return;
    std::vector<Node*>& siblings = m_parent ? m_parent->m_children : m_scene->m_roots;
    auto it = std::find(siblings.begin(), siblings.end(), this);
    if (it == siblings.end()) return;
    siblings.erase(it);
    // The index counts places after the removal. Example: moving A to 1 in A B C leaves B C and
    // then gives B A C, so A does end up at 1.
    index = std::min(index, siblings.size());
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(index), this);
    // Order among siblings matters to the update list only if this branch holds components that
    // take part in updates.
    if (m_updatableInBranch > 0) m_scene->m_updateListDirty = true;
}

void Node::SetAsLastSibling() {
    const std::vector<Node*>& siblings = m_parent ? m_parent->m_children : m_scene->m_roots;
    // The last place is size - 1 because the node itself is taken out before it is put back; the
    // test for an empty list keeps the subtraction from wrapping round.
    SetSiblingIndex(siblings.empty() ? 0 : siblings.size() - 1);
}

// The walk starts at the node itself, which lets SetParent refuse both the node and its
// descendants with one test.
bool Node::IsChildOf(const Node* ancestor) const {
    for (const Node* n = this; n; n = n->m_parent) {
        if (n == ancestor) return true;
    }
    return false;
}

void Node::SetParent(Node* parent, bool worldPositionStays) {
    if (!m_alive) {
        Log::Warning("scene", "SetParent on a destroyed node: ignored");
        return;
    }
    // Naming the current parent again changes nothing, not even the place among the siblings.
    if (parent == m_parent) return;
    if (parent) {
        if (!parent->m_alive || parent->m_scene != m_scene) {
            Log::Warning("scene", "SetParent(\"" + m_name + "\"): the new parent is destroyed or of another scene; "
                                  "the node stays where it is");
            return;
        }
        if (parent->IsChildOf(this)) {
            Log::Warning("scene", "SetParent(\"" + m_name + "\") under \"" + parent->m_name +
                                      "\": a node cannot go below itself; the node stays where it is");
            return;
        }
    }
    // The world values must be read before the move, since they are computed through the old
    // parent.
    Vec3 worldPos, worldScale;
    Quat worldRot;
    if (worldPositionStays) {
        worldPos = Position();
        worldRot = Rotation();
        worldScale = LossyScale();
    }

    m_scene->RemoveFromSiblings(this);
    m_scene->InsertAmongSiblings(this, parent, parent ? parent->m_children.size() : m_scene->m_roots.size());
    // The new parent's stamp may happen to equal the old parent's, so the remembered one is
    // cleared. MarkLocalChanged comes after the move so that it stamps the new parent and marks
    // the ancestors there.
    m_parentStampSeen = 0;
    MarkLocalChanged();
    m_scene->BumpListVersions(*this);  // its components are drawn in another frame now

    // The local fields are written without another MarkLocalChanged: the reads of the parent below
    // refresh only the parent and its ancestors, so this node is still marked dirty from above.
    if (worldPositionStays) {
        if (parent) {
            m_localPosition = parent->InverseTransformPoint(worldPos);
            m_localRotation = (parent->Rotation().Inverse() * worldRot).Normalized();
            const Vec3 parentScale = parent->LossyScale();
            // LossyScale gives lengths without a sign, so the sign comes from the old local scale.
            // Example: world 6 under a parent of 2 with old local -1 gives -3. Under a parent
            // scale of almost zero no local value could restore the world scale, so the old one is
            // kept.
            auto keep = [](float world, float parentWorld, float oldLocal) {
                if (std::fabs(parentWorld) < 1e-12f) return oldLocal;
                float s = world / parentWorld;
                return oldLocal < 0 ? -s : s;
            };
            m_localScale = {keep(worldScale.x, parentScale.x, m_localScale.x),
                            keep(worldScale.y, parentScale.y, m_localScale.y),
                            keep(worldScale.z, parentScale.z, m_localScale.z)};
        } else {
            m_localPosition = worldPos;
            m_localRotation = worldRot;
            m_localScale = {m_localScale.x < 0 ? -worldScale.x : worldScale.x,
                            m_localScale.y < 0 ? -worldScale.y : worldScale.y,
                            m_localScale.z < 0 ? -worldScale.z : worldScale.z};
        }
    }

    // All flags in the branch are settled before the scene acts on the list, so component
    // callbacks see a consistent tree. A new root counts as having an active parent.
    std::vector<Node*> changed;
    SetActiveInHierarchyRecursive(parent ? parent->m_activeInHierarchy : true, changed);
    if (!changed.empty()) m_scene->ApplyActiveChanges(changed);
}

Node* Node::Find(std::string_view path) const {
    const Node* current = this;
    std::size_t start = 0;
    // The bound is <= so that a trailing slash works: "BG/" reaches start = 3 with an empty
    // segment and stays at BG. Empty segments are skipped, so "BG//Details" finds the same node as
    // "BG/Details".
    while (current && start <= path.size()) {
        std::size_t slash = path.find('/', start);
        std::string_view segment =
            path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (!segment.empty()) {
            const Node* next = nullptr;
            for (const Node* child : current->m_children) {
                if (child->m_name == segment) {
                    next = child;
                    break;
                }
            }
            // A missing step sets current to null, which ends the loop and becomes the result.
            current = next;
        }
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return const_cast<Node*>(current);
}

Node* Node::FindChildByName(std::string_view name) const {
    const Node* found = nullptr;
    VisitDepthFirst(true, [&](const Node& n) {
        if (n.m_name == name) {
            found = &n;
            return false;
        }
        return true;
    });
    return const_cast<Node*>(found);
}

// The names are gathered from the node upward and joined in reverse. An unnamed root adds neither
// a name nor a leading slash.
std::string Node::Path() const {
    std::vector<const Node*> chain;
    for (const Node* n = this; n; n = n->m_parent) chain.push_back(n);
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!path.empty()) path += '/';
        path += (*it)->m_name;
    }
    return path;
}

void Node::SetActive(bool active) {
    if (!m_alive || m_activeSelf == active) return;
    m_activeSelf = active;
    std::vector<Node*> changed;
    // Below an inactive parent the effective state stays false whatever the own flag says, so the
    // list stays empty and the scene is not called.
    SetActiveInHierarchyRecursive(m_parent ? m_parent->m_activeInHierarchy : true, changed);
    if (!changed.empty()) m_scene->ApplyActiveChanges(changed);
}

void Node::SetActiveInHierarchyRecursive(bool parentActive, std::vector<Node*>& changed) {
    const bool now = parentActive && m_activeSelf;
    if (now == m_activeInHierarchy) return;  // then no descendant changes either
    m_activeInHierarchy = now;
    // Adding the node before it goes down to its children puts parents ahead of children in the
    // list.
    changed.push_back(this);
    for (Node* child : m_children) child->SetActiveInHierarchyRecursive(now, changed);
}

// Must follow each change of a local value or of the parent. It computes nothing, so many changes
// between two reads cost one recomputation; a second changed child of the same parent stops its
// walk at that parent.
void Node::MarkLocalChanged() {
    m_localDirty = true;
    if (m_parent) ++m_parent->m_childrenStamp;
    m_branchDirty = true;
    // A branch-dirty node has branch-dirty ancestors, so the walk up stops at the first one.
    for (Node* p = m_parent; p && !p->m_branchDirty; p = p->m_parent) p->m_branchDirty = true;
}

void Node::SetLocalPosition(const Vec3& p) {
    m_localPosition = p;
    MarkLocalChanged();
}

void Node::SetLocalRotation(const Quat& q) {
    m_localRotation = q;
    MarkLocalChanged();
}

void Node::SetLocalScale(const Vec3& s) {
    m_localScale = s;
    MarkLocalChanged();
}

void Node::SetLocalPositionAndRotation(const Vec3& p, const Quat& q) {
    m_localPosition = p;
    m_localRotation = q;
    MarkLocalChanged();
}

// The parent is refreshed first because its stamp is only meaningful once it is current. Example:
// a child computed from parent stamp 5 sees 6 after the parent moved and recomputes, although its
// own values are unchanged. The fields are mutable, so const reads may do this.
void Node::RefreshWorld() const {
    if (m_parent) {
        m_parent->RefreshWorld();
        if (!m_localDirty && m_parentStampSeen == m_parent->m_worldStamp) return;
    } else if (!m_localDirty && m_parentStampSeen == kNoParentStamp) {
        return;
    }
    RecomputeWorld();
}

void Node::RecomputeWorld() const {
    m_localDirty = false;
    if (m_parent) {
        float local[12];
        ComposeTrs(m_localPosition, m_localRotation, m_localScale, local);
        MultiplyAffine(m_parent->m_world, local, m_world);
        // Remembering the stamp ties this matrix to the exact parent matrix it was built from.
        m_parentStampSeen = m_parent->m_worldStamp;
    } else {
        ComposeTrs(m_localPosition, m_localRotation, m_localScale, m_world);
        m_parentStampSeen = kNoParentStamp;
    }
    // The new stamp is what makes the children's matrices stale; they are not touched here.
    m_worldStamp = NextStamp(m_worldStamp);
    // Children now see a new parent stamp; the full pass must come down here.
    m_branchDirty = true;
}

Mat4 Node::LocalToWorld() const {
    RefreshWorld();
    return Expand(m_world);
}

Mat4 Node::CachedLocalToWorld() const { return Expand(m_world); }

Mat4 Node::LocalMatrix() const {
    float local[12];
    ComposeTrs(m_localPosition, m_localRotation, m_localScale, local);
    return Expand(local);
}

Vec3 Node::TransformPoint(const Vec3& p) const {
    RefreshWorld();
    const float* w = m_world;
    return {w[0] * p.x + w[3] * p.y + w[6] * p.z + w[9], w[1] * p.x + w[4] * p.y + w[7] * p.z + w[10],
            w[2] * p.x + w[5] * p.y + w[8] * p.z + w[11]};
}

Vec3 Node::Position() const {
    RefreshWorld();
    return {m_world[9], m_world[10], m_world[11]};
}

void Node::SetPosition(const Vec3& p) {
    // The parent's inverse matrix takes the world point into its frame, so the parent's rotation
    // and scale are undone along with its position.
    m_localPosition = m_parent ? m_parent->InverseTransformPoint(p) : p;
    MarkLocalChanged();
}

// Multiplies the local rotations up the chain instead of reading the matrix, so scale does not
// enter and no refresh is needed. Each parent goes on the left, since it is applied after the
// child.
Quat Node::Rotation() const {
    Quat q = m_localRotation;
    for (const Node* p = m_parent; p; p = p->m_parent) q = p->m_localRotation * q;
    return q;
}

void Node::SetRotation(const Quat& q) {
    // Example: under a parent turned 90 degrees about y, a world turn of 120 about y leaves a
    // local turn of 30. Normalizing keeps rounding errors from building up over repeated calls.
    m_localRotation = m_parent ? (m_parent->Rotation().Inverse() * q).Normalized() : q;
    MarkLocalChanged();
}

// Both setters depend only on the parent's world transform, so neither disturbs the other.
void Node::SetPositionAndRotation(const Vec3& p, const Quat& q) {
    SetPosition(p);
    SetRotation(q);
}

Vec3 Node::LossyScale() const {
    RefreshWorld();
    const float* w = m_world;
    auto len = [&](int c) { return std::sqrt(w[c * 3] * w[c * 3] + w[c * 3 + 1] * w[c * 3 + 1] + w[c * 3 + 2] * w[c * 3 + 2]); };
    return {len(0), len(1), len(2)};
}

void Node::LookAt(const Vec3& target, const Vec3& worldUp) {
    Vec3 dir = target - Position();
    // With the target practically at the node there is no direction to face, so the rotation is
    // kept.
    if (dir.LengthSq() < kEpsilonSq) return;
    SetRotation(Quat::LookRotation(dir, worldUp));
}

// Follows the parent links as they stand at the call, so a branch's count has to be taken off
// before it is unlinked and added after it is linked again.
void Node::AdjustUpdatableCount(std::int32_t delta) {
    for (Node* n = this; n; n = n->m_parent) n->m_updatableInBranch += delta;
}

Component* Node::AttachComponent(std::unique_ptr<Component> component, const ComponentTypeInfo& info) {
    if (!component) return nullptr;
    if (!m_alive) {
        Log::Warning("scene", "AddComponent on a destroyed node: the component is dropped");
        return nullptr;
    }
    Component* c = component.get();
    // Node, type info and serial are set, and the component is stored, before it is registered and
    // activated, so its callbacks can already use its node and be found through GetComponent. The
    // raw pointer stays good when the vector grows, because only the owning pointers move.
    c->m_node = this;
    c->m_info = &info;
    c->m_serial = m_scene->m_nextSerial++;
    m_components.push_back(std::move(component));
    m_scene->RegisterComponent(*c);
    // On an inactive node the component is only registered; activation waits until the node
    // becomes active in the hierarchy.
    if (m_activeInHierarchy) {
        Scene::WalkGuard guard(*m_scene);
        m_scene->ActivateComponent(*c);
    }
    return c;
}

}  // namespace engine
