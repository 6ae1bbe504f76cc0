/*
 * Resolves weak references by testing the scene first, then the node, then the component, so that
 * memory is read only after the check before it has passed.
 */
#include "engine/scene/Handle.h"

#include "engine/scene/Node.h"
#include "engine/scene/SceneTickets.h"

namespace engine {

Node* NodeHandle::Get() const {
    if (!m_node || !SceneTickets::IsLive(m_sceneTicket)) return nullptr;
    if (m_node->m_alive && m_node->m_generation == m_generation) return m_node;
    return nullptr;
}

ComponentRef::ComponentRef(Component* component) {
    if (!component || component->IsDestroyed() || !component->GetNode()) return;
    m_node = component->GetNode()->Handle();
    m_component = component;
    m_serial = component->Serial();
}

Component* ComponentRef::Get() const {
    Node* node = m_node.Get();
    if (!node) return nullptr;
    for (const auto& c : node->m_components) {
        // Only the address is compared here; the serial then tells apart a newer component that
        // was given the same address.
        if (c.get() == m_component) {
            return c->Serial() == m_serial && !c->IsDestroyed() ? m_component : nullptr;
        }
    }
    return nullptr;
}

}  // namespace engine
