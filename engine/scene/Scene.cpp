/*
 * Runs the life cycle of nodes and their components, from creation through the per-frame hooks to
 * deferred freeing. Hooks may change the tree at nearly every step, so code that calls them works
 * from copies or index loops and holds a WalkGuard, which raises m_walkDepth. Destroying is
 * therefore split: DestroyComponentNow and DestroySubtreeNow run the hooks and unlink at once,
 * while AfterWalks frees memory, recycles node slots and compacts lists once the depth is back to
 * 0. Registration ties a component to its per-type lists, the start queue and the updatable counts
 * from which the update lists are rebuilt.
 */
#include "engine/scene/Scene.h"

#include <algorithm>
#include <typeinfo>
#include <string>

#include "engine/log/Log.h"

namespace engine {

namespace {

// Preorder, so a parent comes before its children in `out`; DestroySubtreeNow takes its hook order
// from this.
void CollectSubtree(Node* node, std::vector<Node*>& out) {
    out.push_back(node);
    for (Node* child : node->Children()) CollectSubtree(child, out);
}

// The component's list keys: its dynamic type, then the declared list bases.
template <typename F>
void ForEachListKey(const Component& c, const ComponentTypeInfo& info, F&& fn) {
    // Slot 0 belongs to the dynamic type and slot i + 1 to list base i. A base equal to the
    // dynamic type is skipped, so the component is not listed twice under one key, yet the other
    // slots keep their numbers.
    fn(0, std::type_index(typeid(c)));
    for (int i = 0; i < info.listBaseCount; ++i) {
        if (info.listBases[static_cast<std::size_t>(i)] != std::type_index(typeid(c))) {
            fn(i + 1, info.listBases[static_cast<std::size_t>(i)]);
        }
    }
}

// How long FlushDestroyed keeps going when OnDestroy hooks keep asking for more destroys.
constexpr int kMaxFlushRounds = 64;

}  // namespace

Scene::Scene() = default;

Scene::~Scene() {
    // Works on a copy because destroying a root erases it from m_roots. A root that another root's
    // hook has already destroyed still has readable storage in its chunk, and DestroyImmediate
    // returns on it.
    std::vector<Node*> roots = m_roots;
    for (Node* root : roots) DestroyImmediate(root);
    m_pendingStart.clear();
    m_updateList.clear();
    m_lateUpdateList.clear();
    m_deadComponents.clear();
    SceneTickets::Return(m_ticket);
}

// ---- nodes ----

Node* Scene::AllocateNode() {
    if (!m_freeNodes.empty()) {
        Node* n = m_freeNodes.back();
        m_freeNodes.pop_back();
        n->ResetForReuse();
        return n;
    }
    // m_usedInLastChunk starts at kChunkSize, so the first node allocates the first chunk; with no
    // slots to reuse, the 1025th allocates the second. Growing m_chunks moves only the owning
    // pointers, so Node addresses stay valid.
    if (m_usedInLastChunk == kChunkSize) {
        std::unique_ptr<Node[]> chunk(new Node[kChunkSize]);
        m_chunks.push_back(std::move(chunk));
        m_usedInLastChunk = 0;
    }
    return &m_chunks.back()[m_usedInLastChunk++];
}

Node* Scene::CreateNode(std::string name, Node* parent) {
    if (parent && (!parent->m_alive || parent->m_scene != this)) {
        Log::Warning("scene", "CreateNode(\"" + name + "\"): the parent is destroyed or of another scene; "
                              "the node becomes a root");
        parent = nullptr;
    }
    Node* n = AllocateNode();
    n->m_scene = this;
    n->m_sceneTicket = m_ticket;
    n->m_alive = true;
    n->m_name = std::move(name);
    n->m_activeInHierarchy = parent ? parent->m_activeInHierarchy : true;
    // The sibling count as index means append.
    InsertAmongSiblings(n, parent, parent ? parent->m_children.size() : m_roots.size());
    n->MarkLocalChanged();
    ++m_liveNodes;
    return n;
}

void Scene::RemoveFromSiblings(Node* node) {
    std::vector<Node*>& siblings = node->m_parent ? node->m_parent->m_children : m_roots;
    // Searching from the back: the usual removal is of a recently added node.
    auto rit = std::find(siblings.rbegin(), siblings.rend(), node);
    // A reverse iterator's base() points one element past it, hence the std::next. With siblings
    // A, B, C and node B, rit.base() is C and std::next(rit).base() is B.
    if (rit != siblings.rend()) siblings.erase(std::next(rit).base());
    // Every ancestor counts the updatable components in its branch, so the node's whole count
    // leaves each of them. This has to happen while m_parent still leads to the old ancestors.
    if (node->m_updatableInBranch != 0) {
        for (Node* a = node->m_parent; a; a = a->m_parent) a->m_updatableInBranch -= node->m_updatableInBranch;
        m_updateListDirty = true;
    }
    node->m_parent = nullptr;
}

void Scene::InsertAmongSiblings(Node* node, Node* parent, std::size_t index) {
    std::vector<Node*>& siblings = parent ? parent->m_children : m_roots;
    // An index past the end appends: index 9 among 4 siblings becomes 4.
    index = std::min(index, siblings.size());
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(index), node);
    node->m_parent = parent;
    // Mirrors RemoveFromSiblings, so a move made of the two keeps the ancestors' counts exact. The
    // update lists are in tree order and must be remade even if the same components remain.
    if (node->m_updatableInBranch != 0) {
        for (Node* a = parent; a; a = a->m_parent) a->m_updatableInBranch += node->m_updatableInBranch;
        m_updateListDirty = true;
    }
}

