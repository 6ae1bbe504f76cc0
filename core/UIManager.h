// The panel manager: shows the standing panels at the end of the start-up and drives the panels'
// per-frame work.
#pragma once

#include "core/startup/Singleton.h"

class UIManager : public Singleton<UIManager> {
public:
    // True while the pointer is over an interface element that carries a UGUIHover.
    bool IsHoverUI = false;

    // The standing panels, shown in this order (their layouts load then, each becoming the last
    // child of its parent): the background, the time panel; the update notice, compass, search,
    // menu, layer, test and ruler panels join in their places with the issues that build them.
    void Start();
    // Every frame: the time panel; the labels and the compass panel follow it with their issues.
    void Update();
};
