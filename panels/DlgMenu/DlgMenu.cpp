/*
 * Finds the round button in Init and lets Init2 route its click to two host hooks, sound first; a
 * hook left unset is skipped.
 */
#include "panels/DlgMenu/DlgMenu.h"

#include "core/ScreenPanels.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"

void DlgMenu::Init() {
    ScreenPanels::Add(FindNode("MenuButton"));
    m_MenuButton_Button = Find<engine::Button>("MenuButton");
    m_MenuButton_Image = Find<engine::Image>("MenuButton");
}

void DlgMenu::Init2() {
    if (m_MenuButton_Button) m_MenuButton_Button->onClick.AddListener([this] { OnClickMenuButton(); });
}

void DlgMenu::OnClickMenuButton() {
    if (Host.pauseSound) Host.pauseSound();
    if (Host.goHome) Host.goHome();
}
