// The panel manager: shows the standing panels at the end of the start-up and drives the panels'
// per-frame work. It knows no panel: the start-up registers each standing panel's show and each
// panel's per-frame update (startup/PanelWiring.cpp), and both run in the order of registration.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/Singleton.h"

class UIManager : public Singleton<UIManager> {
public:
    // True while the pointer is over an interface element that carries a UGUIHover.
    bool IsHoverUI = false;

    // A named step of the manager; the name is for the log and the tests.
    struct Step {
        std::string name;
        std::function<void()> run;
    };

    // Adds a standing panel, shown by Start after those added before it (its layout loads then,
    // becoming the last child of its parent). A name added twice keeps its first place and show.
    void AddStandingPanel(std::string name, std::function<void()> show);
    // Adds a panel's per-frame work, run by Update after that of the panels added before it. A name
    // added twice keeps its first place and work.
    void AddFrameUpdate(std::string name, std::function<void()> update);

    // Shows the standing panels in their order.
    void Start();
    // Every frame: the panels' per-frame work in its order.
    void Update();

    const std::vector<Step>& StandingPanels() const { return m_standing; }
    const std::vector<Step>& FrameUpdates() const { return m_updates; }

private:
    std::vector<Step> m_standing;
    std::vector<Step> m_updates;
};
