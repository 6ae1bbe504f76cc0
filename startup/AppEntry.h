// The entry component: the one component of the first scene. It sets the frame pacing, shows the
// loading panel, starts the catalogue load, hands over to the main controller once the catalogue is
// in, and from then on gates the per-frame loop. It also answers the A and S time-scale keys and
// the host activity's request to resume the app's sound (getFocus), which on the desktop comes
// when the window gets the focus back (after the menu minimised it).
//
// Start-up, frame by frame (F is the frame the scene was loaded in):
//   F        Awake: Instance, frame pacing (vsync 2, 60 fps), the loading panel shown
//   F+10     the catalogue load starts (DataManager::Init)
//   ...      the catalogue signals loadCsvSources: loading bar 0.3, one frame later ClientMain.Start
//            runs its first stage and ReadyUpdate becomes true ("ReadyUpdate" in the log)
//   +1, +2   ClientMain.Start's second and third stages (bar 0.7, 1); the loading panel is hidden
//   then     every frame, while the loading panel is hidden, ClientMain.Update
// When the catalogue cannot be loaded the start-up waits for good, and the loading panel says why.
//
// Scene properties (docs/app.md): "UIRoot" and "UICamera" name nodes by path from the scene's
// roots; "audioClip" is the app's looping sound on the interface camera ("Audio/Ambient").
#pragma once

#include <memory>
#include <string>

#include "engine/device/AudioSource.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/tasks/CompletionSignal.h"
#include "engine/tasks/Task.h"

class AppEntry : public engine::Component {
public:
    static constexpr const char* kTypeName = "AppEntry";
    std::string_view TypeName() const override { return kTypeName; }

    // The live entry component, or null before it exists and after it is destroyed. Long-running
    // frame-scheduled loops of the app run only while it is set.
    inline static AppEntry* Instance = nullptr;

    // The node under which every panel is placed.
    engine::NodeHandle UIRoot;
    // The node of the camera that draws the panels; it carries the app's sound.
    engine::NodeHandle UICamera;
    // The catalogue loader signals it once the container has been read and dispatched.
    engine::CompletionSignal loadCsvSources;
    // True from the end of ClientMain.Start's first stage.
    bool ReadyUpdate = false;

    bool IsApplicationFocus() const { return m_isApplicationFocus; }
    void SetIsApplicationFocus(bool focus) { m_isApplicationFocus = focus; }

    // The host activity's call-back (its argument is ignored): resumes the app's sound — a playing
    // source is un-paused, any other is started. Without a sound nothing happens.
    void getFocus(const std::string& focus);
    // The app's sound on UICamera, or null when the scene gives none.
    engine::AudioSource* UICameraAudio() const { return m_audio.get(); }

    // Where the start-up stands, for the automation dump: "created", "catalogue loading",
    // "catalogue loaded", "stage 1", "stage 2", "stage 3", "running" or "failed".
    const std::string& StartupState() const { return m_state; }
    void SetStartupState(std::string state) { m_state = std::move(state); }

    void Configure(const nlohmann::json& properties, engine::AssetContext& context) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    engine::Task<void> CreationSequence();
    engine::Task<void> StartSequence();
    engine::Task<void> LoadCatalogue();

    std::string m_uiRootPath = "UIRoot";
    std::string m_uiCameraPath;
    std::string m_audioClip;
    std::unique_ptr<engine::AudioSource> m_audio;
    bool m_isApplicationFocus = true;
    bool m_lastPlatformFocus = true;
    std::string m_state = "created";
};

// Registers the start-up's component types (AppEntry) and the panel framework's (UIEventListener,
// UGUIHover) for templates and scenes.
namespace engine {
class ComponentRegistry;
}
void RegisterStartupComponents(engine::ComponentRegistry& registry);
