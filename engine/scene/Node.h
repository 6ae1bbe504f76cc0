// A node of the scene graph: a name, a place in the tree, an active flag, a transform and components.
//
// Tree. Every node belongs to one Scene, which owns it (Scene::CreateNode makes nodes; never delete
// one). A node has at most one parent and an ordered list of children; nodes without a parent are the
// scene's roots. Node* stays valid until the node is destroyed (nodes live in chunks that never move);
// keep a NodeHandle when the node may be destroyed while you hold it.
//
// Active. ActiveSelf() is the node's own flag; ActiveInHierarchy() is true when the node and all its
// ancestors are active (kept up to date on SetActive and SetParent, so reading it costs nothing).
//
// Transform (frame: left-handed, +x right, +y up, +z forward; angles in degrees; see
// engine/math/MathUtil.h). The local position, rotation and scale are relative to the parent; the
// world ones to the scene. LocalToWorld = parent's LocalToWorld * TRS(local position, rotation,
// scale), column-major, acting on column vectors (Mat4.h).
//   World transforms are cached. Setting a local value stamps the node; reads (Position(),
//   LocalToWorld(), ...) are lazy and always correct: they refresh the node and its ancestors when
//   they changed (a walk up the parents, nothing else). Scene::UpdateWorldTransforms() brings every
//   node up to date in one pass over the tree, skipping branches where nothing changed; after it,
//   and until the next change, CachedLocalToWorld() is a plain load. A local change also changes
//   the parent's ChildrenStamp(), which lets the renderer draw a field of children in their
//   parent's frame and skip them while none of them changed.
//
// Paths. Find("BG/Details") follows child names from this node, one name per "/" segment, the
// first child with the name at each step, inactive nodes included.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Mat4.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace engine {

class Scene;

class Node {
public:
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // ---- identity and tree ----
    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    Scene* GetScene() const { return m_scene; }
    NodeHandle Handle() { return NodeHandle(this, m_generation, m_sceneTicket); }
    // False once the node is destroyed (DestroyImmediate, or FlushDestroyed after Destroy).
    bool IsAlive() const { return m_alive; }

