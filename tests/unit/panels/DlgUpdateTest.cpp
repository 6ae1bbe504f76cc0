// The update check end to end in-process: the real layout, the desktop's libcurl client and a real
// HTTP server on 127.0.0.1 started by the test. One table of answers, each with prompt / no prompt /
// error logged; then "Yes" and "No", and the desktop without an endpoint.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "engine/app/Engine.h"
#include "engine/app/Platform.h"
#include "engine/device/Preferences.h"
#include "engine/device/UrlOpener.h"
#include "engine/log/Log.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiSystem.h"
#include "panels/DlgUpdate/DlgUpdate.h"
#include "platform/desktop/CurlWebClient.h"
#include "tests/support/LoopbackHttpServer.h"

namespace {

using testsupport::LoopbackHttpServer;

// The desktop's web client on an otherwise fixed test platform.
class CurlTestPlatform final : public engine::Platform {
public:
    // Input stays untouched; all a poll does here is give the web client its turn.
    void Poll(engine::Input&) override { m_web.Poll(); }
    double FrameDeltaSeconds() override { return 1.0 / 60.0; }
    // This clock stands still, so a wait measured by it would never end. The loops below take
    // their limits from steady_clock or from a count of frames.
    double RealtimeSeconds() const override { return 0; }
    engine::RuntimePlatform Identity() const override { return engine::RuntimePlatform::Desktop; }
    int ScreenWidth() const override { return 1080; }
    int ScreenHeight() const override { return 1920; }
    engine::Preferences& Prefs() override { return m_prefs; }
    engine::WebClient& Web() override { return m_web; }
    engine::UrlOpener& Urls() override { return m_urls; }

    // The same object that Urls() hands to the engine, but with its recording type, so that tests
    // can read which addresses were opened.
    engine::RecordingUrlOpener& Opened() { return m_urls; }

private:
    engine::CurlWebClient m_web;
    engine::MemoryPreferences m_prefs;
    engine::RecordingUrlOpener m_urls;
};

// All cases share one server, one engine and the singleton panel. What a case changes on the panel
// stays changed unless SetUp puts it back.
class DlgUpdateTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Several cases provoke errors on purpose. Turning the echo off does not affect
        // ErrorLogged, which reads the log's buffer.
        engine::Log::SetEcho(false);
        s_server = std::make_unique<LoopbackHttpServer>();
        s_platform = std::make_unique<CurlTestPlatform>();
        s_engine = std::make_unique<engine::Engine>(*s_platform);
        s_ui = std::make_unique<engine::UiSystem>(*s_engine);
        // Nothing configured on this desktop: showing the panel starts no check.
        DlgUpdate::singleton().SetVisible(true);
    }
    // Reverse order of creation; the server goes last, after the platform with its web client.
    static void TearDownTestSuite() {
        s_ui.reset();
        s_engine.reset();
        s_platform.reset();
        s_server.reset();
    }
    // Also called by hand for each row of the answer table. Cancelling hides a prompt left open;
    // 1.5 is the version the answers are compared with. The addresses are not reset: Check sets
    // them itself.
    void SetUp() override {
        engine::Log::ClearBuffer();
        Panel().OnCancelUpdate();
        Panel().ownVersion = "1.5";
        Panel().timeoutSeconds = 0.3;
    }
    static DlgUpdate& Panel() { return DlgUpdate::singleton(); }

    // Runs the check against `path` of the server and frames until it has finished.
    static void Check(const std::string& path) {
        // Set before the check starts: the first address is asked for the version, the second is
        // the one "Yes" opens.
        Panel().addresses = UpdateAddresses{s_server->Url(path), s_server->Url("/plombu/update.apk")};
        engine::Task<void> check = Panel().GetWebVersion();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // The five seconds only keep a hanging check from blocking the suite; they are far above
        // the 0.3 seconds the panel allows a request.
        while (!check.IsDone() && std::chrono::steady_clock::now() < until) {
            s_engine->RunFrame();
            // The server answers in real time, so the loop gives it a moment between frames
            // instead of spinning.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // A fatal assertion leaves only this function: the failure is recorded, but the calling
        // test goes on.
        ASSERT_TRUE(check.IsDone()) << path;
    }
    // Level and subsystem must both match, so an error from another part of the engine does not
    // count. SetUp empties the log, which limits the search to the current check.
    static bool ErrorLogged() {
        for (const auto& line : engine::Log::Tail()) {
            if (line.level == engine::LogLevel::Error && line.subsystem == "update") return true;
        }
        return false;
    }

    inline static std::unique_ptr<LoopbackHttpServer> s_server;
    inline static std::unique_ptr<CurlTestPlatform> s_platform;
    inline static std::unique_ptr<engine::Engine> s_engine;
    inline static std::unique_ptr<engine::UiSystem> s_ui;
};

// Relies on running before any call of Check, which gives the shared panel its addresses. By
// default gtest runs the cases of a suite in the order they are defined.
TEST_F(DlgUpdateTest, ShowingThePanelOnAnUnconfiguredDesktopAsksNothing) {
    EXPECT_FALSE(Panel().addresses.has_value());
    EXPECT_EQ(s_server->Hits("/version"), 0);
    ASSERT_NE(Panel().m_Active, nullptr) << "the layout lost its prompt";
    EXPECT_FALSE(Panel().IsPromptShown());
    ASSERT_NE(Panel().m_Download, nullptr);
    EXPECT_FALSE(Panel().m_Download->ActiveSelf());
}

