/*
 * Ties a component's enabled flag to its node and scene: SetEnabled stores the flag and has the
 * scene activate or deactivate the component.
 */
#include "engine/scene/Component.h"

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine {

const ComponentTypeInfo Component::kNoTypeInfo{};

Component::~Component() = default;

void Component::Configure(const nlohmann::json& /*properties*/, AssetContext& /*context*/) {}

Scene* Component::GetScene() const { return m_node ? m_node->GetScene() : nullptr; }

bool Component::IsActiveAndEnabled() const {
    return m_enabled && !m_destroyed && m_node && m_node->ActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    // The flag is already stored, so under an inactive node no hook runs now, and
    // IsActiveAndEnabled takes the flag into account later.
    if (m_destroyed || !m_node || !m_node->ActiveInHierarchy()) return;
    Scene& scene = *m_node->GetScene();
    scene.BumpListVersions(*this);
    Scene::WalkGuard guard(scene);
    if (enabled) {
        scene.ActivateComponent(*this);
    } else {
        scene.DeactivateComponent(*this);
    }
}

}  // namespace engine