    Node* Parent() const { return m_parent; }
    std::size_t ChildCount() const { return m_children.size(); }
    // The i-th child; nullptr (and a log line) when i is out of range.
    Node* Child(std::size_t i) const;
    const std::vector<Node*>& Children() const { return m_children; }
    // This node's index among its parent's children (or among the scene's roots).
    std::size_t SiblingIndex() const;
    // Moves the node to `index` among its siblings (clamped to the last place).
    void SetSiblingIndex(std::size_t index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

    // Re-parents the node (nullptr: it becomes a root, the last one). With worldPositionStays the
    // world position, rotation and (as far as a scale can be kept) scale stay as they were and the
    // local values change; without it the local values stay and the node moves with its new
    // parent. A parent that is this node, one of its descendants, of another scene or destroyed is
    // refused with a log line. The node goes last among the new parent's children.
    void SetParent(Node* parent, bool worldPositionStays = true);
    // Whether `ancestor` is this node or above it.
    bool IsChildOf(const Node* ancestor) const;

    // The node at `path` below this one ("ConstellationParent", "BG/Details"); an empty path is this
    // node. Null when a step is missing (no log line: callers test).
    Node* Find(std::string_view path) const;
    // The first node named `name` among this node itself and all its descendants, inactive ones
    // included, depth first (a node before its children, children in order).
    Node* FindChildByName(std::string_view name) const;
    // "Stars/ConstellationParent": the names from the root down to this node.
    std::string Path() const;

    // ---- active ----
    // Activates or deactivates the node; components of nodes whose ActiveInHierarchy changes get
    // OnEnable / OnDisable (and Awake on first activation), parents before children.
    void SetActive(bool active);
    bool ActiveSelf() const { return m_activeSelf; }
    bool ActiveInHierarchy() const { return m_activeInHierarchy; }

    // ---- transform, local ----
    const Vec3& LocalPosition() const { return m_localPosition; }
    void SetLocalPosition(const Vec3& p);
    const Quat& LocalRotation() const { return m_localRotation; }
    void SetLocalRotation(const Quat& q);
    // Local Euler angles in degrees, each read back in [0, 360).
    Vec3 LocalEulerAngles() const { return m_localRotation.EulerAngles(); }
    void SetLocalEulerAngles(const Vec3& deg) { SetLocalRotation(Quat::Euler(deg)); }
    const Vec3& LocalScale() const { return m_localScale; }
    void SetLocalScale(const Vec3& s);
    void SetLocalPositionAndRotation(const Vec3& p, const Quat& q);

    // ---- transform, world ----
    Vec3 Position() const;
    void SetPosition(const Vec3& p);
    Quat Rotation() const;
    void SetRotation(const Quat& q);
    Vec3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(const Vec3& deg) { SetRotation(Quat::Euler(deg)); }
    void SetPositionAndRotation(const Vec3& p, const Quat& q);
    // The world scale as the lengths of the world matrix's axes (exact without skew; always
    // positive).
    Vec3 LossyScale() const;
    // World directions of the local +z, +y and +x axes (unit length).
    Vec3 Forward() const { return Rotation() * Vec3::Forward(); }
    Vec3 Up() const { return Rotation() * Vec3::Up(); }
    Vec3 Right() const { return Rotation() * Vec3::Right(); }
    // Turns the node so that its forward points from its position toward `target` (world).
    void LookAt(const Vec3& target, const Vec3& worldUp = Vec3::Up());
    // Turns the node by `q` in world space (applied after its current rotation).
    void RotateWorld(const Quat& q) { SetRotation(q * Rotation()); }

    // TRS(local position, rotation, scale): the node's placement in its parent's frame.
    Mat4 LocalMatrix() const;

    // A stamp that changes whenever one of this node's children changes its local position, rotation
    // or scale, a node becomes its child, or MarkChildrenChanged is called; changes further down do
    // not reach it. Who draws the children in this node's frame keeps what it built while the stamp
    // stays the same (the renderer's star batches).
    std::uint32_t ChildrenStamp() const { return m_childrenStamp; }
    // Changes ChildrenStamp: for a change of how a child is drawn that is not its transform (a
    // renderer's tint).
    void MarkChildrenChanged() { ++m_childrenStamp; }

    // Local to world matrix (refreshed when stale). Kept as its top three rows; the bottom row is
    // always 0 0 0 1.
    Mat4 LocalToWorld() const;
    Mat4 WorldToLocal() const { return LocalToWorld().Inverse(); }
    // The cached matrix (and its translation) as it stands, without a check: exact after
    // Scene::UpdateWorldTransforms() as long as no transform changed since.
    Mat4 CachedLocalToWorld() const;
    Vec3 CachedPosition() const { return {m_world[9], m_world[10], m_world[11]}; }
    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 TransformDirection(const Vec3& local) const { return Rotation() * local; }
    Vec3 InverseTransformPoint(const Vec3& world) const { return WorldToLocal().MultiplyPoint3x4(world); }
    Vec3 InverseTransformDirection(const Vec3& world) const { return Rotation().Inverse() * world; }

    // ---- components ----
    // Creates a component of type T owned by this node and returns it. Awake and OnEnable run at
    // once when the node is active in the hierarchy (unless the scene holds them back while a
    // template is built, see Scene::AwakeBatch); Start at the next RunUpdate. Null (with a log line)
    // on a destroyed node.
    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        return static_cast<T*>(
            AttachComponent(std::make_unique<T>(std::forward<Args>(args)...), ComponentTypeInfo::For<T>()));
    }
    // Attaches a component made elsewhere (the registry); `info` is ComponentTypeInfo::For<T>() (or one
    // that lives as long: the component keeps pointing at it).
    // Returns it, or null (the component is dropped, with a log line) when this node is destroyed.
    Component* AttachComponent(std::unique_ptr<Component> component, const ComponentTypeInfo& info);

