/*
 * Finds or attaches the listener, so repeated calls for a node share one.
 */
#include "core/UIEventListener.h"

#include "engine/scene/Node.h"

UIEventListener* UIEventListener::Get(engine::Node* go) {
    if (!go) return nullptr;
    if (auto* existing = go->GetComponent<UIEventListener>()) return existing;
    return go->AddComponent<UIEventListener>();
}
