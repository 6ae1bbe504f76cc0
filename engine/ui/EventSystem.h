// The pointer event system: each frame (at the engine's EventSystem stage) it reads the mouse and
// the touches from Input, finds the topmost raycast-target graphic under every pointer, and raises
// the events of the pointer's press, drag and release, each delivered to the nearest node from the
// hit target up the tree that has a component taking it.
//
// For one pointer:
//   moving        exit / enter on the nodes between the old and the new target (below their common
//                 ancestor), each on the node itself
//   press         PointerDown (nearest handler; when none takes it, the nearest click handler is
//                 the pressed node), InitializePotentialDrag on the nearest drag handler, and the
//                 selection moves to the nearest selectable (or is cleared)
//   move          once the pointer is `DragThreshold()` pixels from the press: BeginDrag, then Drag
//                 on every move. When the drag handler is not the pressed node, the pressed node gets
//                 PointerUp at once and no click (a drag that starts over a button inside a scroll
//                 view does not click the button)
//   release       PointerUp, then PointerClick when released over the pressed node's click handler;
//                 a click that ends a drag arrives with `dragging` set; then Drop on the nearest drop
//                 handler under the pointer and EndDrag
//   wheel         Scroll on the nearest scroll handler under the mouse
// Every frame the selected node gets UpdateSelected; Return, Escape and the arrows give Submit,
// Cancel and Move to it. Touches take precedence over the mouse while any finger is down.
#pragma once

#include <map>
#include <vector>

#include "engine/scene/Handle.h"
#include "engine/ui/EventData.h"

namespace engine {

class Input;
class Node;
class Scene;
class UiSystem;

class EventSystem {
public:
    EventSystem(Scene& scene, UiSystem& ui);
    ~EventSystem();
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    // The event system of the running interface (the last constructed that is still alive), or null.
    static EventSystem* Current();

    // One step: reads `input`, raises the events. `unscaledTime` stamps clicks.
    void Process(const Input& input, double unscaledTime);
    const Input* GetInput() const { return m_input; }

    // Pixels a pointer must move from its press before a drag begins (default 10).
    float DragThreshold() const { return m_dragThreshold; }
    void SetDragThreshold(float px) { m_dragThreshold = px < 0 ? 0 : px; }

    // Whether the pointer (the mouse, or a touch id) is over an interface graphic that takes
    // pointer events, as of the last step. kAnyPointer: any pointer.
    static constexpr int kAnyPointer = -100;
    bool IsPointerOverUI(int pointerId = kAnyPointer) const;

    Node* Selected() const { return m_selected.Get(); }
    // Moves the selection (Deselect to the old node, Select to the new); null clears it.
    void SetSelected(Node* node);

    // The nearest node at or above `target` with an enabled component that takes `type`.
    static Node* FindHandler(Node* target, EventType type);
    // Raises `type` on every enabled component of `node` that takes it; false when none did.
    static bool Execute(Node* node, EventType type, BaseEventData& data);
    // Execute on FindHandler(target, type); the node that handled it, or null.
    static Node* ExecuteHierarchy(Node* target, EventType type, BaseEventData& data);

private:
    struct Pointer {
        PointerEventData data;
        NodeHandle enter;
        NodeHandle press;
        NodeHandle rawPress;
        NodeHandle drag;
        bool pressed = false;
        bool seen = false;
    };
    void Refresh(Pointer& p);
    void HandleEnterExit(Pointer& p, Node* newTarget);
    void Press(Pointer& p, Node* hit, double time);
    void Move(Pointer& p);
    void Release(Pointer& p, Node* hit);
    void StepPointer(Pointer& p, Vec2 position, bool down, bool up, double time);
    void Navigation(const Input& input);

    Scene& m_scene;
    UiSystem& m_ui;
    EventSystem* m_previous = nullptr;
    const Input* m_input = nullptr;
    float m_dragThreshold = 10;
    std::map<int, Pointer> m_pointers;
    NodeHandle m_selected;
};

}  // namespace engine
