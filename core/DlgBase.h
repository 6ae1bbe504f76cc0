// The generic base of every panel: a process-wide instance per panel class, a layout loaded from
// the asset store on first show ("UI/<fileName>/<fileName>"), placed under the interface root with
// the panel's own anchoring, and three hooks left to the panel: find the widgets (Init), wire the
// handlers (Init2), refresh on show (OnShow).
//
//   class DlgLoading : public DlgBase<DlgLoading> {
//   public:
//       static constexpr const char* kName = "DlgLoading";   // the layout's and the node's name
//       DlgLoading& GetSingle() override { return singleton(); }
//       ...
//   };
//   DlgLoading::singleton().SetVisible(true);
//
// Widget fields follow the layout: "m_" + the child path with "/" replaced by "_" + "_" + the widget
// kind (m_Scrollbar_SlidingArea_Handle_Image is the Image of "Scrollbar/SlidingArea/Handle"). A
// child path is a chain of direct children from the layout's root. Widgets Init does not find stay
// null.
//
// Lifecycle of the layout: absent -> loaded and visible (first show: SetUIAsset, Init, Init2, then
// OnShow) -> hidden <-> visible (OnShow before activation on every later show) -> absent again only
// through CloseAndDestroyAsset. Main thread only, except singleton(), whose first creation is
// locked and tested twice (Singleton<T>).
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "core/AppSession.h"
#include "core/Singleton.h"
#include "engine/app/Engine.h"
#include "engine/assets/AssetStore.h"
#include "engine/log/Log.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"

template <typename T>
class DlgBase : public Singleton<T> {
public:
    // Where the panel's rectangle sits in its parent: anchors (fractions of the parent, 0..1), pivot
    // (x, y used), anchored position in interface units (x, y used) and size relative to the anchors.
    // The default is a point at the parent's centre, the layout keeping its own extent.
    struct Anchor {
        engine::Vec2 min{0.5f, 0.5f};
        engine::Vec2 max{0.5f, 0.5f};
        engine::Vec3 pivot{0.5f, 0.5f, 0.0f};
        engine::Vec3 position{0.0f, 0.0f, 0.0f};
        engine::Vec2 sizeDelta{0.0f, 0.0f};
    };

    // True once the layout has been loaded and placed.
    bool Prepared = false;
    // A name slot of the panel; the base does not use it.
    std::string modeName;
    // The panel's layout instance; empty before the first show and after CloseAndDestroyAsset.
    engine::NodeHandle UIAsset;
    // Whether the panel counts as visible.
    bool m_bVisible = false;

    virtual ~DlgBase() = default;

    // Each panel returns singleton() of its own class.
    virtual T& GetSingle() = 0;
    // The layout's name; by default the panel's class name (T::kName).
    virtual std::string fileName() const { return T::kName; }
    // The panel's anchoring; the default anchor unless the panel overrides it.
    virtual Anchor anchor() const { return Anchor{}; }
    // Nothing reads it.
    virtual int layer() const { return 0; }
    // Called on every show: before activation, and after Init and Init2 on the first.
    virtual void OnShow() {}

    // Shows or hides the panel. Not prepared: a show loads the layout (then OnShow), a hide does
    // nothing. Prepared: a show of a visible panel does nothing, otherwise OnShow, activation and
    // m_bVisible = true; a hide deactivates the layout and clears m_bVisible (also when hidden).
    virtual void SetVisible(bool bIsVisible) {
        if (Prepared) {
            engine::Node* node = UIAsset.Get();
            if (bIsVisible) {
                if (m_bVisible) return;
                OnShow();
                if (node) node->SetActive(true);
                m_bVisible = true;
            } else {
                if (node) node->SetActive(false);
                m_bVisible = false;
            }
            return;
        }
        if (!bIsVisible) return;
        LoadUI();
        if (Prepared) OnShow();
    }
    bool IsVisible() const { return m_bVisible; }
    // A hook for panels; empty.
    virtual void OnRefresh() {}
    // The parent of the layout: the running app's interface root (none outside a session).
    virtual engine::Node* GetCanvas() { return AppSession::UIRoot(); }

    // Loads the layout template, names the instance fileName, marks the panel prepared and visible,
    // places it (SetUIAsset), then Init and Init2. A missing template leaves the panel unprepared
    // and invisible; every later show tries again.
    virtual void LoadUI() {
        engine::Engine* engine = engine::Engine::Current();
        if (!engine) {
            engine::Log::Error("ui", "panel " + fileName() + " cannot load its layout: no engine is running");
            return;
        }
        const std::string name = fileName();
        engine::Node* node = engine->GetAssets().Instantiate(engine->GetScene(), "UI/" + name + "/" + name, nullptr);
        if (!node) return;
        node->SetName(name);
        UIAsset = node->Handle();
        Prepared = true;
        m_bVisible = true;
        SetUIAsset();
        Init();
        Init2();
    }

    // Prepared and m_bVisible become false and the layout is destroyed (at the end of the frame);
    // the next show loads it again.
    virtual void CloseAndDestroyAsset() {
        Prepared = false;
        m_bVisible = false;
        engine::Node* node = UIAsset.Get();
        UIAsset.Reset();
        if (node && node->GetScene()) node->GetScene()->Destroy(node);
    }

    // Places the layout: parent GetCanvas(), local scale 1, position 0, no rotation, the rectangle
    // from anchor(), then activates it. The layout's root must carry a RectTransform; one that does
    // not is a std::logic_error (the panel stays prepared but unplaced).
    virtual void SetUIAsset() {
        engine::Node* node = UIAsset.Get();
        if (!node) return;
        node->SetParent(GetCanvas(), false);
        node->SetLocalScale(engine::Vec3::One());
        node->SetLocalPosition(engine::Vec3::Zero());
        node->SetLocalRotation(engine::Quat::Identity());
        engine::RectTransform* rect = engine::RectTransform::Find(node);
        if (!rect) {
            throw std::logic_error("panel layout " + fileName() + " has no RectTransform at its root");
        }
        const Anchor a = anchor();
        engine::RectAnchoring r;
        r.anchorMin = a.min;
        r.anchorMax = a.max;
        r.pivot = engine::Vec2(a.pivot.x, a.pivot.y);
        r.anchoredPosition = engine::Vec2(a.position.x, a.position.y);
        r.sizeDelta = a.sizeDelta;
        rect->SetAnchoring(r);
        node->SetActive(true);
    }

    // Finds the panel's widgets; empty by default.
    virtual void Init() {}
    // Registers the panel's handlers and sets its initial widget state; empty by default.
    virtual void Init2() {}

    // The first node named `name` among `t` itself and all its descendants, inactive ones included,
    // depth first (a node before its children, children in order); null when there is none.
    static engine::Node* FindChildByName(engine::Node* t, std::string_view name) {
        return t ? t->FindChildByName(name) : nullptr;
    }

protected:
    DlgBase() = default;

    // The layout node (null before the first show).
    engine::Node* Root() const { return UIAsset.Get(); }
    // The component of kind W on the child at `path` of the layout (null when either is missing).
    template <typename W>
    W* Find(std::string_view path) const {
        engine::Node* root = Root();
        engine::Node* node = root ? root->Find(path) : nullptr;
        return node ? node->GetComponent<W>() : nullptr;
    }
    // The child node at `path` of the layout, or null.
    engine::Node* FindNode(std::string_view path) const {
        engine::Node* root = Root();
        return root ? root->Find(path) : nullptr;
    }
};
