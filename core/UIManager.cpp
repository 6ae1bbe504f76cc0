#include "core/UIManager.h"

#include "core/DlgBG.h"
#include "panels/DlgStarTips/DlgStarTips.h"
#include "panels/DlgTimePanel/DlgTimePanel.h"

void UIManager::Start() {
    // The update notice (DlgUpdate) is shown first, with the update-check issue.
    DlgBG::singleton().SetVisible(true);
    DlgTimePanel::singleton().SetVisible(true);
    // Then DlgCompass, DlgSerch, DlgMenu, DlgLayer, DlgTest and DlgRuler2, in that order.
}

void UIManager::Update() {
    DlgTimePanel::singleton().Update();
    DlgStarTips::singleton().Update();
    // Then DlgCompass.Update.
}
