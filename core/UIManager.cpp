#include "core/UIManager.h"

#include <algorithm>
#include <utility>

namespace {

void AddStep(std::vector<UIManager::Step>& steps, std::string name, std::function<void()> run) {
    const bool known = std::any_of(steps.begin(), steps.end(), [&](const UIManager::Step& s) { return s.name == name; });
    if (!known) steps.push_back({std::move(name), std::move(run)});
}

void RunSteps(const std::vector<UIManager::Step>& steps) {
    // A step may register another (which runs from the next call on): walk the count taken at the
    // start, each step's work copied out before it runs, since an addition may move the list.
    const std::size_t count = steps.size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::function<void()> run = steps[i].run;
        if (run) run();
    }
}

}  // namespace

void UIManager::AddStandingPanel(std::string name, std::function<void()> show) {
    AddStep(m_standing, std::move(name), std::move(show));
}

void UIManager::AddFrameUpdate(std::string name, std::function<void()> update) {
    AddStep(m_updates, std::move(name), std::move(update));
}

void UIManager::Start() { RunSteps(m_standing); }

void UIManager::Update() { RunSteps(m_updates); }