Node* Scene::FindByPath(std::string_view path) const {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    if (path.empty()) return nullptr;
    // For "Stars/A" the slash is at 5, the root sought is "Stars" and "A" goes to Find. Only the
    // first root of that name is searched; a later one with the same name is not tried.
    const std::size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (Node* root : m_roots) {
        if (root->m_name == first) {
            return slash == std::string_view::npos ? root : root->Find(path.substr(slash + 1));
        }
    }
    return nullptr;
}

Node* Scene::FindByName(std::string_view name) const {
    for (Node* root : m_roots) {
        if (Node* found = root->FindChildByName(name)) return found;
    }
    return nullptr;
}

// ---- active state and lifecycle ----

void Scene::ApplyActiveChanges(const std::vector<Node*>& changed) {
    // Keeps components that a hook destroys allocated, so the pointers in the snapshot below can
    // still be asked for m_destroyed.
    WalkGuard guard(*this);
    // Every list holding a component of a changed node goes stale: once per component type, not
    // once per component, so that showing a star level of 30,000 nodes does not look up 60,000 lists.
    std::vector<const std::type_info*> bumped;
    for (Node* n : changed) {
        if (!n->m_alive) continue;
        for (const auto& c : n->m_components) {
            const Component& component = *c;
            const std::type_info* type = &typeid(component);
            if (std::find(bumped.begin(), bumped.end(), type) != bumped.end()) continue;
            bumped.push_back(type);
            BumpListVersions(component);
        }
    }
    std::vector<Component*> snapshot;
    for (Node* n : changed) {
        if (!n->m_alive || n->m_components.empty()) continue;
        // Hooks may add or remove components on this node, which would invalidate an iterator over
        // m_components.
        snapshot.clear();
        for (auto& c : n->m_components) snapshot.push_back(c.get());
        for (Component* c : snapshot) {
            if (c->m_destroyed) continue;
            // Read again for each component: if a hook switches the node back, the remaining
            // components follow its present state.
            if (n->m_activeInHierarchy) {
                ActivateComponent(*c);
            } else {
                DeactivateComponent(*c);
            }
        }
    }
}

