// What the event system hands to interface handlers: pointer, selection and navigation events.
// Screen positions are pixels from the bottom-left corner (see RectMath.h).
#pragma once

#include <cstdint>

#include "engine/math/Vec2.h"

namespace engine {

class Node;

// Every event a handler can take, in the order the event system may raise them for one pointer.
enum class EventType : std::uint8_t {
    PointerEnter,
    PointerExit,
    PointerDown,
    PointerUp,
    PointerClick,
    InitializePotentialDrag,
    BeginDrag,
    Drag,
    EndDrag,
    Drop,
    Scroll,
    Select,
    Deselect,
    UpdateSelected,
    Move,
    Submit,
    Cancel,
};
inline constexpr int kEventTypeCount = 17;

// A set of EventType values.
using EventMask = std::uint32_t;
constexpr EventMask EventBit(EventType t) { return EventMask{1} << static_cast<int>(t); }
inline constexpr EventMask kPointerEvents =
    EventBit(EventType::PointerEnter) | EventBit(EventType::PointerExit) | EventBit(EventType::PointerDown) |
    EventBit(EventType::PointerUp) | EventBit(EventType::PointerClick);
inline constexpr EventMask kDragEvents = EventBit(EventType::InitializePotentialDrag) |
                                         EventBit(EventType::BeginDrag) | EventBit(EventType::Drag) |
                                         EventBit(EventType::EndDrag);

const char* EventTypeName(EventType t);

enum class PointerButton : std::uint8_t { Left, Right, Middle };

// Pointer ids: touches keep their platform id (0 and up); the mouse buttons use these.
inline constexpr int kMouseLeftId = -1;
inline constexpr int kMouseRightId = -2;
inline constexpr int kMouseMiddleId = -3;

// The base of every event's data; a handler may mark it used.
struct BaseEventData {
    Node* selectedObject = nullptr;  // the currently selected node, if any
    bool used = false;
    void Use() { used = true; }
};

// One pointer (a mouse button or a touch) as the event system tracks it from press to release.
struct PointerEventData : BaseEventData {
    int pointerId = kMouseLeftId;
    PointerButton button = PointerButton::Left;
    Vec2 position;       // now, pixels
    Vec2 delta;          // movement since the previous event system step, pixels
    Vec2 pressPosition;  // where the press began, pixels
    Vec2 scrollDelta;    // wheel notches (y up positive) of this step
    bool dragging = false;       // moved past the drag threshold since the press
    bool eligibleForClick = false;
    bool useDragThreshold = true;  // a handler of InitializePotentialDrag may start drags at once
    int clickCount = 0;
    float clickTime = 0;  // unscaled seconds of the last click

    Node* pointerEnter = nullptr;     // the topmost raycast target under the pointer
    Node* rawPointerPress = nullptr;  // the target hit by the press
    Node* pointerPress = nullptr;     // the node whose handler took the press (or the click handler)
    Node* pointerDrag = nullptr;      // the node whose handler takes the drag
    Node* currentRaycast = nullptr;   // the target hit in this step
    Vec2 currentRaycastPosition;

    bool IsPointerMoving() const { return delta.LengthSq() > 0; }
};

enum class MoveDirection : std::uint8_t { None, Left, Up, Right, Down };

struct AxisEventData : BaseEventData {
    Vec2 moveVector;
    MoveDirection moveDir = MoveDirection::None;
};

}  // namespace engine
