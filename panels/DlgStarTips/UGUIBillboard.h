// A widget that never tilts with its parents: every frame, late in the frame (after the labels and
// signs were placed), its node takes a world rotation of none, so it faces world forward with world
// up. A layout attaches it by the component name "UGUIBillboard". Main thread only.
#pragma once

#include <string_view>

#include "engine/scene/Component.h"

namespace engine {
class ComponentRegistry;
class RectTransform;
}  // namespace engine

class UGUIBillboard : public engine::Component {
public:
    static constexpr const char* kTypeName = "UGUIBillboard";
    std::string_view TypeName() const override { return kTypeName; }

    // Looks up the widget's own interface rectangle (null when the node has none; then it only turns).
    void Awake() override;
    void LateUpdate() override;

    engine::RectTransform* Rect() const { return m_rect; }

private:
    engine::RectTransform* m_rect = nullptr;
};

// Adds UGUIBillboard to a template registry (once; a second call only replaces the same factory).
void RegisterStarTipsComponents(engine::ComponentRegistry& registry);
