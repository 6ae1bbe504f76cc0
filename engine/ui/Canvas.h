// Canvases: the roots of interface trees. A root canvas covers the screen: its rectangle is the
// screen size divided by its scale factor, its node sits at the screen's centre scaled by that
// factor, so that below it world units are screen pixels (from the bottom-left corner). Canvas
// nodes are expected at the scene's root (or under nodes without a transform of their own).
//
// Overlay canvases draw after the 3D cameras; camera canvases (a backdrop, such as the panel that
// takes taps on the sky) draw first among the interface, under every overlay canvas. Within a mode
// a larger sortingOrder draws later and takes pointer events first.
#pragma once

#include "engine/math/Vec2.h"
#include "engine/ui/EventHandler.h"
#include "engine/ui/RectMath.h"

namespace engine {

enum class CanvasRenderMode { Overlay, Camera };

class Canvas : public UIBehaviour {
public:
    static constexpr const char* kTypeName = "Canvas";
    std::string_view TypeName() const override { return kTypeName; }

    CanvasRenderMode RenderMode() const { return m_mode; }
    void SetRenderMode(CanvasRenderMode m) { m_mode = m; }
    int SortingOrder() const { return m_sortingOrder; }
    void SetSortingOrder(int order) { m_sortingOrder = order; }
    // Pixels per interface unit (set by the canvas pass from the node's CanvasScaler, 1 without one).
    float ScaleFactor() const { return m_scaleFactor; }

    // Whether no canvas lies above this one in the tree (nested canvases only regroup drawing).
    bool IsRootCanvas() const;
    // Places the canvas over a screen of `screenPx` pixels with `scale` pixels per unit.
    void FitScreen(Vec2 screenPx, float scale);

    void Awake() override;
    void Configure(const nlohmann::json& properties, AssetContext& context) override;

private:
    CanvasRenderMode m_mode = CanvasRenderMode::Overlay;
    int m_sortingOrder = 0;
    float m_scaleFactor = 1;
    Vec2 m_screenSeen{-1, -1};
};

// Scales the canvas on its node from a reference resolution (default 1080 x 1920, a phone held
// upright); the default mode keeps the whole reference area visible on any window shape.
class CanvasScaler : public Component {
public:
    static constexpr const char* kTypeName = "CanvasScaler";
    std::string_view TypeName() const override { return kTypeName; }

    Vec2 referenceResolution{1080, 1920};
    ScreenMatchMode matchMode = ScreenMatchMode::Expand;
    float matchWidthOrHeight = 0;  // 0 width, 1 height (MatchWidthOrHeight only)

    float ScaleFor(Vec2 screenPx) const {
        return CanvasScaleFactor(screenPx, referenceResolution, matchMode, matchWidthOrHeight);
    }
    void Configure(const nlohmann::json& properties, AssetContext& context) override;
};

}  // namespace engine
