#include "startup/AppEntry.h"

#include <cstdint>
#include <exception>
#include <nlohmann/json.hpp>

#include "core/AppSession.h"
#include "core/DlgLoading.h"
#include "core/UGUIHover.h"
#include "core/UIEventListener.h"
#include "panels/DlgSerch/InitScrollRect_Serch.h"
#include "startup/ClientMain.h"
#include "startup/PanelWiring.h"
#include "data/DataManager.h"
#include "engine/app/Engine.h"
#include "engine/app/FreeMemory.h"
#include "engine/app/Platform.h"
#include "engine/app/Time.h"
#include "engine/assets/AssetContext.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/tasks/Awaitables.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Widgets.h"
#include "panels/DlgRuler2/InitScrollRect_Default.h"

namespace {

// What the catalogue's records and the stars' nodes and renderers take in the frames after the
// loading frames, near enough (the allocator takes blocks of up to 32 MiB from its heap).
constexpr std::size_t kHeapWarmUpBytes = std::size_t{30} << 20;

// Whether a text field has the keyboard: then letters are typing, not commands.
bool TextFieldHasFocus() {
    engine::EventSystem* events = engine::EventSystem::Current();
    engine::Node* selected = events ? events->Selected() : nullptr;
    if (!selected) return false;
    auto* field = selected->GetComponent<engine::InputField>();
    return field && field->IsFocused();
}

// An error line of the catalogue loader, or of the task that runs it.
engine::Node* FindScenePath(engine::Scene& scene, const std::string& path) {
    if (path.empty()) return nullptr;
    if (engine::Node* n = scene.FindByPath(path)) return n;
    return scene.FindByName(path);
}

}  // namespace

void AppEntry::Configure(const nlohmann::json& properties, engine::AssetContext& context) {
    engine::Component::Configure(properties, context);
    if (auto it = properties.find("UIRoot"); it != properties.end() && it->is_string()) m_uiRootPath = *it;
    if (auto it = properties.find("UICamera"); it != properties.end() && it->is_string()) m_uiCameraPath = *it;
    if (auto it = properties.find("audioClip"); it != properties.end() && it->is_string()) m_audioClip = *it;
}

void AppEntry::Awake() {
    Instance = this;
    AppSession::Open();
    WirePanels();
    engine::Engine* engine = engine::Engine::Current();
    if (!engine) {
        engine::Log::Error("startup", "AppEntry needs a running engine; the app does not start");
        return;
    }
    engine::Scene& scene = engine->GetScene();
    if (engine::Node* n = FindScenePath(scene, m_uiRootPath)) UIRoot = n->Handle();
    if (engine::Node* n = FindScenePath(scene, m_uiCameraPath)) UICamera = n->Handle();
    AppSession::SetUIRoot(UIRoot);
    if (!UIRoot) engine::Log::Error("startup", "the scene has no interface root \"" + m_uiRootPath + "\"");
    if (UICamera && !m_audioClip.empty()) {
        m_audio = engine->GetPlatform().CreateAudioSource(m_audioClip);
        m_audio->Play();
    }
    m_lastPlatformFocus = engine->GetPlatform().HasFocus();
    m_isApplicationFocus = m_lastPlatformFocus;
    // The creation sequence: pacing, the loading panel, ten frames, then the catalogue load.
    engine::FireAndForget(CreationSequence(), "AppEntry creation");
}

engine::Task<void> AppEntry::CreationSequence() {
    engine::Engine* engine = engine::Engine::Current();
    // The loading frames run at the display's rate (at most 60 a second): the staged start counts
    // frames, so a slower rate would delay the first sky. The app's own rate, every second refresh,
    // starts with the first sky (ClientMain's last stage).
    engine->SetFramePacing(1, 60);
    // There is one scene for the app's whole life, so the node outlives every scene change by
    // construction.
    DlgLoading::singleton().SetVisible(true);
    {
        // The loading frames wait for the display; meanwhile the heap pages that the catalogue and
        // the stars are about to fill are written once, a slice a frame, so that those frames do
        // not take a page fault for every fresh page.
        engine::HeapWarmUp heap(kHeapWarmUpBytes);
        for (int frame = 0; frame < 10; ++frame) {
            co_await engine::NextFrame(engine::FrameTiming::Update);
            if (Instance != this) co_return;
            heap.TouchSlice(kHeapWarmUpBytes / 8);
        }
    }
    m_state = "catalogue loading";
    engine::FireAndForget(LoadCatalogue(), "catalogue load");
    if (engine->GetPlatform().Identity() == engine::RuntimePlatform::WindowsEditor && m_audio) m_audio->Stop();
}

