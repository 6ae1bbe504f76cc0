// The main controller: starts every manager in a fixed order over three frames while the loading
// bar advances, runs the managers' per-frame work in a fixed order, and is the bridge to the host
// activity ("goHome", "getFocus", "openEE").
#pragma once

#include <functional>

#include "core/Singleton.h"
#include "engine/tasks/Task.h"

class ClientMain : public Singleton<ClientMain> {
public:
    // The staged start (a frame-scheduled task): stage 1 up to the loading bar at 0.7, stage 2 one
    // frame later up to 1, stage 3 one frame later ending with the loading panel hidden. Returns at
    // the end of stage 1. A step that throws ends the start there; the exception is logged.
    void Start();
    // One frame of manager work; runs only while the loading panel is hidden (AppEntry).
    void Update();

    // Asked when Escape is pressed: true when a panel used the key (the search panel closes), so that
    // the app does not also go home. Installed by the panel wiring; unset, Escape goes home.
    inline static std::function<bool()> EscapeTaken;

    // Host calls without arguments. A failed host call is written to the log and the app goes on.
    void OnHomeClick();
    void GetFovData();
    void OnClickEE();

    // How many stages of Start have finished (0..3), for the dump and the tests.
    int StagesDone() const { return m_stagesDone; }
    // The rate frames may drop to while the user does nothing and the sky barely moves.
    static constexpr int kIdleFramesPerSecond = 5;
    // How many times Update has run.
    long long UpdateCount() const { return m_updateCount; }

private:
    engine::Task<void> StartStages();
    void CallHost(const char* method);

    int m_stagesDone = 0;
    long long m_updateCount = 0;
};
