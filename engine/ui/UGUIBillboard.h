// A widget that never tilts with its parents: every frame, late in the frame (after the widgets were
// placed for the frame), its node takes a world rotation of none, so it faces world forward with world
// up. A layout attaches it by the component name "UGUIBillboard" (RegisterUiComponents registers it).
// Main thread only.
#pragma once

#include <string_view>

#include "engine/scene/Component.h"

namespace engine {

class RectTransform;

class UGUIBillboard : public Component {
public:
    static constexpr const char* kTypeName = "UGUIBillboard";
    std::string_view TypeName() const override { return kTypeName; }

    // Looks up the widget's own interface rectangle (null when the node has none; then it only turns).
    void Awake() override;
    void LateUpdate() override;

    RectTransform* Rect() const { return m_rect; }

private:
    RectTransform* m_rect = nullptr;
};

}  // namespace engine
