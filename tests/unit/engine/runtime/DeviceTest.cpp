// Device services through the headless platform: preferences, clock, web requests, host, location.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/app/Time.h"
#include "engine/net/WebAwait.h"
#include "engine/tasks/Task.h"
#include "tests/unit/engine/runtime/RuntimeFixture.h"

namespace engine::test {
namespace {

// Checks each service by its visible result, with time under the test's control. RuntimeTest cases
// set a delta time, start their work, then step the loop with Frames, so the frame in which a
// request ends can be worked out in advance. The other cases build a service directly and need no
// loop. Failure takes several forms: a default value for preferences, a finished but unsuccessful
// request for the web, an exception for host calls and a status for location.
TEST(PreferencesTest, GetsReturnTheirDefaultForAbsentOrOtherTypedKeys) {
    MemoryPreferences p;
    EXPECT_FLOAT_EQ(p.GetFloat("latitude", 39.9f), 39.9f);
    p.SetFloat("latitude", -33.87f);
    p.SetInt("count", 3);
    p.SetString("name", "观测者");
    EXPECT_FLOAT_EQ(p.GetFloat("latitude", 39.9f), -33.87f);
    // Conversion goes one way. A stored int widens to float, but a float is not cut down to an
    // int, so the caller's default 7 comes back. Nor is an int turned into text for GetString.
    EXPECT_EQ(p.GetInt("latitude", 7), 7) << "a float is not read as an int";
    EXPECT_FLOAT_EQ(p.GetFloat("count", 0), 3.0f) << "an int reads as a float";
    EXPECT_EQ(p.GetString("count", "none"), "none");
    EXPECT_EQ(p.GetString("name"), "观测者");
    p.DeleteKey("name");
    EXPECT_FALSE(p.HasKey("name"));
}

TEST_F(RuntimeTest, TheHeadlessClockAdvancesByEveryFramesDeltaTime) {
    platform->ManualDeviceClock().Set(*DateTime::ParseIso8601("2025-03-01T12:00:00Z"));
    platform->SetDeltaTime(0.25);
    // Four frames of 0.25 s add exactly one second. The step is exact in binary, so no rounding
    // can leave the clock just short of 12:00:01.
    Frames(4);
    EXPECT_EQ(platform->Clock().UtcNow().ToIso8601(), "2025-03-01T12:00:01Z");
}

// Notes the frame in which the wait ended. The URL is taken by value so that the coroutine owns it
// across the suspension, while out and frame are references and must stay valid until the task
// finishes.
Task<void> Fetch(WebClient& web, std::string url, std::shared_ptr<WebRequest>& out, std::int64_t& frame) {
    out = web.Get(url);
    co_await WaitForRequest(out);
    frame = Time::FrameCount();
}

TEST_F(RuntimeTest, WebRequestsReadLocalFilesAndStubbedAnswers) {
    const auto dir = std::filesystem::temp_directory_path() / "quorvia-web-test";
    std::filesystem::create_directories(dir);
    const auto file = dir / "csv.byte";
    {
        std::ofstream(file, std::ios::binary) << "csv ver";
    }
    // An empty file and one of several read blocks: every byte read once, none made up.
    const auto empty = dir / "empty.byte";
    std::ofstream(empty, std::ios::binary).close();
    std::string big;
    // The text counts upwards, 0,1,2 and so on, so a block that is dropped, repeated or out of
    // order changes the result. A run of one character would hide a swap.
    for (int i = 0; big.size() < 300'000; ++i) big += std::to_string(i) + ',';
    const auto bigFile = dir / "big.byte";
    {
        std::ofstream(bigFile, std::ios::binary) << big;
    }
    platform->SetDeltaTime(0.1);
    // The third value is the delay in seconds. With 0.1 s frames the elapsed time runs 0.1, 0.2,
    // 0.3, so 0.25 is first passed in the third step, the frame 3 expected in the table.
    platform->HeadlessWeb().AddStub("http://127.0.0.1/version", {200, "1.2", 0.25});

    struct Case {
        std::string url;
        bool ok;
        long status;
        std::string text;
        std::int64_t frame;
    };
    // Local paths end in frame 0, without waiting for a step, whether they succeed or not. An
    // empty file is a success with no text, a missing one answers 404, and an address with no stub
    // fails with status 0 because there was no answer at all.
    const std::vector<Case> cases = {
        {file.string(), true, 200, "csv ver", 0},
        {"file://" + file.string(), true, 200, "csv ver", 0},
        {empty.string(), true, 200, "", 0},
        {bigFile.string(), true, 200, big, 0},
        {(dir / "missing.byte").string(), false, 404, "", 0},
        {"http://127.0.0.1/version", true, 200, "1.2", 3},
        {"http://127.0.0.1:9/", false, 0, "", 1},
    };
    // Sized once and not resized afterwards: each Fetch holds references to its elements, and a
    // reallocation would leave them dangling.
    std::vector<std::shared_ptr<WebRequest>> requests(cases.size());
    // Starts at -1 because 0 is a valid result, so a fetch that never resumed stands out.
    std::vector<std::int64_t> frames(cases.size(), -1);
    std::vector<Task<void>> tasks;
    for (std::size_t i = 0; i < cases.size(); ++i) tasks.push_back(Fetch(platform->Web(), cases[i].url, requests[i], frames[i]));
    // One step more than the slowest case needs.
    Frames(4);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].url);
        ASSERT_TRUE(requests[i]->IsDone());
        EXPECT_EQ(requests[i]->Succeeded(), cases[i].ok) << requests[i]->Error();
        EXPECT_EQ(requests[i]->Status(), cases[i].status);
        EXPECT_EQ(requests[i]->Text(), cases[i].text);
        EXPECT_EQ(frames[i], cases[i].frame);
    }
    std::filesystem::remove_all(dir);
}

