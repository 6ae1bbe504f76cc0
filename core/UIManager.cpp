#include "core/UIManager.h"

#include "core/DlgBG.h"
#include "panels/DlgLayer/DlgLayer.h"
#include "panels/DlgStarTips/DlgStarTips.h"
#include "panels/DlgTimePanel/DlgTimePanel.h"
#include "panels/DlgUpdate/DlgUpdate.h"

void UIManager::Start() {
    DlgUpdate::singleton().SetVisible(true);
    DlgBG::singleton().SetVisible(true);
    DlgTimePanel::singleton().SetVisible(true);
    // DlgCompass, DlgSerch and DlgMenu come before the layer panel, DlgTest and DlgRuler2 after it.
    DlgLayer::singleton().SetVisible(true);
}

void UIManager::Update() {
    DlgTimePanel::singleton().Update();
    DlgStarTips::singleton().Update();
    // Then DlgCompass.Update.
}
