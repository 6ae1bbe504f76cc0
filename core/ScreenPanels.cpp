/*
 * Keeps handles to registered widgets and turns them into screen rectangles on demand, with one
 * measurement shared by the callers within a frame. Covers and LabelBounds are pure geometry and
 * touch none of that shared state.
 */
#include "core/ScreenPanels.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Engine.h"
#include "engine/app/Time.h"
#include "engine/scene/Node.h"
#include "engine/ui/RectTransform.h"

void ScreenPanels::Add(engine::Node* widget) {
    if (!widget) return;
    const engine::NodeHandle h = widget->Handle();
    if (std::find(s_widgets.begin(), s_widgets.end(), h) == s_widgets.end()) s_widgets.push_back(h);
    // Dropping the measurement lets a widget added in mid-frame count at the next Rects call of
    // that frame.
    s_measuredFrame = -1;
}

std::span<const engine::Rect> ScreenPanels::Rects() {
    const long long frame = engine::Time::FrameCount();
    const engine::Engine* engine = engine::Engine::Current();
    // The engine is compared as well, since another engine could be at the same frame number.
    if (frame == s_measuredFrame && engine == s_measuredEngine) return s_rects;
    s_measuredFrame = frame;
    s_measuredEngine = engine;
    s_rects.clear();
    for (const engine::NodeHandle& h : s_widgets) {
        engine::Node* node = h.Get();
        if (!node || !node->ActiveInHierarchy()) continue;
        if (const engine::RectTransform* rt = engine::RectTransform::Find(node)) s_rects.push_back(rt->ScreenRect());
    }
    return s_rects;
}

void ScreenPanels::Clear() {
    s_widgets.clear();
    s_rects.clear();
    s_measuredFrame = -1;
}

bool ScreenPanels::Covers(std::span<const engine::Rect> panels, const engine::Rect& label) {
    return std::any_of(panels.begin(), panels.end(), [&](const engine::Rect& p) { return p.Overlaps(label); });
}

engine::Rect ScreenPanels::LabelBounds(engine::Vec2 centre, engine::Vec2 size, float rollDeg) {
    const float a = rollDeg * 3.14159265f / 180.0f;
    const float c = std::fabs(std::cos(a)), s = std::fabs(std::sin(a));
    // A 100 by 20 label rolled by 90 degrees gets bounds of about 20 by 100.
    const float w = size.x * c + size.y * s, h = size.x * s + size.y * c;
    return {centre.x - 0.5f * w, centre.y - 0.5f * h, w, h};
}