TEST_F(RuntimeTest, AStubSlowerThanTheTimeoutFailsAtTheTimeout) {
    platform->SetDeltaTime(0.5);
    platform->HeadlessWeb().AddStub("http://127.0.0.1/slow", {200, "late", 10.0});
    // The timeout is 1 s and frames last 0.5 s, so the request is still open after one step and
    // fails on the second, long before the stub's 10 s.
    auto req = platform->Web().Get("http://127.0.0.1/slow", {1.0});
    Frames(1);
    EXPECT_FALSE(req->IsDone());
    Frames(1);
    ASSERT_TRUE(req->IsDone());
    EXPECT_NE(req->Error().find("timeout"), std::string::npos) << req->Error();
}

TEST_F(RuntimeTest, AStubbedBodyBeyondTheCapFailsTheRequest) {
    // The body is one byte over the first cap and exactly at the second, which shows that the cap
    // itself is still allowed. With no delay given, one frame is enough.
    platform->HeadlessWeb().AddStub("http://127.0.0.1/version", {200, std::string(1025, '9')});
    auto capped = platform->Web().Get("http://127.0.0.1/version", {10.0, 1024});
    auto roomy = platform->Web().Get("http://127.0.0.1/version", {10.0, 1025});
    Frames(1);
    ASSERT_TRUE(capped->IsDone() && roomy->IsDone());
    EXPECT_EQ(capped->Error(), "answer larger than 1024 bytes");
    // A refused answer keeps no partial body.
    EXPECT_TRUE(capped->Bytes().empty());
    EXPECT_TRUE(roomy->Succeeded()) << roomy->Error();
}

TEST_F(RuntimeTest, HostCallsSucceedOnAndroidOnlyAndFailWithAnEngineError) {
    EXPECT_THROW(platform->Host().Call("goHome"), HostCallError);
    platform->SetIdentity(RuntimePlatform::Android);
    EXPECT_NO_THROW(platform->Host().Call("goHome"));
    // Both calls are listed: a call is recorded even when it throws.
    EXPECT_EQ(platform->RecordedHost().Calls(), (std::vector<std::string>{"goHome", "goHome"}));

    std::string received;
    platform->Host().SetMessageHandler([&](const std::string& m, const std::string& a) { received = m + "(" + a + ")"; });
    platform->Host().DeliverMessage("getFocus", "x");
    // Read straight after DeliverMessage with no frame between, so the handler has to run inside
    // that call.
    EXPECT_EQ(received, "getFocus(x)");
}

