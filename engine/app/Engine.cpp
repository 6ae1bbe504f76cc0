/*
 * Builds the subsystems, publishes the engine through g_current and steps everything once per
 * frame. Hooks of all stages share one vector in the order they were added, and RunHooks picks out
 * those of its stage. Removal only marks an entry; RunFrame erases the marked ones after the last
 * stage.
 */
#include "engine/app/Engine.h"

#include <exception>
#include <string>

#include "engine/app/Platform.h"
#include "engine/app/Time.h"
#include "engine/assets/AssetStore.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "engine/tasks/TaskScheduler.h"
#include "engine/tween/Tween.h"

namespace engine {

namespace {
Engine* g_current = nullptr;

const char* StageName(FrameStage s) {
    switch (s) {
        case FrameStage::PostPoll: return "PostPoll";
        case FrameStage::EventSystem: return "EventSystem";
        case FrameStage::BeforeRender: return "BeforeRender";
        case FrameStage::Render: return "Render";
        case FrameStage::AfterRender: return "AfterRender";
    }
    return "?";
}
}  // namespace

Engine::Engine(Platform& platform, EngineOptions options)
    : m_platform(&platform),
      m_input(std::make_unique<Input>()),
      m_tasks(std::make_unique<TaskScheduler>()),
      m_tweens(std::make_unique<TweenRunner>()),
      m_assets(options.assetRoot.empty() ? std::make_unique<AssetStore>()
                                         : std::make_unique<AssetStore>(options.assetRoot)),
      m_scene(std::make_unique<Scene>()) {
    // Time and the log's frame number are shared by the whole program, so a new engine starts both
    // over.
    g_current = this;
    Time::Reset();
    Log::SetFrame(0);
}

Engine::~Engine() {
    // Tasks first: their frames may refer to nodes; then the scene (components that own tasks
    // destroy them against a scheduler that has disowned every wait); then the rest.
    m_tasks->Shutdown();
    m_tweens->Clear();
    m_scene.reset();
    // Uses the platform, which the engine does not own, so the platform must outlive the engine.
    m_platform->Prefs().Save();
    // Another engine may have become current since; its pointer is left alone.
    if (g_current == this) g_current = nullptr;
}

Engine* Engine::Current() { return g_current; }

ComponentRegistry& Engine::GetComponents() { return m_assets->Registry(); }

void Engine::SetFramePacing(int vsyncCount, int targetFps) { m_platform->SetFramePacing(vsyncCount, targetFps); }

int Engine::AddFrameHook(FrameStage stage, std::string name, std::function<void()> hook) {
    const int id = m_nextHookId++;
    m_hooks.push_back(Hook{id, stage, std::move(name), std::move(hook)});
    return id;
}

// Erasing here would shift the entries RunHooks is indexing when a hook removes one. An unknown id
// changes nothing.
void Engine::RemoveFrameHook(int id) {
    for (auto& h : m_hooks) {
        if (h.id == id) h.removed = true;
    }
}

void Engine::RunHooks(FrameStage stage) {
    const std::size_t n = m_hooks.size();  // hooks added now run from the next frame
    for (std::size_t i = 0; i < n; ++i) {
        // The mark is read just before each call, so a hook removed by an earlier one is skipped.
        if (m_hooks[i].removed || m_hooks[i].stage != stage) continue;
        // Copy: the hook may add hooks, which can move the vector.
        auto fn = m_hooks[i].fn;
        try {
            fn();
        } catch (const std::exception& e) {
            // Indexed afresh, because a reference taken before the call could dangle once the
            // vector has grown.
            Log::Error("engine", std::string(StageName(stage)) + " hook " + m_hooks[i].name + " threw: " + e.what());
        }
    }
}

void Engine::RunFrame() {
    // With several engines alive, the one running its frame is the one Current() returns.
    g_current = this;

    m_platform->Poll(*m_input);
    Time::BeginFrame(m_platform->FrameDeltaSeconds(), m_platform->RealtimeSeconds());
    // Set after BeginFrame so that lines logged from the PostPoll hooks on carry this frame's
    // number.
    Log::SetFrame(Time::FrameCount());
    RunHooks(FrameStage::PostPoll);

    m_tasks->RunTiming(FrameTiming::PreUpdate);
    RunHooks(FrameStage::EventSystem);
    m_scene->RunUpdate();
    m_tasks->RunTiming(FrameTiming::Update);
    m_tweens->Step(Time::DeltaTime());
    m_scene->RunLateUpdate();
    m_tasks->RunTiming(FrameTiming::LateUpdate);
    // Runs after the last task timing and before the render hooks, which therefore no longer meet
    // nodes whose destruction was deferred this frame.
    m_scene->FlushDestroyed();

    RunHooks(FrameStage::BeforeRender);
    RunHooks(FrameStage::Render);
    RunHooks(FrameStage::AfterRender);
    m_platform->Present();
    m_platform->PaceFrame();

    std::erase_if(m_hooks, [](const Hook& h) { return h.removed; });
}

// Quitting is checked between frames: a frame that calls Quit() still runs to its end, and a quit
// requested beforehand means no frame runs.
int Engine::Run() {
    while (!m_quit && !m_platform->ShouldQuit()) RunFrame();
    return 0;
}

}  // namespace engine
