// The pointer and selection events of an interface node as handler slots that panels fill from code.
// Each slot holds several handlers, run in the order they were added; setting a slot replaces what
// it held. An empty slot lets the event pass on up the tree (the node does not take it).
#pragma once

#include <functional>
#include <vector>

#include "engine/ui/EventData.h"
#include "engine/ui/EventHandler.h"

class UIEventListener : public engine::EventTrigger {
public:
    static constexpr const char* kTypeName = "UIEventListener";
    std::string_view TypeName() const override { return kTypeName; }

    using PointerDelegate = engine::EventTrigger::PointerHandler;
    using BaseDelegate = engine::EventTrigger::BaseHandler;
    using AxisDelegate = engine::EventTrigger::AxisHandler;

    // The listener of `go`, added to it when it has none; null for a null node.
    static UIEventListener* Get(engine::Node* go);

    // One slot per event, named as the panels know them. Add* appends, Set* replaces.
    struct PointerSlot {
        UIEventListener* owner;
        engine::EventType type;
        void Add(PointerDelegate d) const { owner->AddPointer(type, std::move(d)); }
        void Set(PointerDelegate d) const { owner->SetPointer(type, std::move(d)); }
        std::size_t Count() const { return owner->HandlerCount(type); }
    };
    struct BaseSlot {
        UIEventListener* owner;
        engine::EventType type;
        void Add(BaseDelegate d) const { owner->AddBase(type, std::move(d)); }
        void Set(BaseDelegate d) const { owner->SetBase(type, std::move(d)); }
        std::size_t Count() const { return owner->HandlerCount(type); }
    };
    struct AxisSlot {
        UIEventListener* owner;
        void Add(AxisDelegate d) const { owner->AddMove(std::move(d)); }
        void Set(AxisDelegate d) const { owner->SetMove(std::move(d)); }
        std::size_t Count() const { return owner->HandlerCount(engine::EventType::Move); }
    };

    PointerSlot _OnPointerEnter() { return {this, engine::EventType::PointerEnter}; }
    PointerSlot _OnPointerExit() { return {this, engine::EventType::PointerExit}; }
    PointerSlot _OnDrag() { return {this, engine::EventType::Drag}; }
    PointerSlot _OnDrop() { return {this, engine::EventType::Drop}; }
    PointerSlot _OnPointerDown() { return {this, engine::EventType::PointerDown}; }
    PointerSlot _OnPointerUp() { return {this, engine::EventType::PointerUp}; }
    PointerSlot _OnPointerClick() { return {this, engine::EventType::PointerClick}; }
    BaseSlot _OnSelect() { return {this, engine::EventType::Select}; }
    BaseSlot _OnDeselect() { return {this, engine::EventType::Deselect}; }
    PointerSlot _OnScroll() { return {this, engine::EventType::Scroll}; }
    AxisSlot _OnMove() { return {this}; }
    BaseSlot _OnUpdateSelected() { return {this, engine::EventType::UpdateSelected}; }
    PointerSlot _OnInitializePotentialDrag() { return {this, engine::EventType::InitializePotentialDrag}; }
    PointerSlot _OnBeginDrag() { return {this, engine::EventType::BeginDrag}; }
    PointerSlot _OnEndDrag() { return {this, engine::EventType::EndDrag}; }
    BaseSlot _OnSubmit() { return {this, engine::EventType::Submit}; }
    BaseSlot _OnCancel() { return {this, engine::EventType::Cancel}; }
};
