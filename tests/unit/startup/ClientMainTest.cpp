// The entry component in a running engine: the time-scale keys (and that they leave typing alone),
// the host's call-back that resumes the app's sound, focus, and the main controller's host calls.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "startup/AppEntry.h"
#include "startup/ClientMain.h"
#include "engine/app/Engine.h"
#include "engine/app/Platform.h"
#include "engine/app/Time.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/NodeTemplate.h"
#include "engine/device/AudioSource.h"
#include "engine/device/HostActivity.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widgets.h"

namespace {

// A platform whose keys, focus, sound and host the test sets.
class TestPlatform final : public engine::Platform {
public:
    // A key is down for one poll: what this poll presses is copied to keysUp, and the next poll
    // releases it. Releases come before presses, so a key named in two successive frames goes up
    // and down again within one poll and ends pressed. In the other order the release would win.
    void Poll(engine::Input& input) override {
        input.BeginFrame();
        for (const std::string& k : keysUp) input.SetKey(k, false);
        keysUp = keysDown;
        for (const std::string& k : keysDown) input.SetKey(k, true);
        keysDown.clear();
    }
    double FrameDeltaSeconds() override { return 1.0 / 60.0; }
    double RealtimeSeconds() const override { return 0; }
    bool HasFocus() const override { return focus; }
    engine::RuntimePlatform Identity() const override { return engine::RuntimePlatform::Android; }
    int ScreenWidth() const override { return 1080; }
    int ScreenHeight() const override { return 1920; }
    engine::HostActivity& Host() override { return host; }
    // The caller owns the source. The test keeps only a raw pointer to the latest one, valid while
    // that owner holds it.
    std::unique_ptr<engine::AudioSource> CreateAudioSource(const std::string& clipPath) override {
        auto source = std::make_unique<engine::RecordingAudioSource>(clipPath);
        audio = source.get();
        return source;
    }

    // Keys for the next Poll, which empties the list, so a test names them anew for each frame.
    std::vector<std::string> keysDown;
    std::vector<std::string> keysUp;
    bool focus = true;
    engine::RecordingAudioSource* audio = nullptr;
    engine::RecordingHostActivity host;
};

// One engine with the entry component for the suite (the managers and panels it starts are
// process-wide singletons).
class ClientMainTest : public ::testing::Test {
protected:
    // The nodes come before the template is instantiated, because its JSON refers to UIRoot and
    // UICamera by name. The component types are registered first so that the type "AppEntry" can
    // be resolved.
    static void SetUpTestSuite() {
        s_platform = std::make_unique<TestPlatform>();
        s_engine = std::make_unique<engine::Engine>(*s_platform);
        s_ui = std::make_unique<engine::UiSystem>(*s_engine);
        RegisterStartupComponents(s_engine->GetAssets().Registry());
        engine::Scene& scene = s_engine->GetScene();
        // Same size as the platform's screen, 1080 by 1920.
        engine::RectTransform::Of(scene.CreateNode("UIRoot"))->SetRootRect(engine::Vec2(1080, 1920));
        scene.CreateNode("UICamera");
        s_field = scene.CreateNode("Field", scene.FindByName("UIRoot"))->AddComponent<engine::InputField>();
        const auto entry = engine::NodeTemplate::FromJson(
            nlohmann::json::parse(R"({"name": "AppEntry", "components": [{"type": "AppEntry", "UIRoot": "UIRoot",
                                     "UICamera": "UICamera", "audioClip": "Audio/Ambient.wav"}]})"),
            nullptr);
        s_engine->GetAssets().Instantiate(scene, *entry, "test entry", nullptr);
    }
    static void TearDownTestSuite() {
        // Reverse of construction: the UI was built on the engine, and the engine on the platform.
        s_ui.reset();
        s_engine.reset();
        s_platform.reset();
    }
    // The engine outlives each test, so state left behind is undone here: a focused field, a time
    // scale of 0, and, through the empty frame, a key still down from the last test.
    void SetUp() override {
        ASSERT_NE(AppEntry::Instance, nullptr);
        s_field->DeactivateInputField();
        engine::Time::SetTimeScale(1.0f);
        Frame();
    }
    static void Frame(std::vector<std::string> keys = {}) {
        s_platform->keysDown = std::move(keys);
        s_engine->RunFrame();
    }

    inline static std::unique_ptr<TestPlatform> s_platform;
    inline static std::unique_ptr<engine::Engine> s_engine;
    inline static std::unique_ptr<engine::UiSystem> s_ui;
    inline static engine::InputField* s_field = nullptr;
};

TEST_F(ClientMainTest, AStopsTheTimeScaleSRestartsItAndBothInOneFrameEndAtOne) {
    Frame({"A"});
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    Frame({"S"});
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    // A alone would leave 0, so ending at 1 means S is applied after A within the frame.
    Frame({"A", "S"});
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
}

TEST_F(ClientMainTest, TheTimeScaleKeysAreTypingWhileATextFieldHasTheKeyboard) {
    // Typing an "a" into a text field used to freeze the whole app.
    s_field->ActivateInputField();
    ASSERT_TRUE(s_field->IsFocused());
    Frame({"A"});
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    s_field->DeactivateInputField();
    // The same key now stops time, which shows that the field's focus, not a dead key, kept the
    // scale at 1 above.
    Frame({"A"});
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
}

TEST_F(ClientMainTest, GetFocusUnpausesAPlayingSoundAndStartsAStoppedOne) {
    engine::RecordingAudioSource* audio = s_platform->audio;
    ASSERT_NE(audio, nullptr) << "the entry component made no sound for UICamera";
    EXPECT_EQ(audio->Clip(), "Audio/Ambient.wav");
    ASSERT_TRUE(audio->IsPlaying());  // it starts with the app
    // The source has recorded calls since startup, so only those after this index are compared.
    // The "Stop" in the expected list is the test's own call, and the text passed to getFocus
    // makes no difference.
    const std::size_t before = audio->Calls().size();
    AppEntry::Instance->getFocus("any text");
    audio->Stop();
    AppEntry::Instance->getFocus("");
    const std::vector<std::string> calls(audio->Calls().begin() + static_cast<std::ptrdiff_t>(before), audio->Calls().end());
    EXPECT_EQ(calls, (std::vector<std::string>{"UnPause", "Stop", "Play"}));
    EXPECT_TRUE(audio->IsPlaying());
}

TEST_F(ClientMainTest, FocusFollowsThePlatform) {
    s_platform->focus = false;
    Frame();
    EXPECT_FALSE(AppEntry::Instance->IsApplicationFocus());
    // Also restores the shared platform's focus for the tests that follow.
    s_platform->focus = true;
    Frame();
    EXPECT_TRUE(AppEntry::Instance->IsApplicationFocus());
}

TEST_F(ClientMainTest, HostCallsReachTheHostAndAFailedOneIsLogged) {
    ClientMain& main = ClientMain::singleton();
    s_platform->host.SetAvailable(true);
    main.OnHomeClick();
    main.GetFovData();
    main.OnClickEE();
    // The whole list is compared in order, so an extra recorded call fails too. GetFovData reaches
    // the host as "getFocus".
    EXPECT_EQ(s_platform->host.Calls(), (std::vector<std::string>{"goHome", "getFocus", "openEE"}));
    // Emptied so that the message found below can only come from the failed call.
    engine::Log::ClearBuffer();
    s_platform->host.SetAvailable(false);
    EXPECT_NO_THROW(main.OnClickEE());
    EXPECT_TRUE(engine::Log::Contains("host call openEE failed"));
}

}  // namespace
