// The screen rectangles the sky's labels keep off: the standing panels' buttons and pills (the clock
// pill, the layer button, the search and menu buttons, the compass rose, the eyepiece button) and
// the panels they open. Each panel registers the widgets it shows over the sky when its layout
// loads; the sky's labels (names, grid coordinates) are hidden where they would fall on one.
//
// Rectangles are screen pixels from the bottom-left corner (engine::RectTransform::ScreenRect).
// Main thread only.
#pragma once

#include <span>
#include <vector>

#include "engine/scene/Handle.h"
#include "engine/ui/RectMath.h"

namespace engine {
class Engine;
class Node;
}  // namespace engine

class ScreenPanels {
public:
    // Keeps labels off `widget` while it is active (a null widget is ignored).
    static void Add(engine::Node* widget);
    // The rectangles of the active registered widgets, measured once per frame.
    static std::span<const engine::Rect> Rects();
    // Forgets every widget (a new scene).
    static void Clear();

    // The placement rule: whether `label` touches any of `panels`.
    static bool Covers(std::span<const engine::Rect> panels, const engine::Rect& label);
    // The screen bounds of a label `size` pixels large centred at `centre` and turned by `rollDeg`.
    static engine::Rect LabelBounds(engine::Vec2 centre, engine::Vec2 size, float rollDeg);

private:
    inline static std::vector<engine::NodeHandle> s_widgets;
    inline static std::vector<engine::Rect> s_rects;
    inline static long long s_measuredFrame = -1;
    inline static const engine::Engine* s_measuredEngine = nullptr;
};
