// Weak references to nodes and components that read as gone once their target is destroyed.
//
// A NodeHandle is a node's address plus the generation the node had when the handle was taken; a node
// slot's generation changes when the node is destroyed, so a stale handle gives nullptr even after
// the slot is reused by a new node. Handles are cheap to copy and compare and may be kept anywhere,
// even past the end of their Scene: a handle of a destroyed scene reads as gone too (SceneTickets).
//
//   NodeHandle m_cameraRoot;                       // a cached lookup
//   Node* root = m_cameraRoot.Get();
//   if (!root) { root = scene.FindByName("CameraRoot"); m_cameraRoot = root ? root->Handle() : NodeHandle{}; }
#pragma once

#include <cstdint>
#include <cstddef>
#include <functional>

namespace engine {

class Node;
class Component;

class NodeHandle {
public:
    NodeHandle() = default;

    // The node, or nullptr when the handle is empty or the node has been destroyed (a node waiting
    // for its deferred destroy is still there).
    Node* Get() const;
    explicit operator bool() const { return Get() != nullptr; }
    // Whether the handle was ever set (it may still read as gone).
    bool IsSet() const { return m_node != nullptr; }
    void Reset() { *this = NodeHandle{}; }

    bool operator==(const NodeHandle&) const = default;
    std::size_t Hash() const noexcept {
        return std::hash<const void*>{}(m_node) ^ (static_cast<std::size_t>(m_generation) * 0x9e3779b97f4a7c15ull);
    }

private:
    friend class Node;
    NodeHandle(Node* node, std::uint32_t generation, std::uint32_t sceneTicket)
        : m_node(node), m_generation(generation), m_sceneTicket(sceneTicket) {}

    Node* m_node = nullptr;
    std::uint32_t m_generation = 0;
    std::uint32_t m_sceneTicket = 0;  // the node's scene, checked before the node is read
};

// A weak reference to any component: its node's handle and the component's never-reused serial.
// Get() checks that the node lives and still holds that component (a short scan of the node's
// components, no hashing).
class ComponentRef {
public:
    ComponentRef() = default;
    explicit ComponentRef(Component* component);

    Component* Get() const;
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() { *this = ComponentRef{}; }
    bool operator==(const ComponentRef&) const = default;

private:
    NodeHandle m_node;
    Component* m_component = nullptr;
    std::uint64_t m_serial = 0;
};

// The typed form: ComponentHandle<Camera> m_mainCamera{camera}; m_mainCamera.Get() is a Camera* or null.
template <typename T>
class ComponentHandle {
public:
    ComponentHandle() = default;
    explicit ComponentHandle(T* component) : m_ref(component) {}

    T* Get() const { return static_cast<T*>(m_ref.Get()); }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() { m_ref.Reset(); }
    bool operator==(const ComponentHandle&) const = default;

private:
    ComponentRef m_ref;
};

}  // namespace engine

template <>
struct std::hash<engine::NodeHandle> {
    std::size_t operator()(const engine::NodeHandle& h) const noexcept { return h.Hash(); }
};