engine::Task<void> AppEntry::LoadCatalogue() {
    DataManager& data = DataManager::singleton();
    data.Init(loadCsvSources);
    // A failed load never gives the signal: watch the loader's failure too, so that the loading
    // panel can tell the user why the start-up stands still.
    co_await engine::WaitUntil([&] { return loadCsvSources.IsSet() || !data.LoadFailure().empty(); },
                               engine::FrameTiming::LateUpdate);
    if (loadCsvSources.IsSet() || Instance != this) co_return;
    const std::string failure = data.LoadFailure();
    m_state = "failed";
    engine::Log::Error("startup", "the catalogue could not be loaded; the start-up waits: " + failure);
    DlgLoading::singleton().ShowFailure(data.LoadFailureIsDamage() ? DlgLoading::kReasonDamaged
                                                                   : DlgLoading::kReasonMissing);
}

void AppEntry::Start() { engine::FireAndForget(StartSequence(), "AppEntry start"); }

engine::Task<void> AppEntry::StartSequence() {
    co_await loadCsvSources;
    if (Instance != this) co_return;
    m_state = "catalogue loaded";
    DlgLoading::singleton().SetProgress(0.3f);
    co_await engine::NextFrame(engine::FrameTiming::Update);
    if (Instance != this) co_return;
    m_state = "stage 1";
    ClientMain::singleton().Start();
    ReadyUpdate = true;
    engine::Log::Info("startup", "ReadyUpdate");
}

void AppEntry::Update() {
    engine::Engine* engine = engine::Engine::Current();
    if (engine) {
        // Focus follows the platform (the window or the activity in front).
        const bool focus = engine->GetPlatform().HasFocus();
        if (focus != m_lastPlatformFocus) {
            m_lastPlatformFocus = focus;
            m_isApplicationFocus = focus;
            // The desktop has no host activity to ask for the sound back: a window brought back
            // after the menu minimised it resumes the sound as the host's "getFocus" would.
            if (focus && engine->GetPlatform().Identity() == engine::RuntimePlatform::Desktop) getFocus("");
        }
    }
    if (ReadyUpdate && !DlgLoading::singleton().IsVisible()) {
        ClientMain::singleton().Update();
    }
}

void AppEntry::LateUpdate() {
    engine::Engine* engine = engine::Engine::Current();
    if (!engine || TextFieldHasFocus()) return;
    const engine::Input& input = engine->GetInput();
    if (input.GetKeyDown("A")) engine::Time::SetTimeScale(0.0f);
    if (input.GetKeyDown("S")) engine::Time::SetTimeScale(1.0f);
}

void AppEntry::getFocus(const std::string& /*focus*/) {
    if (!m_audio) return;
    if (m_audio->IsPlaying()) {
        m_audio->UnPause();
    } else {
        m_audio->Play();
    }
}

void AppEntry::OnDestroy() {
    if (Instance != this) return;
    Instance = nullptr;
    AppSession::Close();
}

void RegisterStartupComponents(engine::ComponentRegistry& registry) {
    registry.Register<AppEntry>(AppEntry::kTypeName);
    registry.Register<UIEventListener>(UIEventListener::kTypeName);
    registry.Register<UGUIHover>(UGUIHover::kTypeName);
    registry.Register<InitScrollRect_Serch>(InitScrollRect_Serch::kTypeName);
    registry.Register<InitScrollRect_Default>(InitScrollRect_Default::kTypeName);
}