// Brings a component as far as its state allows, so a repeated call does nothing more. Each flag
// is set before its hook runs; a hook that leads back here does not get the same call twice.
void Scene::ActivateComponent(Component& c) {
    if (c.m_destroyed || !c.m_node->m_activeInHierarchy) return;
    if (!c.m_awoken) {
        if (m_awakeBatchDepth > 0) {
            if (!c.m_awakeQueued) {
                c.m_awakeQueued = true;
                m_awakeBatch.push_back(&c);
            }
            return;
        }
        c.m_awoken = true;
        c.Awake();
        // Awake may have destroyed the component or deactivated its node; OnEnable must not follow
        // then.
        if (c.m_destroyed || !c.m_node->m_activeInHierarchy) return;
    }
    if (c.m_enabled && !c.m_enabledCalled) {
        c.m_enabledCalled = true;
        c.OnEnable();
    }
}

void Scene::DeactivateComponent(Component& c) {
    // OnDisable answers only an OnEnable that was made, and only once the component is disabled,
    // destroyed or on an inactive node. A call for a component that is still active and enabled
    // has no effect.
    if (c.m_enabledCalled && !(c.m_enabled && !c.m_destroyed && c.m_node->m_activeInHierarchy)) {
        c.m_enabledCalled = false;
        c.OnDisable();
    }
}

Scene::AwakeBatch::AwakeBatch(Scene& scene) : m_scene(scene) {
    ++m_scene.m_awakeBatchDepth;
    ++m_scene.m_walkDepth;  // queued components must not be freed before they wake
}

Scene::AwakeBatch::~AwakeBatch() { m_scene.EndAwakeBatch(); }

void Scene::EndAwakeBatch() {
    // The depth drops before the loop, since ActivateComponent would otherwise queue the
    // components again instead of waking them. An inner batch that ends at depth 1 leaves its
    // components to the outer one.
    if (--m_awakeBatchDepth == 0) {
        // Index loop: hooks may queue more only in a nested batch, which then empties itself first.
        for (std::size_t i = 0; i < m_awakeBatch.size(); ++i) {
            Component* c = m_awakeBatch[i];
            c->m_awakeQueued = false;
            if (!c->m_destroyed) ActivateComponent(*c);
        }
        m_awakeBatch.clear();
    }
    // Released only after the loop, because m_awakeBatch holds plain pointers to components that a
    // hook may destroy meanwhile.
    if (--m_walkDepth == 0) AfterWalks();
}

// ---- component registration ----

Scene::ComponentList* Scene::FindList(const std::type_index& type) {
    auto it = m_lists.find(type);
    return it == m_lists.end() ? nullptr : &it->second;
}

const Scene::ComponentList* Scene::FindList(const std::type_index& type) const {
    auto it = m_lists.find(type);
    return it == m_lists.end() ? nullptr : &it->second;
}

void Scene::BumpListVersions(const Component& c) {
    ForEachListKey(c, *c.m_info, [&](int, std::type_index key) {
        // All lists draw from one counter, so a version number is not handed out twice: a
        // component on two lists may give them 7 and 8.
        if (ComponentList* list = FindList(key)) list->version = ++m_listVersionCounter;
    });
}

void Scene::BumpListVersions(const Node& node) {
    for (const auto& c : node.m_components) BumpListVersions(*c);
}

void Scene::MarkListChanged(const Component& component) {
    if (component.m_node && component.m_node->m_scene == this) BumpListVersions(component);
}

void Scene::RegisterComponent(Component& c) {
    ForEachListKey(c, *c.m_info, [&](int slot, std::type_index key) {
        ComponentList& list = m_lists[key];
        // Remembers the position in each list, so UnregisterComponent can find the entry without a
        // search.
        c.m_listSlots[static_cast<std::size_t>(slot)] = static_cast<std::int32_t>(list.items.size());
        list.items.push_back(&c);
        list.version = ++m_listVersionCounter;
    });
    if (c.m_info->hasUpdate || c.m_info->hasLateUpdate) {
        // CollectUpdatables skips branches whose count is 0, so a component left out of the count
        // could miss its updates.
        c.m_node->AdjustUpdatableCount(+1);
        m_updateListDirty = true;
    }
    c.m_pendingStart = true;
    m_pendingStart.push_back(&c);
}

