// A component: behaviour or data attached to a node (a camera, a mesh renderer, a panel script).
//
// Lifecycle, in the order the hooks run for one component:
//   Awake      once, when the component's node is active in the hierarchy for the first time: right
//              after AddComponent when it already is (after Configure for components made from a
//              template), otherwise when the node first becomes active.
//   OnEnable   after Awake, and whenever the component becomes active and enabled again (SetEnabled,
//              or its node becoming active in the hierarchy).
//   Start      once, at the start of the first Scene::RunUpdate (RunStart) at which the component is
//              active and enabled: always before the first Update it gets. A component added during
//              an Update walk starts at the next frame's RunUpdate.
//   Update     every frame (Scene::RunUpdate) while active and enabled, in tree order.
//   LateUpdate every frame (Scene::RunLateUpdate) while active and enabled, in tree order.
//   OnDisable  when the component stops being active and enabled (SetEnabled(false), its node or an
//              ancestor deactivated, or before OnDestroy when it is destroyed while active).
//   OnDestroy  once, when the component or its node is destroyed, if Awake ran.
//
// Hooks may change the tree freely (create, reparent, activate, destroy nodes, add components): the
// scene defers what would disturb a walk in progress (see Scene.h).
//
// Ownership: the node owns its components; Node::AddComponent returns a plain pointer that stays
// valid until the component or its node is destroyed. Keep a ComponentHandle<T> when the component may
// go away while you hold it.
//
// Per-type lists: the scene keeps, for every component type, the list of its live components (see
// Scene::ForEachActive). A component is listed under its own dynamic type and, when its class says
//   using ComponentListBase = Graphic;
// also under that base (and the base's own ComponentListBase, up to four levels), so that the UI can
// walk every graphic and the renderer every mesh renderer without walking the tree.
#pragma once

#include <array>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string_view>
#include <type_traits>
#include <typeindex>

namespace engine {

class Node;
class Scene;
class AssetContext;

// What the scene needs to know about a component's class: the lists it belongs to and which per-frame
// hooks it overrides (a class that overrides neither Update nor LateUpdate costs nothing per frame).
// Built once per class by ComponentTypeInfo::For<T>(); AddComponent<T> and the registry use it, and
// each component points at its class's (a scene holds tens of thousands of components).
struct ComponentTypeInfo {
    static constexpr int kMaxListKeys = 4;
    std::array<std::type_index, kMaxListKeys> listBases{typeid(void), typeid(void), typeid(void),
                                                        typeid(void)};
    int listBaseCount = 0;
    bool hasUpdate = true;
    bool hasLateUpdate = true;

    template <typename T>
    static ComponentTypeInfo Of();
    // The one ComponentTypeInfo::Of<T>() of the program, for components to point at.
    template <typename T>
    static const ComponentTypeInfo& For() {
        static const ComponentTypeInfo info = Of<T>();
        return info;
    }
};

class Component {
public:
    Component() = default;
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    // The type's name as templates spell it ("Camera", "MeshRenderer"); registered components
    // override it with the name they are registered under.
    virtual std::string_view TypeName() const { return "Component"; }

    // Sets properties from a template's component object ({"type": "...", ...properties}). Runs
    // after every node and component of the template instance exists (so paths to other nodes of the
    // instance resolve through `context`) and before Awake. A property naming another asset (a
    // material "Materials/Star", a sprite "UI/icon") is resolved by the component itself through
    // context.Assets(). Bad or unknown properties: a log line, the rest still applied.
    virtual void Configure(const nlohmann::json& properties, AssetContext& context);

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // The node this component is attached to (never null while the component lives).
    Node* GetNode() const { return m_node; }
    Scene* GetScene() const;

    bool Enabled() const { return m_enabled; }
    // Enables or disables the component; runs OnEnable / OnDisable when its node is active in the
    // hierarchy and the state changes.
    void SetEnabled(bool enabled);
    // Enabled, not destroyed, and its node active in the hierarchy.
    bool IsActiveAndEnabled() const;
    // True once the component is destroyed (it may still be reachable from a walk in progress).
    bool IsDestroyed() const { return m_destroyed; }

    // A number unique among all components of the scene, never reused; ComponentHandle uses it.
    std::uint64_t Serial() const { return m_serial; }

private:
    friend class Node;
    friend class Scene;

    static const ComponentTypeInfo kNoTypeInfo;

    Node* m_node = nullptr;
    std::uint64_t m_serial = 0;
    const ComponentTypeInfo* m_info = &kNoTypeInfo;  // the class's, set when attached
    // Where this component sits in the scene's per-type lists (one slot per list key), -1 when not.
    std::array<std::int32_t, ComponentTypeInfo::kMaxListKeys + 1> m_listSlots{-1, -1, -1, -1, -1};
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_started = false;
    bool m_enabledCalled = false;  // OnEnable ran and OnDisable has not yet
    bool m_destroyed = false;
    bool m_pendingStart = false;
    bool m_awakeQueued = false;
    bool m_pendingDestroy = false;
};

namespace detail {
template <typename T, typename = void>
struct ListBaseOf {
    using type = void;
};
template <typename T>
struct ListBaseOf<T, std::void_t<typename T::ComponentListBase>> {
    using type = typename T::ComponentListBase;
};

template <typename T>
constexpr bool OverridesUpdate() {
    if constexpr (requires { &T::Update; }) {
        return !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
    } else {
        return true;
    }
}
template <typename T>
constexpr bool OverridesLateUpdate() {
    if constexpr (requires { &T::LateUpdate; }) {
        return !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
    } else {
        return true;
    }
}

template <typename T>
void AddListBases(ComponentTypeInfo& info) {
    using Base = typename ListBaseOf<T>::type;
    if constexpr (!std::is_void_v<Base> && !std::is_same_v<Base, T>) {
        static_assert(std::is_base_of_v<Component, Base>, "ComponentListBase must be a Component");
        if (info.listBaseCount < ComponentTypeInfo::kMaxListKeys) {
            info.listBases[static_cast<std::size_t>(info.listBaseCount++)] = typeid(Base);
        }
        AddListBases<Base>(info);
    }
}
}  // namespace detail

template <typename T>
ComponentTypeInfo ComponentTypeInfo::Of() {
    static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
    ComponentTypeInfo info;
    info.hasUpdate = detail::OverridesUpdate<T>();
    info.hasLateUpdate = detail::OverridesLateUpdate<T>();
    detail::AddListBases<T>(info);
    return info;
}

}  // namespace engine
