/*
 * Runs the interface of a scene in passes over its root canvases. CollectCanvases settles the
 * drawing order, and one recursive Walk then refreshes stale rectangles and, depending on its
 * arguments, gathers raycast targets or paints. PrepareRaycasts and Paint go over the canvases
 * found by the last UpdateCanvases, and Raycast reads the list left by the last PrepareRaycasts,
 * so the calls must come in that order.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/app/AutomationDump.h"
#include "engine/app/Engine.h"
#include "engine/app/Platform.h"
#include "engine/app/Time.h"
#include "engine/assets/AssetStore.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UGUIBillboard.h"
#include "engine/ui/Widgets.h"

namespace engine {

void RegisterUiComponents(ComponentRegistry& r) {
    r.Register<RectTransform>("RectTransform");
    r.Register<Canvas>("Canvas");
    r.Register<CanvasScaler>("CanvasScaler");
    r.Register<Image>("Image");
    r.Register<RawImage>("RawImage");
    r.Register<Text>("Text");
    r.Register<RectMask>("RectMask");
    // Both names create a RectMask, so a "Mask" clips to the node's rectangle and not to the shape
    // of its picture.
    r.Register<RectMask>("Mask");
    r.Register<Button>("Button");
    r.Register<Toggle>("Toggle");
    r.Register<Scrollbar>("Scrollbar");
    r.Register<ScrollRect>("ScrollRect");
    r.Register<RecyclingList>("RecyclingList");
    r.Register<InputField>("InputField");
    r.Register<EventTrigger>("EventTrigger");
    r.Register<VerticalLayoutGroup>("VerticalLayoutGroup");
    r.Register<HorizontalLayoutGroup>("HorizontalLayoutGroup");
    r.Register<ContentSizeFitter>("ContentSizeFitter");
    r.Register<LayoutElement>("LayoutElement");
    r.Register<UGUIBillboard>(UGUIBillboard::kTypeName);
}

// The event system receives this object before the members declared after m_events are
// initialised, so its constructor must not use them.
UiSystem::UiSystem(Scene& scene) : m_scene(scene), m_events(std::make_unique<EventSystem>(scene, *this)) {}

UiSystem::UiSystem(Engine& engine) : UiSystem(engine.GetScene()) {
    m_engine = &engine;
    RegisterUiComponents(engine.GetAssets().Registry());
    // The engine may use one registry for both purposes; comparing addresses avoids registering
    // every name in it twice.
    if (&engine.GetComponents() != &engine.GetAssets().Registry()) RegisterUiComponents(engine.GetComponents());
    m_hookId = engine.AddFrameHook(FrameStage::EventSystem, "ui events", [this] {
        Platform& platform = m_engine->GetPlatform();
        m_screen = {static_cast<float>(platform.ScreenWidth()), static_cast<float>(platform.ScreenHeight())};
        Process(m_engine->GetInput(), Time::UnscaledTime());
    });
    AutomationDump::AddSection("ui", [this] { return DumpTree(); });
}

// The painter, the frame hook and the dump section hold lambdas that capture `this`, so they are
// taken back here. The engine, and a renderer still attached, must therefore exist until now.
UiSystem::~UiSystem() {
    DetachRenderer();
    if (m_engine) {
        if (m_hookId) m_engine->RemoveFrameHook(m_hookId);
        AutomationDump::RemoveSection("ui");
    }
}

void UiSystem::AttachRenderer(Renderer& renderer) {
    // Leaves one painter at most, even when the same renderer is attached twice.
    DetachRenderer();
    m_renderer = &renderer;
    m_painterId = renderer.AddOverlayPainter([this](OverlayDrawList& list, Vec2 screenSize) {
        // A size with an empty side is ignored and the last one stays in use.
        if (screenSize.x > 0 && screenSize.y > 0) m_screen = screenSize;
        UpdateCanvases();
        Paint(list);
    });
}

void UiSystem::DetachRenderer() {
    if (m_renderer && m_painterId) m_renderer->RemoveOverlayPainter(m_painterId);
    m_renderer = nullptr;
    m_painterId = 0;
}

void UiSystem::CollectCanvases() {
    m_canvases.clear();
    m_scene.ForEachActive<Canvas>([this](Canvas& c) {
        if (c.IsRootCanvas()) m_canvases.push_back(&c);
    });
    // Stable, so canvases of equal mode and order keep the scene's order. A camera canvas of order
    // 5 comes before other canvases of order 0 and 2, which are then drawn over it.
    std::stable_sort(m_canvases.begin(), m_canvases.end(), [](const Canvas* a, const Canvas* b) {
        bool aCam = a->RenderMode() == CanvasRenderMode::Camera;
        bool bCam = b->RenderMode() == CanvasRenderMode::Camera;
        if (aCam != bCam) return aCam;
        return a->SortingOrder() < b->SortingOrder();
    });
}

void UiSystem::UpdateCanvases() {
    CollectCanvases();
    for (Canvas* c : m_canvases) {
        const CanvasScaler* scaler = c->GetNode()->GetComponent<CanvasScaler>();
        c->FitScreen(m_screen, scaler ? scaler->ScaleFor(m_screen) : 1.0f);
        // With no paint list and no collecting, this walk only refreshes stale rectangles, and it
        // does so before the layouts are rebuilt.
        Walk(c->GetNode(), false, {}, false, nullptr);
        LayoutRebuilder::RebuildChanged(c->GetNode());
    }
}

void UiSystem::Process(const Input& input, double unscaledTime) {
    UpdateCanvases();
    m_events->Process(input, unscaledTime);
}

void UiSystem::PrepareRaycasts() {
    m_raycast.clear();
    for (Canvas* c : m_canvases) Walk(c->GetNode(), false, {}, true, nullptr);
}

// Visits a parent before its children, so parents' rectangles are refreshed first and children are
// drawn on top. `clip` has a meaning only while `clipped` is true. An inactive node ends its whole
// branch.
void UiSystem::Walk(Node* node, bool clipped, const Rect& clip, bool collectRaycasts, OverlayDrawList* paint) {
    if (!node->ActiveSelf()) return;
    RectTransform* rt = RectTransform::Find(node);
    if (rt && rt->IsStale()) rt->Refresh();
    Graphic* g = rt ? rt->GetGraphic() : nullptr;
    RectMask* mask = rt ? rt->GetMask() : nullptr;
    bool masking = mask && mask->IsActiveAndEnabled();
    if (g && g->IsActiveAndEnabled()) {
        // A mask that hides its graphic only stops the painting: the graphic can still be hit, and
        // the children are still clipped.
        if (paint && !(masking && !mask->ShowMaskGraphic())) {
            UiPaintContext ctx{paint, clipped, clip};
            g->Paint(ctx);
        }
        // The entry outlives this walk, so it holds a handle, and Raycast can notice a graphic
        // that has gone since.
        if (collectRaycasts && g->RaycastTarget()) m_raycast.push_back({ComponentHandle<Graphic>(g), clipped, clip});
    }
    Rect childClip = clip;
    bool childClipped = clipped;
    if (masking) {
        Rect own = rt->ScreenRect();
        // Nested masks narrow each other: a clip over x 0 to 100 and an own rectangle over 50 to
        // 150 leave 50 to 100.
        childClip = clipped ? clip.Intersect(own) : own;
        childClipped = true;
        if (paint) paint->PushClip({own.x, own.y, own.width, own.height});
    }
    // Children by index: painting never changes the tree, and a stale index simply ends the loop.
    for (std::size_t i = 0; i < node->ChildCount(); ++i) {
        Walk(node->Children()[i], childClipped, childClip, collectRaycasts, paint);
    }
    if (masking && paint) paint->PopClip();
}

Node* UiSystem::Raycast(Vec2 p) const {
    // Backwards, because what is drawn last lies on top.
    for (auto it = m_raycast.rbegin(); it != m_raycast.rend(); ++it) {
        if (it->clipped && !it->clip.Contains(p)) continue;
        Graphic* g = it->graphic.Get();
        if (g && g->IsActiveAndEnabled() && g->Raycast(p)) return g->GetNode();
    }
    return nullptr;
}

void UiSystem::Paint(OverlayDrawList& list) {
    for (Canvas* c : m_canvases) Walk(c->GetNode(), false, {}, false, &list);
}

nlohmann::json UiSystem::DumpTree() {
    UpdateCanvases();
    // DumpNode asks TakesClicks, which needs a current raycast list.
    PrepareRaycasts();
    nlohmann::json out = nlohmann::json::array();
    for (Canvas* c : m_canvases) DumpNode(c->GetNode(), c->GetNode()->Name(), out);
    return out;
}

void UiSystem::DumpNode(Node* node, const std::string& path, nlohmann::json& out) {
    nlohmann::json e;
    e["path"] = path;
    e["active"] = node->ActiveInHierarchy();
    if (const Text* t = node->GetComponent<Text>()) {
        e["text"] = t->GetText();
    } else if (const InputField* f = node->GetComponent<InputField>()) {
        e["text"] = f->GetText();
    }
    if (const RectTransform* rt = RectTransform::Find(node)) {
        Rect r = rt->ScreenRect();
        // Flips y to the top-left origin using the rectangle's upper edge: on a screen 960 high, y
        // 100 and height 50 give 960 - 150 = 810.
        e["rect"] = {r.x, m_screen.y - (r.y + r.height), r.width, r.height};
        // Where a script taps the node: its rectangle's centre, top-left origin.
        Vec3 c = node->TransformPoint({rt->GetRect().Center().x, rt->GetRect().Center().y, 0});
        e["center"] = {c.x, m_screen.y - c.y};
    }
    e["clickable"] = TakesClicks(node);
    out.push_back(std::move(e));
    // Inactive children are listed too, with "active" false, although Walk skips them.
    for (Node* child : node->Children()) DumpNode(child, path + "/" + child->Name(), out);
}

Node* UiSystem::FindByUiPath(std::string_view path) const {
    // "Menu/Panel/Ok" splits into the canvas "Menu" and the path "Panel/Ok". Without a slash the
    // whole path is the canvas name and the rest is empty.
    std::size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    Node* found = nullptr;
    m_scene.ForEachActive<Canvas>([&](Canvas& c) {
        // When a canvas of that name lacks the node, `found` stays null and the next canvas of the
        // same name is tried.
        if (!found && c.IsRootCanvas() && c.GetNode()->Name() == head) found = c.GetNode()->Find(rest);
    });
    return found;
}

bool UiSystem::CenterOf(std::string_view path, Vec2& screenPoint) {
    UpdateCanvases();
    Node* n = FindByUiPath(path);
    const RectTransform* rt = RectTransform::Find(n);
    if (!n || !rt || !n->ActiveInHierarchy()) return false;
    Vec3 c = n->TransformPoint({rt->GetRect().Center().x, rt->GetRect().Center().y, 0});
    screenPoint = {c.x, c.y};
    return true;
}

bool UiSystem::TakesClicks(Node* node) {
    if (!node || !node->ActiveInHierarchy()) return false;
    const RectTransform* rt = RectTransform::Find(node);
    if (!rt) return false;
    Vec3 c = node->TransformPoint({rt->GetRect().Center().x, rt->GetRect().Center().y, 0});
    Node* hit = Raycast({c.x, c.y});
    // A hit on a child counts for the node, while a graphic of another branch covering the centre
    // makes the answer false. The raycast list must be current, since it is not rebuilt here.
    if (!hit || !hit->IsChildOf(node)) return false;
    return EventSystem::FindHandler(hit, EventType::PointerClick) || EventSystem::FindHandler(hit, EventType::PointerDown);
}

}  // namespace engine
