#include "startup/ClientMain.h"

#include <cstdlib>

#include "core/DlgBG.h"
#include "core/DlgLoading.h"
#include "core/UIManager.h"
#include "startup/AppEntry.h"
#include "startup/ConfigSetting.h"
#include "startup/SystemManager.h"
#include "engine/app/Engine.h"
#include "engine/app/Platform.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/tasks/Awaitables.h"
#include "panels/DlgTest/DlgTest.h"
#include "panels/DlgTimePanel/DlgTimePanel.h"
#include "scene/ConstellationLine.h"
#include "scene/NebulaManager.h"
#include "scene/StarManager.h"
#include "scene/SunSystemManager.h"
#include "scene/MeshGrid.h"
#include "view/AutoPositionManager.h"
#include "view/CompassManager.h"
#include "view/InputManager.h"
#include "view/ClickStar.h"
#include "view/LookAtManager.h"
#include "view/MainCameraManager.h"

void ClientMain::Start() { engine::FireAndForget(StartStages(), "ClientMain.Start"); }

engine::Task<void> ClientMain::StartStages() {
    m_stagesDone = 0;
    // Stage 1: the observer and the sky clock first, then the scene content that reads them.
    SystemManager::singleton().Start();
    ConfigSetting::singleton().Settting();
    InputManager::singleton().Start();
    // The test panel's layout loads with the input manager, before every other panel.
    DlgTest::singleton().SetVisible(true);
    MainCameraManager::singleton().Start();
    SunSystemManager::singleton().Start();
    StarManager::singleton().Start();
    NebulaManager::singleton().Start();
    DlgLoading::singleton().SetProgress(0.7f);
    m_stagesDone = 1;
    if (AppEntry::Instance) AppEntry::Instance->SetStartupState("stage 2");
    co_await engine::NextFrame(engine::FrameTiming::Update);

    // Stage 2: constellation figures, the view-change pass, the compass sensors, the location, then
    // the grids.
    ConstellationLine::singleton().Start();
    LookAtManager::singleton().Start();
    CompassManager::singleton().Start();
    InputManager::singleton().CompassStateSource = [] { return CompassManager::singleton().CompassState; };
    AutoPositionManager::singleton().GetAutoPosition();
    MeshGrid::singleton().Start([] { return InputManager::singleton().GetView(); });
    DlgLoading::singleton().SetProgress(1.0f);
    m_stagesDone = 2;
    if (AppEntry::Instance) AppEntry::Instance->SetStartupState("stage 3");
    co_await engine::NextFrame(engine::FrameTiming::Update);

    // Stage 3: the standing panels, then picking; the start-up is complete.
    UIManager::singleton().Start();
    ClickStar::singleton().Start();
    DlgBG::singleton().HideBlackBg();
    InputManager::singleton().SetView(50);
    DlgLoading::singleton().SetVisible(false);
    if (engine::Engine* engine = engine::Engine::Current()) {
        engine->SetFramePacing(2, 60);
        // The windowed benchmark reads this line (scripts/bench-window.py).
        const double ms = engine->GetPlatform().RealtimeSeconds() * 1000.0;
        engine::Log::Info("startup", "first sky after " + std::to_string(static_cast<long long>(ms)) + " ms");
    }
    m_stagesDone = 3;
    if (AppEntry::Instance) AppEntry::Instance->SetStartupState("running");
}

void ClientMain::Update() {
    ++m_updateCount;
    InputManager::singleton().Update();
    MainCameraManager::singleton().Update();
    // The view-change pass runs in its own loop; the compass follows the view, then picking.
    CompassManager::singleton().Update();
    ClickStar::singleton().Update();
    UIManager::singleton().Update();
    MeshGrid::singleton().Update();
    engine::Engine* engine = engine::Engine::Current();
    if (engine && engine->GetInput().GetKeyDown("Escape") && !(EscapeTaken && EscapeTaken())) OnHomeClick();
    if (engine && DlgTimePanel::HasInstance()) {
        // At the sky clock's own pace (or paused) the sky moves 0.15 px a second at 50 degrees:
        // frames may drop to a few a second once the user does nothing. Faster clocks move it.
        const DlgTimePanel& time = DlgTimePanel::singleton();
        const bool still = time.Pause || std::abs(time.TimeSpeed) <= 1;
        engine->GetPlatform().SetIdleFrameRate(still ? kIdleFramesPerSecond : 0);
    }
}

void ClientMain::OnHomeClick() { CallHost("goHome"); }
void ClientMain::GetFovData() { CallHost("getFocus"); }
void ClientMain::OnClickEE() { CallHost("openEE"); }

void ClientMain::CallHost(const char* method) {
    engine::Engine* engine = engine::Engine::Current();
    if (!engine) {
        engine::Log::Error("host", std::string("cannot call the host's ") + method + ": no engine is running");
        return;
    }
    try {
        engine->GetPlatform().Host().Call(method);
    } catch (const engine::HostCallError& e) {
        engine::Log::Error("host", std::string("host call ") + method + " failed: " + e.what());
    }
}
