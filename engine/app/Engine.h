// The engine: owns the scene, the task scheduler, the tweens, input, the asset store and the
// component registry, and drives one frame at a time on a Platform it does not own.
//
// RunFrame, in this order:
//    1. platform Poll (events into Input), then the PostPoll hooks
//    2. time: Time::DeltaTime (scaled by Time::TimeScale), UnscaledDeltaTime, FrameCount, ...;
//       the log's frame number
//    3. PreUpdate continuations
//    4. EventSystem hooks (the pointer event system)
//    5. Scene::RunUpdate (components' Start, then Update)
//    6. Update continuations
//    7. tweens
//    8. Scene::RunLateUpdate
//    9. LateUpdate continuations
//   10. Scene::FlushDestroyed (deferred destroys)
//   11. BeforeRender, Render, AfterRender hooks
//   12. platform Present, then frame pacing
// An exception escaping a hook is logged with the hook's name and the frame goes on.
//
// Engine::Current() is the one engine-wide pointer: the running engine (the one constructed or run
// last; null once it is destroyed), which task waits and tweens use to find their scheduler. Main
// thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AssetStore;
class ComponentRegistry;
class Input;
class Platform;
class Scene;
class TaskScheduler;
class TweenRunner;

enum class FrameStage { PostPoll, EventSystem, BeforeRender, Render, AfterRender };

struct EngineOptions {
    // The asset root (the folder that holds Resources/ and StreamingAssets/); empty: the store's
    // default.
    std::string assetRoot;
};

class Engine {
public:
    explicit Engine(Platform& platform, EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* Current();

    // One frame (see above).
    void RunFrame();
    // Frames until Quit() or the platform asks to quit; returns 0.
    int Run();
    void Quit() { m_quit = true; }
    bool QuitRequested() const { return m_quit; }

    // Adds a hook run at `stage` in every frame, after the hooks added before it at that stage.
    // Returns an id for RemoveFrameHook. Hooks added or removed while a stage runs take effect from
    // the next frame.
    int AddFrameHook(FrameStage stage, std::string name, std::function<void()> hook);
    void RemoveFrameHook(int id);

    Platform& GetPlatform() { return *m_platform; }
    Scene& GetScene() { return *m_scene; }
    AssetStore& GetAssets() { return *m_assets; }
    // The registry templates create components with (the asset store's).
    ComponentRegistry& GetComponents();
    Input& GetInput() { return *m_input; }
    TaskScheduler& GetTasks() { return *m_tasks; }
    TweenRunner& GetTweens() { return *m_tweens; }

    // Frame pacing, passed to the platform.
    void SetFramePacing(int vsyncCount, int targetFps);

private:
    struct Hook {
        int id;
        FrameStage stage;
        std::string name;
        std::function<void()> fn;
        bool removed = false;
    };
    void RunHooks(FrameStage stage);

    Platform* m_platform;
    std::unique_ptr<Input> m_input;
    std::unique_ptr<TaskScheduler> m_tasks;
    std::unique_ptr<TweenRunner> m_tweens;
    std::unique_ptr<AssetStore> m_assets;
    std::unique_ptr<Scene> m_scene;
    std::vector<Hook> m_hooks;
    int m_nextHookId = 1;
    bool m_quit = false;
};

}  // namespace engine