void Scene::UnregisterComponent(Component& c) {
    ForEachListKey(c, *c.m_info, [&](int slot, std::type_index key) {
        std::int32_t& index = c.m_listSlots[static_cast<std::size_t>(slot)];
        ComponentList* list = FindList(key);
        if (list && index >= 0 && static_cast<std::size_t>(index) < list->items.size() &&
            list->items[static_cast<std::size_t>(index)] == &c) {
            // Leaves a null instead of erasing: a ForEachActive in progress keeps valid indices,
            // and the other components' stored slots stay right. AfterWalks closes the holes
            // later.
            list->items[static_cast<std::size_t>(index)] = nullptr;
            ++list->holes;
        }
        if (list) list->version = ++m_listVersionCounter;
        index = -1;
    });
    if (c.m_info->hasUpdate || c.m_info->hasLateUpdate) {
        c.m_node->AdjustUpdatableCount(-1);
        m_updateListDirty = true;
    }
}

// ---- destroy ----

void Scene::Destroy(Node* node) {
    if (!node || !node->m_alive || node->m_pendingDestroy) return;
    // A second request for the same node is ignored. The queue holds a handle, so a node destroyed
    // by other means before the flush reads as gone there.
    node->m_pendingDestroy = true;
    m_destroyQueue.push_back(node->Handle());
}

void Scene::Destroy(Component* component) {
    if (!component || component->m_destroyed || component->m_pendingDestroy) return;
    component->m_pendingDestroy = true;
    m_componentDestroyQueue.emplace_back(component);
}

void Scene::DestroyImmediate(Node* node) {
    if (!node || !node->m_alive) return;
    if (node->m_scene != this) {
        Log::Warning("scene", "DestroyImmediate: the node \"" + node->m_name + "\" belongs to another scene");
        return;
    }
    DestroySubtreeNow(node);
}

void Scene::DestroyImmediate(Component* component) {
    if (!component || component->m_destroyed) return;
    // When this is the outermost guard, its end triggers AfterWalks, which frees the component;
    // inside a walk the memory waits for that walk.
    WalkGuard guard(*this);
    DestroyComponentNow(*component, true);
}

// Hooks run only as counterparts: OnDisable if OnEnable was called, OnDestroy if Awake was.
// m_destroyed is set before OnDestroy, so a destroy request from inside that hook returns at once.
void Scene::DestroyComponentNow(Component& c, bool detachFromNode) {
    if (c.m_destroyed) return;
    if (c.m_enabledCalled) {
        c.m_enabledCalled = false;
        c.OnDisable();
    }
    if (c.m_destroyed) return;  // the hook destroyed it already
    c.m_destroyed = true;
    if (c.m_awoken) c.OnDestroy();
    UnregisterComponent(c);
    if (detachFromNode) {
        auto& comps = c.m_node->m_components;
        for (auto it = comps.begin(); it != comps.end(); ++it) {
            if (it->get() == &c) {
                // Ownership moves to m_deadComponents, because the caller or a running walk may
                // still hold a pointer to the component.
                m_deadComponents.push_back(std::move(*it));
                comps.erase(it);
                break;
            }
        }
    }
}

