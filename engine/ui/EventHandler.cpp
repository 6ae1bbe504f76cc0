/*
 * Turns an event type into a call of the matching virtual method, and keeps the handler lists of
 * EventTrigger. An event enters through Dispatch, which picks the method; in an EventTrigger that
 * method runs the handlers of one slot through RunPointer, RunBase or the loop in OnMove. Slots
 * are split by the kind of data their handlers take, and the Add and Set methods refuse a type
 * that belongs to another kind. HandledEvents is worked out from the filled slots, so the events
 * taken follow the handlers present.
 */
#include "engine/ui/EventHandler.h"

#include <string>

#include "engine/log/Log.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// The table follows the order of EventType, so a new type needs its name at the same place. A
// value outside the range gives "?" instead of reading past the table.
const char* EventTypeName(EventType t) {
    static const char* const kNames[kEventTypeCount] = {
        "PointerEnter", "PointerExit", "PointerDown", "PointerUp",  "PointerClick",   "InitializePotentialDrag",
        "BeginDrag",    "Drag",        "EndDrag",     "Drop",       "Scroll",         "Select",
        "Deselect",     "UpdateSelected", "Move",     "Submit",     "Cancel"};
    int i = static_cast<int>(t);
    return i >= 0 && i < kEventTypeCount ? kNames[i] : "?";
}

namespace {
// Relies on the order of the enum: PointerEnter to Scroll are 0 to 10 and carry PointerEventData,
// while Select, at 11, starts the rest.
bool IsPointerEvent(EventType t) { return t <= EventType::Scroll; }
}  // namespace

void UIBehaviour::Dispatch(EventType type, BaseEventData& data) {
    auto& p = static_cast<PointerEventData&>(data);
    switch (type) {
        case EventType::PointerEnter: OnPointerEnter(p); break;
        case EventType::PointerExit: OnPointerExit(p); break;
        case EventType::PointerDown: OnPointerDown(p); break;
        case EventType::PointerUp: OnPointerUp(p); break;
        case EventType::PointerClick: OnPointerClick(p); break;
        case EventType::InitializePotentialDrag: OnInitializePotentialDrag(p); break;
        case EventType::BeginDrag: OnBeginDrag(p); break;
        case EventType::Drag: OnDrag(p); break;
        case EventType::EndDrag: OnEndDrag(p); break;
        case EventType::Drop: OnDrop(p); break;
        case EventType::Scroll: OnScroll(p); break;
        case EventType::Select: OnSelect(data); break;
        case EventType::Deselect: OnDeselect(data); break;
        case EventType::UpdateSelected: OnUpdateSelected(data); break;
        case EventType::Move: OnMove(static_cast<AxisEventData&>(data)); break;
        case EventType::Submit: OnSubmit(data); break;
        case EventType::Cancel: OnCancel(data); break;
    }
}

RectTransform* UIBehaviour::GetRectTransform() { return RectTransform::Of(GetNode()); }

void EventTrigger::AddPointer(EventType type, PointerHandler handler) {
    if (!IsPointerEvent(type)) {
        Log::Warning("ui", std::string("EventTrigger::AddPointer: ") + EventTypeName(type) +
                               " is not a pointer event; use AddBase or AddMove");
        return;
    }
    if (handler) m_pointer[static_cast<int>(type)].push_back(std::move(handler));
}

void EventTrigger::SetPointer(EventType type, PointerHandler handler) {
    if (!IsPointerEvent(type)) {
        // Called with a null handler only to log the warning; the slot stays as it was.
        AddPointer(type, nullptr);
        return;
    }
    // Clearing comes before the add, so a null handler just leaves the slot empty.
    m_pointer[static_cast<int>(type)].clear();
    AddPointer(type, std::move(handler));
}

void EventTrigger::AddBase(EventType type, BaseHandler handler) {
    // Move is refused here too, because its handlers take AxisEventData and live in m_move.
    if (IsPointerEvent(type) || type == EventType::Move) {
        Log::Warning("ui", std::string("EventTrigger::AddBase: ") + EventTypeName(type) +
                               " takes pointer or axis data; use AddPointer or AddMove");
        return;
    }
    if (handler) m_base[static_cast<int>(type)].push_back(std::move(handler));
}

void EventTrigger::SetBase(EventType type, BaseHandler handler) {
    if (IsPointerEvent(type) || type == EventType::Move) {
        AddBase(type, nullptr);
        return;
    }
    m_base[static_cast<int>(type)].clear();
    AddBase(type, std::move(handler));
}

void EventTrigger::AddMove(AxisHandler handler) {
    if (handler) m_move.push_back(std::move(handler));
}

void EventTrigger::SetMove(AxisHandler handler) {
    m_move.clear();
    AddMove(std::move(handler));
}

void EventTrigger::Clear(EventType type) {
    m_pointer[static_cast<int>(type)].clear();
    m_base[static_cast<int>(type)].clear();
    if (type == EventType::Move) m_move.clear();
}

std::size_t EventTrigger::HandlerCount(EventType type) const {
    if (type == EventType::Move) return m_move.size();
    return m_pointer[static_cast<int>(type)].size() + m_base[static_cast<int>(type)].size();
}

EventMask EventTrigger::HandledEvents() const {
    EventMask m = 0;
    for (int i = 0; i < kEventTypeCount; ++i) {
        // For example, handlers for PointerClick (4) and Submit (15) give 0x10 | 0x8000 = 0x8010.
        if (HandlerCount(static_cast<EventType>(i)) > 0) m |= EventMask{1} << i;
    }
    return m;
}

void EventTrigger::RunPointer(EventType type, PointerEventData& e) {
    // Handlers may add handlers to this slot; run those that were there when the event came.
    auto& slot = m_pointer[static_cast<int>(type)];
    std::size_t n = slot.size();
    for (std::size_t i = 0; i < n && i < slot.size(); ++i) {
        // Runs a copy, because a handler that adds to or clears this slot could otherwise destroy
        // the function while it runs. The test against slot.size() stops the loop when the slot
        // shrinks: if the second of three handlers clears it, the third is not run.
        PointerHandler h = slot[i];
        h(e);
    }
}

void EventTrigger::RunBase(EventType type, BaseEventData& e) {
    auto& slot = m_base[static_cast<int>(type)];
    std::size_t n = slot.size();
    for (std::size_t i = 0; i < n && i < slot.size(); ++i) {
        BaseHandler h = slot[i];
        h(e);
    }
}

void EventTrigger::OnMove(AxisEventData& e) {
    // As in RunPointer, the count is taken first, so a handler added during this event waits for
    // the next one.
    std::size_t n = m_move.size();
    for (std::size_t i = 0; i < n && i < m_move.size(); ++i) {
        AxisHandler h = m_move[i];
        h(e);
    }
}

}  // namespace engine
