/*
 * Fits root canvases to the screen and reads canvas and scaler settings from JSON. FitScreen
 * scales the node by the pixels per unit and divides the root rectangle by the same factor, so the
 * two cancel out to the full screen.
 */
#include "engine/ui/Canvas.h"

#include "engine/scene/Node.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiJson.h"

namespace engine {

bool Canvas::IsRootCanvas() const {
    for (Node* n = GetNode()->Parent(); n; n = n->Parent()) {
        // A disabled canvas above is passed over.
        if (const Canvas* c = n->GetComponent<Canvas>(); c && c->Enabled()) return false;
    }
    return true;
}

void Canvas::Awake() {
    if (IsRootCanvas()) GetRectTransform()->SetDrivenByCanvas(true);
}

void Canvas::FitScreen(Vec2 screenPx, float scale) {
    if (scale <= 0) scale = 1;
    Node* node = GetNode();
    RectTransform* rt = GetRectTransform();
    rt->SetDrivenByCanvas(true);
    // m_screenSeen starts at (-1, -1), so the first real screen size gets through; later calls
    // with the same values skip the layout work.
    if (screenPx == m_screenSeen && scale == m_scaleFactor) return;
    m_screenSeen = screenPx;
    m_scaleFactor = scale;
    node->SetLocalScale({scale, scale, 1});
    Vec2 pivot = rt->Pivot();
    // With pivot (0.5, 0.5), a 1080 × 1920 screen puts the node at (540, 960).
    node->SetLocalPosition({screenPx.x * pivot.x, screenPx.y * pivot.y, 0});
    rt->SetRootRect(screenPx / scale);
}

void Canvas::Configure(const nlohmann::json& p, AssetContext&) {
    int mode = static_cast<int>(m_mode);
    if (ReadEnum(p, "renderMode", {"Overlay", "Camera"}, mode)) m_mode = static_cast<CanvasRenderMode>(mode);
    ReadInt(p, "sortingOrder", m_sortingOrder);
}

void CanvasScaler::Configure(const nlohmann::json& p, AssetContext&) {
    ReadVec2(p, "referenceResolution", referenceResolution);
    int mode = static_cast<int>(matchMode);
    if (ReadEnum(p, "screenMatchMode", {"MatchWidthOrHeight", "Expand", "Shrink"}, mode)) {
        matchMode = static_cast<ScreenMatchMode>(mode);
    }
    ReadFloat(p, "matchWidthOrHeight", matchWidthOrHeight);
}

}  // namespace engine
