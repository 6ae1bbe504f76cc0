// The scene: owns every node, runs the components' per-frame hooks and keeps per-type component
// lists for the parts of the engine that walk them (renderer, UI).
//
// One frame, as the engine's frame loop calls it:
//   scene.RunUpdate();        // Start of components that have not started, then Update, tree order
//   ...                       // task continuations, tweens
//   scene.RunLateUpdate();    // LateUpdate, tree order
//   scene.FlushDestroyed();   // nodes and components given to Destroy() go now
//   scene.UpdateWorldTransforms();  // optional: world matrices are read lazily anyway
//
// Tree order is depth first: roots in order, a node's components in the order they were added, then
// its children in order.
//
// Changing the tree during a walk is safe. The Update and LateUpdate walks go over a list of the
// components that override those hooks, made before the walk (and remade only when the tree or the
// components changed): a component added during the walk is not visited by it (it starts next
// frame); one destroyed during the walk is skipped from then on. DestroyImmediate during a walk
// finishes the node logically at once (hooks run, it leaves the tree, handles read gone, finds miss
// it) and frees its memory when the outermost walk ends.
//
// Storage: nodes live in chunks of kChunkSize that never move; a destroyed node's slot is reused by a
// later CreateNode (its handles still read gone: the slot's generation changed).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/scene/SceneTickets.h"

namespace engine {

class Scene {
public:
    static constexpr std::size_t kChunkSize = 1024;

    Scene();
    // Destroys every node (OnDisable / OnDestroy run as for DestroyImmediate).
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // ---- nodes ----
    // A new active node at the identity transform, last child of `parent` (a root when null).
    // A parent of another scene or destroyed: a log line and the node becomes a root.
    Node* CreateNode(std::string name, Node* parent = nullptr);
    const std::vector<Node*>& Roots() const { return m_roots; }
    std::size_t RootCount() const { return m_roots.size(); }
    // Nodes alive now (destroyed ones excluded, nodes waiting for a deferred destroy included).
    std::size_t NodeCount() const { return m_liveNodes; }

    // "Stars/ConstellationParent": the first root named by the first segment, then child names as
    // Node::Find. Inactive nodes included. Null when missing.
    Node* FindByPath(std::string_view path) const;
    // The first node named `name` among all nodes, active or not, depth first from the roots.
    Node* FindByName(std::string_view name) const;

    // Destroys `node` and its subtree at the end of the frame (FlushDestroyed); until then it stays
    // in the tree and its handles still read it. Null or already destroyed: nothing happens.
    void Destroy(Node* node);
    void Destroy(Component* component);
    // Destroys now: OnDisable of active enabled components, then OnDestroy of awoken components,
    // over the whole subtree (parents before children, components in order), then the subtree leaves
    // the tree.
    void DestroyImmediate(Node* node);
    void DestroyImmediate(Component* component);

    // ---- the frame ----
    // Start of every component that is active and enabled and has not started.
    void RunStart();
    // RunStart, then Update of every active and enabled component, tree order.
    void RunUpdate();
    // LateUpdate of every active and enabled component, tree order.
    void RunLateUpdate();
    // Carries out the deferred destroys of this frame (including ones requested by the hooks they run).
    void FlushDestroyed();
    // Brings every node's world matrix up to date in one pass (see Node.h); cheap when nothing moved,
    // and a branch where nothing moved is skipped. When a parent turns, every node below it is
    // recomputed: for the 60,000 stars under a turning sky root that is several milliseconds of
    // memory traffic, so draw such a field in its parent's frame and leave the stars to lazy reads
    // (the renderer does: it does not call this pass).
    void UpdateWorldTransforms();

    // ---- per-type lists ----
    // Calls fn(T&) for every component listed under T (its dynamic type, or a ComponentListBase, see
    // Component.h) that is active and enabled, in the order the components were added. Safe when fn
    // adds or destroys components: added ones are not visited by this walk, destroyed ones are
    // skipped. A type never added gives no calls.
    template <typename T, typename F>
    void ForEachActive(F&& fn) {
        ComponentList* list = FindList(typeid(T));
        if (!list) return;
        WalkGuard guard(*this);
        const std::size_t n = list->items.size();
        for (std::size_t i = 0; i < n; ++i) {
            Component* c = list->items[i];
            if (c && c->IsActiveAndEnabled()) fn(static_cast<T&>(*c));
        }
    }
    // The version of the list under T: it changes whenever a component joins or leaves the list,
    // starts or stops being active and enabled (SetEnabled, or its node becoming active or inactive in
    // the hierarchy), its node gets another parent, or MarkListChanged names it. While it stays the same, ForEachActive<T> visits the same
    // components in the same order, so a walker can keep what it gathered (the renderer keeps its
    // batches). 0 for a type never added.
    template <typename T>
    std::uint64_t ListVersion() const {
        const ComponentList* list = FindList(typeid(T));
        return list ? list->version : 0;
    }
    // Changes the version of every list `component` is on: for a change that the walkers of those
    // lists group by (a renderer's mesh, material or layer).
    void MarkListChanged(const Component& component);
    // How many live components are listed under T (active or not).
    template <typename T>
    std::size_t CountOf() const {
        const ComponentList* list = FindList(typeid(T));
        return list ? list->items.size() - list->holes : 0;
    }