TEST(LocationServiceTest, StartStopAndPermissions) {
    LocationService loc;
    EXPECT_EQ(loc.Status(), LocationStatus::Stopped);
    loc.Start();
    EXPECT_EQ(loc.Status(), LocationStatus::Initializing);
    // Start only reaches Initializing. The test plays the device's part from here, supplying the
    // status and the fix itself.
    loc.SetStatus(LocationStatus::Running);
    loc.SetFix(-33.87, 151.21);
    loc.Stop();
    EXPECT_EQ(loc.Status(), LocationStatus::Stopped);
    EXPECT_DOUBLE_EQ(loc.LastLatitude(), -33.87) << "the last fix stays after Stop";

    const std::string fine = "android.permission.ACCESS_FINE_LOCATION";
    EXPECT_FALSE(loc.HasPermission(fine));
    loc.RequestPermission(fine);
    EXPECT_EQ(loc.PermissionRequests(), 1);
    loc.SetPermission(fine, true);
    EXPECT_TRUE(loc.HasPermission(fine));
    // The blanket setting also overrides the permission granted by name just above.
    loc.SetAllPermissions(false);
    EXPECT_FALSE(loc.HasPermission(fine));

    loc.SetEnabledByUser(false);
    // With location switched off by the user, Start fails at once instead of waiting in
    // Initializing.
    loc.Start();
    EXPECT_EQ(loc.Status(), LocationStatus::Failed);

    NoLocationService none;
    none.Start();
    EXPECT_EQ(none.Status(), LocationStatus::Failed);
}

TEST(AudioSourceTest, PauseAndUnPauseFollowPlay) {
    RecordingAudioSource a;
    a.UnPause();
    EXPECT_FALSE(a.IsPlaying()) << "un-pausing a source that never played does nothing";
    a.Play();
    a.Pause();
    EXPECT_FALSE(a.IsPlaying());
    a.UnPause();
    EXPECT_TRUE(a.IsPlaying());
    a.Stop();
    EXPECT_FALSE(a.IsPlaying());
}

TEST(PlatformDefaultsTest, UnsupportedServicesWarnAndFailSafely) {
    Log::SetEcho(false);
    Log::ClearBuffer();
    // Overrides only what a platform has to supply to be instantiated, so every service used below
    // is the default from Platform.
    struct Bare final : Platform {
        void Poll(Input&) override {}
        double FrameDeltaSeconds() override { return 0.01; }
        double RealtimeSeconds() const override { return 0; }
        RuntimePlatform Identity() const override { return RuntimePlatform::Web; }
        int ScreenWidth() const override { return 1; }
        int ScreenHeight() const override { return 1; }
    } bare;
    EXPECT_FALSE(bare.Urls().OpenUrl("http://127.0.0.1/update.apk"));
    EXPECT_THROW(bare.Host().Call("openEE"), HostCallError);
    auto req = bare.Web().Get("http://127.0.0.1/version");
    // Done with no frame run, so code that waits for the request is not left hanging on a platform
    // without a web client.
    EXPECT_TRUE(req->IsDone());
    EXPECT_FALSE(req->Succeeded());
    EXPECT_EQ(bare.Graphics(), nullptr);
    auto audio = bare.CreateAudioSource("Audio/Ambient");
    // Unlike Graphics, which may be null, an audio source is still handed out here.
    ASSERT_NE(audio, nullptr);
    EXPECT_TRUE(Log::Contains("not supported"));
    EXPECT_TRUE(Log::Contains("no web client"));
}

}  // namespace
}  // namespace engine::test
