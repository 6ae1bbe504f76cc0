// The labels overlay: names beside the Sun, the Moon and the planets (permanent), names of the stars
// and constellations the view-change pass lets in (temporary, with the constellation's figure
// growing and retracting), and selection signs on the picked star or body.
//
// Every widget is placed by SetTipsPosition: at the object's screen point, lifted by `uiHeight`
// interface units towards the top of the sky as seen on screen (turned against the camera root's
// roll), and hidden when the object is off screen or behind the viewer, or below the horizon while
// the landscape is on (the ground hides it). A name is also hidden where it would fall on a panel
// (core/ScreenPanels.h: the clock pill, the layer button, ...), and it fades as a bright sky hides
// its object (the star's or planet's magnitude, the figures' fade; StarPhotometry::SkyFade).
//
// While the coordinate grid shows, the overlay also labels where its lines cross the screen's edges
// (scene/GridEdgeLabels.h), in the grid's colour, from a pool of labels of its own.
//
// The records' flags isShowTips and isShowSign are the only link between a record and its widget:
// each temporary widget has its own frame loop, which removes the widget on the first frame it sees
// its flag cleared. Main thread only.
#pragma once

#include <vector>

#include "core/DlgBase.h"
#include "engine/scene/Handle.h"
#include "engine/tasks/Task.h"
#include "scene/SkyLabels.h"

// The scene's labels overlay (scene/SkyLabels.h); the start-up installs the one instance.
class DlgStarTips : public DlgBase<DlgStarTips>, public SkyLabels {
public:
    static constexpr const char* kName = "DlgStarTips";
    DlgStarTips& GetSingle() override { return singleton(); }

    // The colour of a constellation name: the figure's muted blue, lifted so that it reads on the
    // night sky (contrast about 5.8:1, white star names about 20:1).
    static constexpr const char* kGrowthColor = "#7a8c99ff";
    // Label heights and font sizes.
    static constexpr float kLabelHeight = 90.0f;
    static constexpr float kBodyFontSize = 35.0f;
    static constexpr float kConstellationFontSize = 25.0f;

    engine::NodeHandle TipsTemplate;  // the label template node (a text child "Tips")
    engine::NodeHandle SignTemplate;  // the node "Sign"
    // The permanent labels, in order of addition, with how much of each the sky leaves.
    struct BoundLabel {
        engine::NodeHandle object;
        engine::NodeHandle label;
        float fade = 1.0f;
    };
    std::vector<BoundLabel> Binding;

    void SetVisible(bool bIsVisible) override { DlgBase<DlgStarTips>::SetVisible(bIsVisible); }
    void Init() override;
    void Init2() override;
    // Every frame (panel manager): places the permanent labels and the grid's edge labels while the
    // panel is visible.
    void Update();
    static constexpr float kGridFontSize = 24.0f;
    static constexpr std::size_t kGridLabelPool = 48;

    void SetStarActive(bool active);
    void SetConstellationActive(bool active);

    // A permanent label for `object` (placed from the next frame on).
    void AddStar(engine::Node* object, const std::string& text) override;
    engine::Task<void> AddStarName(StarObject* star) override;
    void RemoveStarName(StarObject* star) override;
    engine::Task<void> AddConstellation(ConstellationObject* co) override;
    void RemoveConstellation(ConstellationObject* co) override;
    engine::Task<void> ShowStarTips(StarObject* star) override;
    void HideStarTips(StarObject* star) override;
    engine::Task<void> ShowPlanetTips(PlanetObject* body) override;
    void HidePlanetTips(PlanetObject* body) override;
    void SetLabelFade(engine::Node* object, float fade) override;
    // The 0.5 s figure animations, cancelled by the constellation's cancellation source.
    engine::Task<void> SetConstellationLineEntry(ConstellationObject* co);
    engine::Task<void> SetConstellationLineExit(ConstellationObject* co);

    // Places `ui` for the object `obj` (see above). `uiHeight` in interface units; `fade` is how much
    // of a name the sky leaves (0 hides it).
    static void SetTipsPosition(engine::Node* obj, engine::Node* ui, float uiHeight, float fade = 1.0f);
    // Whether the label `ui`'s text, as placed, would touch one of the panels' rectangles.
    static bool FallsOnPanel(engine::Node* ui, float rollDeg);
    // The height of a body's permanent label: kLabelHeight, or more when the body's disc is drawn so
    // large (the Moon zoomed in) that the label would stand on it: then its on-screen radius plus
    // kLabelClearance, so a name never covers the body it names.
    static float BodyLabelHeight(engine::Node* body, engine::Node* label);
    static constexpr float kLabelClearance = 40.0f;

private:
    friend class Singleton<DlgStarTips>;
    DlgStarTips() = default;
    engine::Node* CopyTemplate(engine::Node* tmpl, engine::Node* parent, bool active);

    // The grid's edge labels for this frame: as many pool labels shown as there are crossings.
    void UpdateGridLabels();

    engine::NodeHandle m_StarParent;
    engine::NodeHandle m_GridParent;
    std::vector<engine::NodeHandle> m_gridLabels;
    engine::NodeHandle m_ConstellationParent;
};
