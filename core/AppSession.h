// What the start-up tells the layers below it about the running app. The entry component (the
// start-up's) opens the session when it wakes and closes it when it is destroyed; the layers below
// read it without knowing the entry component:
//   - Running: the app's long-running frame loops (the sky clock, the view-change pass) go on only
//     while it is true, and end on the first frame they see it false;
//   - UIRoot: the node under which every panel is placed (DlgBase::GetCanvas), empty outside a
//     session or when the scene has no interface root.
// Main thread only.
#pragma once

#include "engine/scene/Handle.h"

class AppSession {
public:
    static bool Running() { return s_running; }
    static engine::Node* UIRoot() { return s_running ? s_uiRoot.Get() : nullptr; }

    // Called by the start-up only.
    static void Open() { s_running = true; }
    static void SetUIRoot(engine::NodeHandle uiRoot) { s_uiRoot = uiRoot; }
    static void Close() {
        s_running = false;
        s_uiRoot.Reset();
    }

private:
    static inline bool s_running = false;
    static inline engine::NodeHandle s_uiRoot;
};