TEST_F(DlgUpdateTest, AnswersOfTheVersionServiceAgainstARealServer) {
    s_server->Route("/v/2", {200, "2"});
    s_server->Route("/v/1.5", {200, "1.5"});
    s_server->Route("/v/newline", {200, "1.6\n"});
    s_server->Route("/v/empty", {200, ""});
    s_server->Route("/v/abc", {200, "abc"});
    s_server->Route("/v/1.2.1", {200, "1.2.1"});
    s_server->Route("/v/inf", {200, "inf"});
    s_server->Route("/v/1e9", {200, "1e9"});
    // The body would be a newer version than 1.5, so only the status can keep the prompt away.
    s_server->Route("/v/500", {500, "9"});
    // One MiB of nines, 1048576 digits: refused for its size and logged as an error, not read as a
    // huge version.
    s_server->Route("/v/mib", {200, std::string(std::size_t{1} << 20, '9')});
    // Comes too late for the 0.3 seconds set in SetUp, so it is an error although 9 would be
    // newer.
    s_server->Route("/v/late", {200, "9", 1.0});
    // Three outcomes are told apart. A newer plain number prompts, and the line break after 1.6 is
    // dropped from the text. An answer that arrives but is the same version or not a plain number,
    // such as "1.2.1" or "1e9", passes silently. A failed request logs an error; "/v/missing" has
    // no route on the server.
    const struct {
        std::string path;
        const char* tips;  // the prompt's text, or null for no prompt
        bool error;
    } cases[] = {
        {"/v/2", "Quorvia的新版本可用，请更新到2版本。", false},
        {"/v/1.5", nullptr, false},
        {"/v/newline", "Quorvia的新版本可用，请更新到1.6版本。", false},
        {"/v/empty", nullptr, false},
        {"/v/abc", nullptr, false},
        {"/v/1.2.1", nullptr, false},
        {"/v/inf", nullptr, false},
        {"/v/1e9", nullptr, false},
        {"/v/500", nullptr, true},
        {"/v/mib", nullptr, true},
        {"/v/late", nullptr, true},
        {"/v/missing", nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Hides the prompt and clears the log of the row before, either of which would falsify
        // this row.
        SetUp();
        Check(c.path);
        EXPECT_EQ(Panel().IsPromptShown(), c.tips != nullptr);
        if (c.tips) {
            EXPECT_EQ(Panel().m_Active_Tips_Text->GetText(), c.tips);
        }
        EXPECT_EQ(ErrorLogged(), c.error);
    }

    // The same answer "2" prompted in the table above, so here only the own version can be what
    // prevents it.
    SetUp();
    Panel().ownVersion = "1.2.1";  // an own version that does not read: never a prompt
    Check("/v/2");
    EXPECT_FALSE(Panel().IsPromptShown());
    EXPECT_FALSE(ErrorLogged());
}

TEST_F(DlgUpdateTest, ARefusedConnectionLogsAndShowsNothing) {
    std::string refused;
    {
        // This server lives just long enough to give an address. After the block its port is
        // closed, and a connection to it is refused.
        LoopbackHttpServer gone;
        refused = gone.Url("/version");
    }
    Panel().addresses = UpdateAddresses{refused, "http://127.0.0.1:9/page"};
    engine::Task<void> check = Panel().GetWebVersion();
    // Check cannot be used here because it builds its addresses from the running server. 2000
    // rounds with a sleep of 1 ms give the request at least two seconds.
    for (int i = 0; i < 2000 && !check.IsDone(); ++i) {
        s_engine->RunFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(check.IsDone());
    EXPECT_FALSE(Panel().IsPromptShown());
    EXPECT_TRUE(ErrorLogged());
}

TEST_F(DlgUpdateTest, YesOpensExactlyTheConfiguredAddressAndNoCloses) {
    s_server->Route("/v/2", {200, "2"});
    // Panels shown after this one are later children of the interface root.
    engine::Node* root = Panel().UIAsset.Get();
    ASSERT_NE(root, nullptr);
    // Gives the prompt's root a parent and a later sibling. The root is then not the last child,
    // so finding it last after the check shows that the prompt moved it.
    engine::Node* canvas = s_engine->GetScene().CreateNode("Canvas");
    root->SetParent(canvas, false);
    s_engine->GetScene().CreateNode("LaterPanel", canvas);
    Check("/v/2");
    ASSERT_TRUE(Panel().IsPromptShown());
    EXPECT_EQ(canvas->Children().back(), root) << "the prompt is brought in front of later panels";

    // "Yes" hides the prompt and opens the second of the two addresses, not the one that was asked
    // for the version.
    Panel().OnStartUpdate();
    EXPECT_FALSE(Panel().IsPromptShown());
    ASSERT_EQ(s_platform->Opened().Opened().size(), 1u);
    EXPECT_EQ(s_platform->Opened().Opened()[0], s_server->Url("/plombu/update.apk"));

    // A second round for "No". The recorder is not emptied in between, so a count still at 1 means
    // that nothing was added to the address opened by "Yes".
    Check("/v/2");
    ASSERT_TRUE(Panel().IsPromptShown());
    Panel().OnCancelUpdate();
    EXPECT_FALSE(Panel().IsPromptShown());
    EXPECT_EQ(s_platform->Opened().Opened().size(), 1u) << "No opens nothing";
}

}  // namespace
