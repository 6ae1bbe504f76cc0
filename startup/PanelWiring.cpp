#include "startup/PanelWiring.h"

#include "astro/UtilsAstro.h"
#include "core/DlgBG.h"
#include "core/UIManager.h"
#include "panels/DlgCompass/DlgCompass.h"
#include "panels/DlgLayer/DlgLayer.h"
#include "panels/DlgSerch/DlgSerch.h"
#include "panels/DlgMenu/DlgMenu.h"
#include "panels/DlgRuler2/DlgRuler2.h"
#include "panels/DlgStarInfo/DlgStarInfo.h"
#include "panels/DlgStarTips/DlgStarTips.h"
#include "panels/DlgTest/DlgTest.h"
#include "panels/DlgTimePanel/DlgTimePanel.h"
#include "panels/DlgUpdate/DlgUpdate.h"
#include "scene/SkyLabels.h"
#include "scene/SunSystemManager.h"
#include "startup/AppEntry.h"
#include "startup/ClientMain.h"
#include "view/ClickStar.h"
#include "view/CompassManager.h"
#include "view/InputManager.h"

namespace {

template <typename Panel>
void AddStandingPanel(UIManager& ui) {
    ui.AddStandingPanel(Panel::kName, [] { Panel::singleton().SetVisible(true); });
}

template <typename Panel>
void AddFrameUpdate(UIManager& ui) {
    ui.AddFrameUpdate(Panel::kName, [] { Panel::singleton().Update(); });
}

void RegisterPanels(UIManager& ui) {
    // The standing panels, shown in this order at the end of the start-up (each layout becomes the
    // last child of the interface root).
    AddStandingPanel<DlgUpdate>(ui);
    AddStandingPanel<DlgBG>(ui);
    AddStandingPanel<DlgTimePanel>(ui);
    AddStandingPanel<DlgCompass>(ui);
    AddStandingPanel<DlgSerch>(ui);
    AddStandingPanel<DlgMenu>(ui);
    AddStandingPanel<DlgLayer>(ui);
    AddStandingPanel<DlgTest>(ui);
    AddStandingPanel<DlgRuler2>(ui);
    // Every frame: the time panel first (it publishes the shown time), then the labels.
    AddFrameUpdate<DlgTimePanel>(ui);
    AddFrameUpdate<DlgStarTips>(ui);
    AddFrameUpdate<DlgCompass>(ui);
    AddFrameUpdate<DlgSerch>(ui);
}

// Picking opens and closes the information panel; the panel's close button drops the selection and
// its zoom buttons zoom the view. Picking and the panels are sibling layers and meet only here.
void WirePicking() {
    ClickStar& picking = ClickStar::singleton();
    picking.infoPanel.showStar = [](StarObject* so) {
        DlgStarInfo::singleton().SetVisible(true);
        DlgStarInfo::singleton().ShowData(so);
    };
    picking.infoPanel.showPlanet = [](PlanetObject* po) {
        DlgStarInfo::singleton().SetVisible(true);
        DlgStarInfo::singleton().ShowData(po);
    };
    picking.infoPanel.showNebula = [](NebulaObject* no) {
        DlgStarInfo::singleton().SetVisible(true);
        DlgStarInfo::singleton().ShowData(no);
    };
    picking.infoPanel.hide = [] { DlgStarInfo::singleton().SetVisible(false); };
    DlgStarInfo& info = DlgStarInfo::singleton();
    info.OnClosed = [] { ClickStar::singleton().Cancel(); };
    info.ZoomIn = [] { InputManager::singleton().SetViewAdd(); };
    info.ZoomOut = [] { InputManager::singleton().SetViewMinus(); };
}

// The compass panel switches the compass manager's mode and reads its attitude and source; the
// manager tells it when the source falls silent.
void WireCompass() {
    DlgCompass& compass = DlgCompass::singleton();
    compass.AttitudeSource = [] { return CompassManager::singleton().GetAttitude(); };
    compass.CompassStateSink = [](bool on) { CompassManager::singleton().CompassState = on; };
    compass.SourceLiveSource = [] { return CompassManager::singleton().IsSourceLive(); };
    CompassManager::singleton().SourceLost = [] { DlgCompass::singleton().OnSourceLost(); };
}

// The search panel: a pick or the time panel's expanded view closes its list; a chosen row turns the
// view and selects as a pick does (opening the card); Escape closes the open panel before the app
// would take the key to go home.
void WireSearch() {
    ClickStar::singleton().closeSearchPanel = [] { DlgSerch::singleton().ClosePanel(); };
    DlgTimePanel::singleton().closeSearchPanel = [] { DlgSerch::singleton().ClosePanel(); };
    DlgSerch::ViewHooks& view = DlgSerch::singleton().view;
    view.setView = [](float deg) { InputManager::singleton().SetView(deg); };
    view.setLookAt = [](const engine::Vec3& p, bool immd) { InputManager::singleton().SetLookAt(p, immd); };
    view.resetStateAll = [] { ClickStar::singleton().ResetStateAll(); };
    view.showStarPanel = [](StarObject* s) { ClickStar::singleton().ShowStarPanel(s); };
    view.showPlanetPanel = [](PlanetObject* p) { ClickStar::singleton().ShowPlanetPanel(p); };
    view.showNebulaPanel = [](NebulaObject* n) { ClickStar::singleton().ShowNebulaPanel(n); };
    ClientMain::EscapeTaken = [] { return DlgSerch::singleton().TakeEscape(); };
    // The open search panel takes the place of the menu button (once the menu has loaded).
    DlgSerch::singleton().showMenu = [](bool shown) {
        if (DlgMenu::singleton().Prepared) DlgMenu::singleton().SetVisible(shown);
    };
    // In compass mode a chosen row opens the aim guide towards it.
    DlgSerch::CompassHooks& compass = DlgSerch::singleton().compass;
    compass.compassMode = [] { return DlgCompass::singleton().m_compassState; };
    compass.aimAtNode = [](engine::Node* node) { DlgCompass::singleton().SetAimActive(node); };
    compass.aimAtPosition = [](const engine::Vec3& pos) { DlgCompass::singleton().SetAimActive(pos); };
}

}  // namespace

void WirePanels() {
    static bool wired = false;
    if (wired) return;
    wired = true;
    RegisterPanels(UIManager::singleton());
    SkyLabels::Install(&DlgStarTips::singleton());
    DlgRuler2::View = {[] { return InputManager::singleton().GetView(); },
                       [](float view) { InputManager::singleton().SetView(view); }};
    // The menu pauses the app's sound, which plays on the interface camera.
    DlgMenu::Host = {[] {
                         engine::AudioSource* sound = AppEntry::Instance ? AppEntry::Instance->UICameraAudio() : nullptr;
                         if (sound) sound->Pause();
                     },
                     [] { ClientMain::singleton().OnHomeClick(); }};
    DlgTest::Host = {[] { ClientMain::singleton().GetFovData(); }, [] { ClientMain::singleton().OnClickEE(); }};
    WirePicking();
    WireCompass();
    UtilsAstro::PanelClockShown = [] { return DlgTimePanel::singleton().StateOffsetTime; };
    SunSystemManager::SubscribeShownTime = [](SunSystemManager::ShownTimeHandler handler) {
        DlgTimePanel::singleton().TimeUpdate.Add(std::move(handler));
    };
    WireSearch();
}
