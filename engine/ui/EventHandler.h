// The base of interface components: a component that may take pointer, selection and navigation
// events. A component says which events it takes (HandledEvents); the event system delivers each
// event to the nearest node, from the hit target up the tree, that has an enabled component taking
// it, and there to every such component on that node, in the order they were added.
#pragma once

#include <functional>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/EventData.h"

namespace engine {

class RectTransform;

class UIBehaviour : public Component {
public:
    // The events this component takes now (may change, e.g. when an event trigger gains a handler).
    virtual EventMask HandledEvents() const { return 0; }

    virtual void OnPointerEnter(PointerEventData&) {}
    virtual void OnPointerExit(PointerEventData&) {}
    virtual void OnPointerDown(PointerEventData&) {}
    virtual void OnPointerUp(PointerEventData&) {}
    virtual void OnPointerClick(PointerEventData&) {}
    virtual void OnInitializePotentialDrag(PointerEventData&) {}
    virtual void OnBeginDrag(PointerEventData&) {}
    virtual void OnDrag(PointerEventData&) {}
    virtual void OnEndDrag(PointerEventData&) {}
    virtual void OnDrop(PointerEventData&) {}
    virtual void OnScroll(PointerEventData&) {}
    virtual void OnSelect(BaseEventData&) {}
    virtual void OnDeselect(BaseEventData&) {}
    virtual void OnUpdateSelected(BaseEventData&) {}
    virtual void OnMove(AxisEventData&) {}
    virtual void OnSubmit(BaseEventData&) {}
    virtual void OnCancel(BaseEventData&) {}

    // Calls the method for `type`. `data` must be a PointerEventData for pointer and drag events and
    // an AxisEventData for Move.
    void Dispatch(EventType type, BaseEventData& data);

    // This node's rectangle (added when missing).
    RectTransform* GetRectTransform();
};

// A component that runs handlers set from code for any of the events (what panels attach to nodes
// to hear taps and drags). Each slot holds several handlers, run in the order they were added.
class EventTrigger : public UIBehaviour {
public:
    static constexpr const char* kTypeName = "EventTrigger";
    std::string_view TypeName() const override { return kTypeName; }

    using PointerHandler = std::function<void(PointerEventData&)>;
    using BaseHandler = std::function<void(BaseEventData&)>;
    using AxisHandler = std::function<void(AxisEventData&)>;

    // Adds a handler to a pointer or drag event's slot (PointerEnter .. Scroll).
    void AddPointer(EventType type, PointerHandler handler);
    // Replaces every handler of the slot with this one.
    void SetPointer(EventType type, PointerHandler handler);
    // Select, Deselect, UpdateSelected, Submit, Cancel.
    void AddBase(EventType type, BaseHandler handler);
    void SetBase(EventType type, BaseHandler handler);
    void AddMove(AxisHandler handler);
    void SetMove(AxisHandler handler);
    // Empties a slot.
    void Clear(EventType type);
    std::size_t HandlerCount(EventType type) const;

    EventMask HandledEvents() const override;

    void OnPointerEnter(PointerEventData& e) override { RunPointer(EventType::PointerEnter, e); }
    void OnPointerExit(PointerEventData& e) override { RunPointer(EventType::PointerExit, e); }
    void OnPointerDown(PointerEventData& e) override { RunPointer(EventType::PointerDown, e); }
    void OnPointerUp(PointerEventData& e) override { RunPointer(EventType::PointerUp, e); }
    void OnPointerClick(PointerEventData& e) override { RunPointer(EventType::PointerClick, e); }
    void OnInitializePotentialDrag(PointerEventData& e) override {
        RunPointer(EventType::InitializePotentialDrag, e);
    }
    void OnBeginDrag(PointerEventData& e) override { RunPointer(EventType::BeginDrag, e); }
    void OnDrag(PointerEventData& e) override { RunPointer(EventType::Drag, e); }
    void OnEndDrag(PointerEventData& e) override { RunPointer(EventType::EndDrag, e); }
    void OnDrop(PointerEventData& e) override { RunPointer(EventType::Drop, e); }
    void OnScroll(PointerEventData& e) override { RunPointer(EventType::Scroll, e); }
    void OnSelect(BaseEventData& e) override { RunBase(EventType::Select, e); }
    void OnDeselect(BaseEventData& e) override { RunBase(EventType::Deselect, e); }
    void OnUpdateSelected(BaseEventData& e) override { RunBase(EventType::UpdateSelected, e); }
    void OnMove(AxisEventData& e) override;
    void OnSubmit(BaseEventData& e) override { RunBase(EventType::Submit, e); }
    void OnCancel(BaseEventData& e) override { RunBase(EventType::Cancel, e); }

private:
    void RunPointer(EventType type, PointerEventData& e);
    void RunBase(EventType type, BaseEventData& e);

    std::vector<PointerHandler> m_pointer[kEventTypeCount];
    std::vector<BaseHandler> m_base[kEventTypeCount];
    std::vector<AxisHandler> m_move;
};

}  // namespace engine