    // The first component of this node that is a T (exact type or derived), or null.
    template <typename T>
    T* GetComponent() const {
        for (const auto& c : m_components) {
            if (!c->m_destroyed) {
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
            }
        }
        return nullptr;
    }
    // The first T on this node or below it, depth first. Inactive nodes are searched only with
    // includeInactive; a disabled component counts only with includeInactive.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        VisitDepthFirst(includeInactive, [&](const Node& n) {
            for (const auto& c : n.m_components) {
                if (c->m_destroyed || (!includeInactive && !c->m_enabled)) continue;
                if (auto* t = dynamic_cast<T*>(c.get())) {
                    found = t;
                    return false;
                }
            }
            return true;
        });
        return found;
    }
    // Every T on this node and below it, depth first, filtered as GetComponentInChildren.
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        VisitDepthFirst(includeInactive, [&](const Node& n) {
            for (const auto& c : n.m_components) {
                if (c->m_destroyed || (!includeInactive && !c->m_enabled)) continue;
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
            }
            return true;
        });
        return out;
    }
    // The components of this node in the order they were added (destroyed ones already left out).
    std::size_t ComponentCount() const { return m_components.size(); }
    Component* ComponentAt(std::size_t i) const { return i < m_components.size() ? m_components[i].get() : nullptr; }

    // Calls visit(const Node&) for this node and its descendants, depth first; inactive subtrees are
    // skipped unless includeInactive. visit returns false to stop. The tree must not change during
    // the visit.
    template <typename F>
    bool VisitDepthFirst(bool includeInactive, F&& visit) const {
        if (!includeInactive && !m_activeInHierarchy) return true;
        if (!visit(*this)) return false;
        for (const Node* child : m_children) {
            if (!child->VisitDepthFirst(includeInactive, visit)) return false;
        }
        return true;
    }

private:
    friend class Scene;
    friend class NodeHandle;
    friend class ComponentRef;

    // The stamp a root's m_parentStampSeen holds once its world matrix is computed; 0 means never.
    static constexpr std::uint32_t kNoParentStamp = 0xFFFFFFFFu;

    Node() = default;
    void ResetForReuse();
    // Brings m_world up to date (parents first).
    void RefreshWorld() const;
    // Recomputes m_world from a parent known to be up to date.
    void RecomputeWorld() const;
    void MarkLocalChanged();
    void SetActiveInHierarchyRecursive(bool parentActive, std::vector<Node*>& changed);
    void AdjustUpdatableCount(std::int32_t delta);

    // The fields the transform pass reads fill two cache lines (the pass walks 60,000 stars).
    // Line 1: the world matrix's top three rows, column-major (m_world[col * 3 + row]), the stamps
    // and flags. m_worldStamp changes whenever m_world is recomputed; m_parentStampSeen is the
    // parent's m_worldStamp that m_world was computed from.
    alignas(64) mutable float m_world[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    mutable std::uint32_t m_worldStamp = 1;
    mutable std::uint32_t m_parentStampSeen = 0;
    mutable bool m_localDirty = true;
    // Some node at or below this one changed its local transform since the last full update pass.
    mutable bool m_branchDirty = true;
    bool m_alive = false;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = true;
    bool m_pendingDestroy = false;
    // Line 2: the local transform and the children.
    Vec3 m_localPosition{};
    Quat m_localRotation{};
    Vec3 m_localScale{1, 1, 1};
    std::vector<Node*> m_children;

    Node* m_parent = nullptr;
    Scene* m_scene = nullptr;
    std::uint32_t m_sceneTicket = 0;  // the scene's (SceneTickets), for the handles given out
    std::string m_name;
    std::vector<std::unique_ptr<Component>> m_components;
    std::uint32_t m_generation = 1;
    // Components at or below this node that override Update or LateUpdate.
    std::int32_t m_updatableInBranch = 0;
    std::uint32_t m_childrenStamp = 0;
};

}  // namespace engine
