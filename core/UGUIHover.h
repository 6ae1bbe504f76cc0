// Marks interface nodes over which the pointer counts as "on the interface" (UIManager::IsHoverUI):
// entering sets it, leaving clears it, and while dragging it follows whether the pointer is over
// any interface element. Layouts attach it to the panels' backgrounds.
#pragma once

#include "engine/ui/EventHandler.h"

class UGUIHover : public engine::UIBehaviour {
public:
    static constexpr const char* kTypeName = "UGUIHover";
    std::string_view TypeName() const override { return kTypeName; }

    // The hover marker of `go`, added when it has none; null for a null node.
    static UGUIHover* Get(engine::Node* go);

    engine::EventMask HandledEvents() const override;
    void OnPointerEnter(engine::PointerEventData& e) override;
    void OnPointerExit(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
};
