/*
 * Resets the node's rotation in each late update, so a rotation set earlier in the frame is lost.
 */
#include "engine/ui/UGUIBillboard.h"

#include "engine/math/Quat.h"
#include "engine/scene/Node.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void UGUIBillboard::Awake() { m_rect = RectTransform::Find(GetNode()); }

void UGUIBillboard::LateUpdate() {
    if (Node* node = GetNode()) node->SetRotation(Quat::Identity());
}

}  // namespace engine
