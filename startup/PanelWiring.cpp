#include "startup/PanelWiring.h"

#include "astro/UtilsAstro.h"
#include "core/DlgBG.h"
#include "core/UIManager.h"
#include "panels/DlgCompass/DlgCompass.h"
#include "panels/DlgLayer/DlgLayer.h"
#include "panels/DlgStarTips/DlgStarTips.h"
#include "panels/DlgTimePanel/DlgTimePanel.h"
#include "panels/DlgUpdate/DlgUpdate.h"
#include "scene/SkyLabels.h"
#include "scene/SunSystemManager.h"
#include "view/CompassManager.h"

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
    // The standing panels, shown in this order at the end of the start-up; the compass, search and
    // menu panels come before the layer panel, the test and ruler panels after it.
    AddStandingPanel<DlgUpdate>(ui);
    AddStandingPanel<DlgBG>(ui);
    AddStandingPanel<DlgTimePanel>(ui);
    AddStandingPanel<DlgCompass>(ui);
    AddStandingPanel<DlgLayer>(ui);
    // Every frame: the time panel first (it publishes the shown time), then the labels.
    AddFrameUpdate<DlgTimePanel>(ui);
    AddFrameUpdate<DlgStarTips>(ui);
    AddFrameUpdate<DlgCompass>(ui);
}

}  // namespace

void WirePanels() {
    static bool wired = false;
    if (wired) return;
    wired = true;
    RegisterPanels(UIManager::singleton());
    SkyLabels::Install(&DlgStarTips::singleton());
    // The compass panel switches the compass manager's mode and reads its attitude and source.
    DlgCompass& compass = DlgCompass::singleton();
    compass.AttitudeSource = [] { return CompassManager::singleton().GetAttitude(); };
    compass.CompassStateSink = [](bool on) { CompassManager::singleton().CompassState = on; };
    compass.SourceLiveSource = [] { return CompassManager::singleton().IsSourceLive(); };
    CompassManager::singleton().SourceLost = [] { DlgCompass::singleton().OnSourceLost(); };
    UtilsAstro::PanelClockShown = [] { return DlgTimePanel::singleton().StateOffsetTime; };
    SunSystemManager::SubscribeShownTime = [](SunSystemManager::ShownTimeHandler handler) {
        DlgTimePanel::singleton().TimeUpdate.Add(std::move(handler));
    };
}
