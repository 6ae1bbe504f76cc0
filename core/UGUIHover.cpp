/*
 * Keeps one flag, shared by every marked node through UIManager, in step with pointer events.
 */
#include "core/UGUIHover.h"

#include "core/UIManager.h"
#include "engine/scene/Node.h"
#include "engine/ui/EventSystem.h"

UGUIHover* UGUIHover::Get(engine::Node* go) {
    if (!go) return nullptr;
    if (auto* existing = go->GetComponent<UGUIHover>()) return existing;
    return go->AddComponent<UGUIHover>();
}

// The mask names the three events that have handlers below.
engine::EventMask UGUIHover::HandledEvents() const {
    return engine::EventBit(engine::EventType::PointerEnter) | engine::EventBit(engine::EventType::PointerExit) |
           engine::EventBit(engine::EventType::Drag);
}

void UGUIHover::OnPointerEnter(engine::PointerEventData&) { UIManager::singleton().IsHoverUI = true; }

void UGUIHover::OnPointerExit(engine::PointerEventData&) { UIManager::singleton().IsHoverUI = false; }

void UGUIHover::OnDrag(engine::PointerEventData& e) {
    engine::EventSystem* events = engine::EventSystem::Current();
    // A drag asks the event system afresh instead of relying on the last enter or exit; with no
    // current event system the flag becomes false.
    UIManager::singleton().IsHoverUI = events && events->IsPointerOverUI(e.pointerId);
}