    // ---- templates ----
    // While an AwakeBatch lives, components added to active nodes wait for their Awake and OnEnable;
    // when the outermost batch ends they get them, in the order they were added (the template loader
    // builds a whole instance, configures it and then wakes it).
    class AwakeBatch {
    public:
        explicit AwakeBatch(Scene& scene);
        ~AwakeBatch();
        AwakeBatch(const AwakeBatch&) = delete;
        AwakeBatch& operator=(const AwakeBatch&) = delete;

    private:
        Scene& m_scene;
    };

    // The frame counter the scene has run (RunUpdate calls); informational.
    std::uint64_t UpdateCount() const { return m_updateCount; }

private:
    friend class Node;
    friend class Component;

    struct ComponentList {
        std::vector<Component*> items;  // null where a component left
        std::size_t holes = 0;
        std::uint64_t version = 0;
    };
    // Counts nested walks; frees and compactions wait until none is running.
    class WalkGuard {
    public:
        explicit WalkGuard(Scene& scene) : m_scene(scene) { ++m_scene.m_walkDepth; }
        ~WalkGuard() {
            if (--m_scene.m_walkDepth == 0) m_scene.AfterWalks();
        }
        WalkGuard(const WalkGuard&) = delete;
        WalkGuard& operator=(const WalkGuard&) = delete;

    private:
        Scene& m_scene;
    };

    ComponentList* FindList(const std::type_index& type);
    const ComponentList* FindList(const std::type_index& type) const;
    Node* AllocateNode();
    void RegisterComponent(Component& c);
    void UnregisterComponent(Component& c);
    void BumpListVersions(const Component& c);
    void BumpListVersions(const Node& node);  // every component of the node
    void ActivateComponent(Component& c);    // Awake (once) and OnEnable as due
    void DeactivateComponent(Component& c);  // OnDisable as due
    void DestroyComponentNow(Component& c, bool detachFromNode);
    void DestroySubtreeNow(Node* node);
    void AfterWalks();
    void ApplyActiveChanges(const std::vector<Node*>& changed);
    void EndAwakeBatch();
    void RebuildUpdateList();
    void CollectUpdatables(Node* node);
    void RemoveFromSiblings(Node* node);
    void InsertAmongSiblings(Node* node, Node* parent, std::size_t index);
    void UpdateBranch(Node* node);

    // First member: live before any node, returned by the destructor after the last hook has run.
    SceneTickets::Ticket m_ticket = SceneTickets::Take();
    std::vector<std::unique_ptr<Node[]>> m_chunks;
    std::size_t m_usedInLastChunk = kChunkSize;
    std::vector<Node*> m_freeNodes;      // slots ready for reuse
    std::vector<Node*> m_deadNodes;      // destroyed during a walk; to m_freeNodes after it
    std::vector<std::unique_ptr<Component>> m_deadComponents;  // destroyed, freed after the walks
    std::vector<Node*> m_roots;
    std::size_t m_liveNodes = 0;

    std::unordered_map<std::type_index, ComponentList> m_lists;
    std::vector<Component*> m_pendingStart;
    std::vector<Component*> m_awakeBatch;
    std::vector<NodeHandle> m_destroyQueue;
    std::vector<ComponentRef> m_componentDestroyQueue;
    std::vector<Component*> m_updateList;      // tree order; overriding Update
    std::vector<Component*> m_lateUpdateList;  // tree order; overriding LateUpdate
    bool m_updateListDirty = true;
    int m_walkDepth = 0;
    int m_awakeBatchDepth = 0;
    std::uint64_t m_nextSerial = 1;
    std::uint64_t m_listVersionCounter = 0;
    std::uint64_t m_updateCount = 0;
};

}  // namespace engine
