// Where the panels join the layers below them. The layers below the panels know no panel; the
// start-up, which knows both, installs the panels into the seams those layers offer:
//   - the standing panels and the panels' per-frame work into the panel manager (UIManager), in
//     the order they are shown and run;
//   - the labels overlay (DlgStarTips) as the scene's SkyLabels;
//   - the time panel's mode into the sky clock (UtilsAstro::PanelClockShown) and its per-frame time
//     into the solar system (SunSystemManager::SubscribeShownTime);
//   - picking (ClickStar) and the information panel (DlgStarInfo) into each other, and the panel's
//     zoom buttons into the view.
// A new panel joins here, by one registration, without a change below the start-up.
#pragma once

// Installs all of the above; the entry component calls it when it wakes. Further calls do nothing.
void WirePanels();