void Scene::DestroySubtreeNow(Node* root) {
    WalkGuard guard(*this);
    std::vector<Node*> nodes;
    CollectSubtree(root, nodes);
    // Makes Destroy() calls from the hooks on these nodes do nothing, since they are going
    // already.
    for (Node* n : nodes) n->m_pendingDestroy = true;

    // OnDisable over the subtree, then OnDestroy, parents before children.
    std::vector<Component*> snapshot;
    // A separate pass, so that the subtree's OnDisable calls come before its first OnDestroy. A
    // nested destroy may kill some of these nodes; their slots are not reused while the guard
    // lives, so m_alive can still be trusted to tell.
    for (Node* n : nodes) {
        if (!n->m_alive) continue;
        snapshot.clear();
        for (auto& c : n->m_components) snapshot.push_back(c.get());
        for (Component* c : snapshot) {
            if (!c->m_destroyed && c->m_enabledCalled) {
                c->m_enabledCalled = false;
                c->OnDisable();
            }
        }
    }
    for (Node* n : nodes) {
        if (!n->m_alive) continue;
        snapshot.clear();
        for (auto& c : n->m_components) snapshot.push_back(c.get());
        for (Component* c : snapshot) DestroyComponentNow(*c, true);
    }
    if (!root->m_alive) return;  // a hook destroyed the root itself

    // Hooks may have added nodes or components below the root: finish them too, without waking them.
    nodes.clear();
    // Collected afresh, since the first list lacks nodes the hooks added and may hold ones they
    // destroyed.
    CollectSubtree(root, nodes);
    for (Node* n : nodes) {
        while (!n->m_components.empty()) DestroyComponentNow(*n->m_components.back(), true);
    }
    RemoveFromSiblings(root);
    for (Node* n : nodes) {
        n->m_alive = false;
        // Handles taken earlier carry the old generation and so read gone, even after the slot is
        // reused.
        ++n->m_generation;
        n->m_children.clear();
        n->m_parent = nullptr;
        n->m_updatableInBranch = 0;
        --m_liveNodes;
        m_deadNodes.push_back(n);
    }
}

void Scene::FlushDestroyed() {
    for (int round = 0; round < kMaxFlushRounds; ++round) {
        if (m_destroyQueue.empty() && m_componentDestroyQueue.empty()) return;
        std::vector<ComponentRef> components;
        // Swapped out because the hooks may push new requests while this loop runs; those are
        // taken in a later round. Requests left after 64 rounds stay queued for the next call.
        components.swap(m_componentDestroyQueue);
        for (const ComponentRef& ref : components) {
            if (Component* c = ref.Get()) DestroyImmediate(c);
        }
        std::vector<NodeHandle> nodes;
        nodes.swap(m_destroyQueue);
        for (const NodeHandle& h : nodes) {
            if (Node* n = h.Get()) DestroySubtreeNow(n);
        }
    }
    Log::Warning("scene", "FlushDestroyed: destroy hooks keep asking for more destroys; the rest waits for "
                          "the next frame");
}

void Scene::AfterWalks() {
    if (!m_deadComponents.empty()) {
        // m_pendingStart holds plain pointers, so the dead must leave it before their memory is
        // freed below.
        std::erase_if(m_pendingStart, [](Component* c) { return c->m_destroyed; });
        // The per-frame lists may hold the dead: remake them before the next walk.
        m_updateList.clear();
        m_lateUpdateList.clear();
        m_updateListDirty = true;
        std::vector<std::unique_ptr<Component>> dead;
        dead.swap(m_deadComponents);
        dead.clear();  // destructors may not add more: no hooks run here
    }
    if (!m_deadNodes.empty()) {
        // Slots become reusable only here, so a CreateNode during a walk cannot turn a node the
        // walk still holds into a different one.
        for (Node* n : m_deadNodes) m_freeNodes.push_back(n);
        m_deadNodes.clear();
    }
    // Compact per-type lists that are mostly holes.
    for (auto& entry : m_lists) {
        const std::type_index key = entry.first;
        ComponentList& list = entry.second;
        // Compacts only with at least 64 holes that make up at least half the list: 64 holes in
        // 100 entries qualify, 64 in 200 do not.
        if (list.holes < 64 || list.holes * 2 < list.items.size()) continue;
        std::size_t out = 0;
        for (Component* c : list.items) {
            if (!c) continue;
            ForEachListKey(*c, *c->m_info, [&](int slot, std::type_index k) {
                // Only the slot for this list's key changes; the component's positions in its
                // other lists still hold. The live entries keep their order, so the list's version
                // needs no change.
                if (k == key) c->m_listSlots[static_cast<std::size_t>(slot)] = static_cast<std::int32_t>(out);
            });
            list.items[out++] = c;
        }
        list.items.resize(out);
        list.holes = 0;
    }
}

