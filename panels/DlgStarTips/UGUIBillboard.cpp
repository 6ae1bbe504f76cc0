/*
 * Cancels its parents' tilt by giving the node an identity world rotation in LateUpdate, and
 * registers the component by name.
 */
#include "panels/DlgStarTips/UGUIBillboard.h"

#include "engine/math/Quat.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Node.h"
#include "engine/ui/RectTransform.h"

void UGUIBillboard::Awake() { m_rect = engine::RectTransform::Find(GetNode()); }

void UGUIBillboard::LateUpdate() {
    if (engine::Node* node = GetNode()) node->SetRotation(engine::Quat::Identity());
}

void RegisterStarTipsComponents(engine::ComponentRegistry& registry) {
    // A name already present keeps its first registration.
    if (!registry.Contains(UGUIBillboard::kTypeName)) registry.Register<UGUIBillboard>(UGUIBillboard::kTypeName);
}
