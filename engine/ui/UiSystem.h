// The interface of one engine: keeps the canvases fitted to the screen and their rectangles and
// layouts current, answers raycasts, runs the event system at the engine's EventSystem stage, draws
// the canvases through the renderer's overlay, and describes the tree for the automation dump.
//
// Frame: at the EventSystem stage the canvas pass runs (screen fit, stale rectangles, changed
// layouts, the raycast list), then the pointer events. Before drawing, the canvas pass runs again
// (Update may have changed the interface) and the graphics are painted in tree order, canvases by
// mode (camera canvases first) and sorting order.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vec2.h"
#include "engine/render/Overlay.h"
#include "engine/scene/Handle.h"
#include "engine/ui/RectMath.h"

namespace engine {

class Canvas;
class ComponentRegistry;
class Engine;
class EventSystem;
class Graphic;
class Input;
class Node;
class Renderer;
class Scene;

// Registers every interface component under its type name ("RectTransform", "Canvas",
// "CanvasScaler", "Image", "RawImage", "Text", "RectMask", "Mask", "Button", "Toggle", "Scrollbar",
// "ScrollRect", "RecyclingList", "InputField", "EventTrigger", "VerticalLayoutGroup",
// "HorizontalLayoutGroup", "ContentSizeFitter", "LayoutElement") so that layouts create them.
void RegisterUiComponents(ComponentRegistry& registry);

class UiSystem {
public:
    // Hooks itself into `engine` (EventSystem stage; registers the components in its registry).
    explicit UiSystem(Engine& engine);
    // Without an engine: tests drive Update/Process by hand.
    explicit UiSystem(Scene& scene);
    ~UiSystem();
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    EventSystem& Events() { return *m_events; }
    Scene& GetScene() { return m_scene; }

    // The screen the canvases cover, pixels (taken from the platform each frame with an engine).
    void SetScreenSize(Vec2 px) { m_screen = px; }
    Vec2 ScreenSize() const { return m_screen; }

    // Draws the canvases into the renderer's overlay from now on.
    void AttachRenderer(Renderer& renderer);
    void DetachRenderer();

    // The canvas pass (see above).
    void UpdateCanvases();
    // The canvas pass, then the pointer events for `input`.
    void Process(const Input& input, double unscaledTime);
    // Collects the raycast targets in drawing order (the event system calls it before its step).
    void PrepareRaycasts();
    // The topmost raycast-target graphic's node under the screen point, or null.
    Node* Raycast(Vec2 screenPoint) const;
    // Adds every canvas's graphics to `list`, in drawing order.
    void Paint(OverlayDrawList& list);

    // The interface tree for the automation dump: one object per node below each root canvas:
    // "path" (from the canvas, the canvas's own name first), "active", "text" (when it shows one),
    // "rect" [x, y, w, h] on screen with the top-left origin, "center" [x, y] (where a script taps
    // it, top-left origin), "clickable" (a tap at the centre reaches a click or press handler in the
    // node's branch). With an engine, the automation dump carries it as the section "ui".
    nlohmann::json DumpTree();
    // The node at `path` as the dump names it (the canvas's name first), or null.
    Node* FindByUiPath(std::string_view path) const;
    // The screen point (pixels, bottom-left origin) at the centre of the node's rectangle; false
    // when there is no such node or it is not active.
    bool CenterOf(std::string_view path, Vec2& screenPoint);
    // Whether the node at `path` would take a tap at its centre: active, and the topmost target there
    // lies in its branch.
    bool TakesClicks(Node* node);

    // The canvases, root ones only, in drawing order (refreshed by the canvas pass).
    const std::vector<Canvas*>& Canvases() const { return m_canvases; }

private:
    struct RaycastEntry {
        ComponentHandle<Graphic> graphic;
        bool clipped;
        Rect clip;
    };
    void Walk(Node* node, bool clipped, const Rect& clip, bool collectRaycasts, OverlayDrawList* paint);
    void DumpNode(Node* node, const std::string& path, nlohmann::json& out);
    void CollectCanvases();

    Scene& m_scene;
    Engine* m_engine = nullptr;
    std::unique_ptr<EventSystem> m_events;
    Renderer* m_renderer = nullptr;
    int m_painterId = 0;
    int m_hookId = 0;
    Vec2 m_screen{540, 960};
    std::vector<Canvas*> m_canvases;
    std::vector<RaycastEntry> m_raycast;
};

}  // namespace engine