// ---- the frame ----

void Scene::RunStart() {
    if (m_pendingStart.empty()) return;
    WalkGuard guard(*this);
    std::vector<Component*> pending;
    // Components added by a Start hook land in the emptied m_pendingStart and wait for the next
    // RunStart.
    pending.swap(m_pendingStart);
    for (Component* c : pending) {
        if (c->m_destroyed) continue;
        if (c->m_started) {
            c->m_pendingStart = false;
            continue;
        }
        if (c->m_awoken && c->IsActiveAndEnabled()) {
            c->m_pendingStart = false;
            c->m_started = true;
            c->Start();
        } else {
            m_pendingStart.push_back(c);  // waits until it is active and enabled
        }
    }
}

void Scene::CollectUpdatables(Node* node) {
    if (node->m_updatableInBranch <= 0) return;
    for (auto& c : node->m_components) {
        if (c->m_destroyed) continue;
        if (c->m_info->hasUpdate) m_updateList.push_back(c.get());
        if (c->m_info->hasLateUpdate) m_lateUpdateList.push_back(c.get());
    }
    for (Node* child : node->m_children) CollectUpdatables(child);
}

void Scene::RebuildUpdateList() {
    // A running walk indexes these lists, so they are left alone during it; the dirty flag stays
    // set and a later call outside a walk rebuilds them.
    if (!m_updateListDirty || m_walkDepth > 0) return;
    m_updateList.clear();
    m_lateUpdateList.clear();
    for (Node* root : m_roots) CollectUpdatables(root);
    m_updateListDirty = false;
}

void Scene::RunUpdate() {
    ++m_updateCount;
    // Start comes first so that components started now also get Update this frame. The rebuild
    // follows, as Start may change the tree, and precedes the guard, under which it would be
    // refused.
    RunStart();
    RebuildUpdateList();
    WalkGuard guard(*this);
    const std::size_t n = m_updateList.size();
    for (std::size_t i = 0; i < n && i < m_updateList.size(); ++i) {
        Component* c = m_updateList[i];
        // A component added by a Start hook can already be in the rebuilt list; m_started holds
        // back its Update until it has had its own Start.
        if (!c->m_destroyed && c->m_started && c->IsActiveAndEnabled()) c->Update();
    }
}

void Scene::RunLateUpdate() {
    // Picks up tree and component changes made since RunUpdate built the lists.
    RebuildUpdateList();
    WalkGuard guard(*this);
    const std::size_t n = m_lateUpdateList.size();
    for (std::size_t i = 0; i < n && i < m_lateUpdateList.size(); ++i) {
        Component* c = m_lateUpdateList[i];
        if (!c->m_destroyed && c->m_started && c->IsActiveAndEnabled()) c->LateUpdate();
    }
}

void Scene::UpdateBranch(Node* node) {
    const Node* parent = node->m_parent;
    // A node is stale when its own transform changed or its parent's stamp differs from the one it
    // last saw. Roots compare against kNoParentStamp, so a node that has just become a root also
    // counts as stale.
    const bool stale = node->m_localDirty ||
                       node->m_parentStampSeen != (parent ? parent->m_worldStamp : Node::kNoParentStamp);
    // m_branchDirty lets the pass descend through a node that is itself up to date to reach a
    // change further down.
    if (!stale && !node->m_branchDirty) return;
    if (stale) node->RecomputeWorld();  // the parent is up to date: the pass goes top down
    for (Node* child : node->m_children) UpdateBranch(child);
    node->m_branchDirty = false;
}

void Scene::UpdateWorldTransforms() {
    for (Node* root : m_roots) UpdateBranch(root);
}

}  // namespace engine
