// The automation driver in-process: checking scripts, what commands do, the dump.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/app/AutomationActions.h"
#include "engine/app/AutomationDump.h"
#include "engine/app/Engine.h"
#include "engine/app/Time.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "platform/headless/AutomationScript.h"
#include "platform/headless/HeadlessPlatform.h"

namespace engine::test {
namespace {

using nlohmann::json;

// Records what Input shows in each frame's Update.
class InputProbe : public Component {
public:
    // One frame's input, copied out while the frame runs, because the tests look at it after the
    // script has ended.
    struct Sample {
        std::int64_t frame;
        int touches;
        Vec2 touch0;
        TouchPhase phase0;
        bool mouse0;
        Vec2 mouse;
        bool escapeDown;
        std::string text;
    };
    // One entry a frame from start-up on, so the index equals the number of frames run before it.
    std::vector<Sample> samples;
    void Update() override {
        Input& in = Engine::Current()->GetInput();
        // Touch 0 is asked for even when there is none, so read touch0 and phase0 together with
        // the touches count.
        Touch t = in.GetTouch(0);
        samples.push_back({Time::FrameCount(), in.TouchCount(), t.position, t.phase, in.GetMouseButton(0),
                           in.MousePosition(), in.GetKeyDown("Escape"), in.InputString()});
    }
};

class AutomationScriptTest : public ::testing::Test {
protected:
    // Builds the engine on the platform and the script on both. The scene is made in the callback,
    // which the script calls at start-up and not here, so commands ahead of the first frame can
    // still change what start-up reads.
    void SetUp() override {
        Log::SetEcho(false);
        Log::ClearBuffer();
        engine = std::make_unique<Engine>(platform);
        script = std::make_unique<AutomationScript>(*engine, platform, [this](Engine& e) {
            // 39.9 is seen if no preference was set before start-up.
            startLatitude = e.GetPlatform().Prefs().GetFloat("latitude", 39.9f);
            Node* root = e.GetScene().CreateNode("CameraRoot");
            // The quarter turn on the parent makes the camera look along +x, which shows in the
            // dump whether the forward direction includes the parent's rotation.
            root->SetLocalEulerAngles({0, 90, 0});
            Node* cam = e.GetScene().CreateNode("Main Camera", root);
            cam->AddComponent<Camera>();
            probe = cam->AddComponent<InputProbe>();
            Node* planets = e.GetScene().CreateNode("Planets");
            e.GetScene().CreateNode("Sun", planets)->SetLocalPosition({1, 2, 3});
            // Inactive on purpose: the dump has to list this node too and mark it so.
            e.GetScene().CreateNode("Moon", planets)->SetActive(false);
        });
    }
    // Gives 0 on success, kMalformed if a line fails the check and kFailed if a command can't be
    // carried out. A test may call it again: the same engine goes on, with its frame count and
    // device state.
    int Run(const std::string& text) { return script->RunText(text); }

    // Members are destroyed in reverse order, so the script goes first, then the engine, then the
    // platform both were built on. Keep this order.
    HeadlessPlatform platform;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<AutomationScript> script;
    // Belongs to the camera's node, not to the fixture, and stays null until a script has run
    // start-up.
    InputProbe* probe = nullptr;
    float startLatitude = 0;
};

TEST_F(AutomationScriptTest, AMalformedLineStopsTheRunWithItsLineNumberBeforeAnythingRuns) {
    struct Case {
        std::string script;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"{\"cmd\":\"frames\",\"n\":1}\n{\"cmd\":\"frames\",\"n\":", "line 2: not valid JSON"},
        {"# comment\n\n{\"cmd\":\"fly\"}", "line 3: unknown command \"fly\""},
        {"[1,2]", "line 1: not a JSON object"},
        {"{\"n\":3}", "line 1: no \"cmd\" text"},
        {"{\"cmd\":\"frames\",\"n\":-1}", "line 1: frames: needs \"n\""},
        {"{\"cmd\":\"frames\",\"n\":1.5}", "line 1: frames: needs \"n\""},
        {"{\"cmd\":\"clock\",\"utc\":\"yesterday\"}", "line 1: clock: needs \"utc\""},
        {"{\"cmd\":\"platform\",\"name\":\"Amiga\"}", "line 1: platform: needs \"name\""},
        {"{\"cmd\":\"drag\",\"from\":[1],\"to\":[2,3]}", "line 1: drag: needs \"from\""},
        {"{\"cmd\":\"touch\",\"id\":0,\"phase\":\"hover\",\"x\":1,\"y\":1}", "line 1: touch: needs"},
        {"{\"cmd\":\"prefs\",\"set\":{\"latitude\":[1]}}", "line 1: prefs: value of \"latitude\""},
        {"{\"cmd\":\"key\",\"key\":\"A\",\"action\":\"hold\"}", "line 1: key: \"action\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(Run(c.script), AutomationScript::kMalformed);
        // rfind with position 0 can match at the start alone, so this is a prefix test. The table
        // can leave out the rest of a message.
        EXPECT_EQ(script->Error().rfind(c.error, 0), 0u) << script->Error();
        EXPECT_EQ(Time::FrameCount(), 0) << "a bad script runs no command";
    }
}

// Each field is checked for its type and its documented range before the run. A non-text "action"
// used to abort the driver (an uncaught type error, exit 134); numbers beyond a field's integer range
// were accepted and wrapped or truncated (frames 4294967297 ran 1 frame, a drag of 2147483647 frames
// tried to queue that many, seconds 1e300 overflowed the frame count).
TEST_F(AutomationScriptTest, EveryFieldIsTypeAndRangeCheckedBeforeTheRun) {
    struct Case {
        std::string line;
        std::string error;
    };
    // Some numbers sit just past an integer type: 18446744073709551615 is 2^64-1, which a signed
    // 64-bit field would turn into -1, and 4294967296 is 2^32, whose low 32 bits are 0. The status
    // 1e3 is a whole number, but JSON reads it as floating point, so it is refused as an integer.
    const std::vector<Case> cases = {
        {R"({"cmd":"key","key":"A","action":5})", "key: \"action\" must be one of press, down, up"},
        {R"({"cmd":"mouse","x":1,"y":1,"action":true})", "mouse: \"action\" must be one of move, down, up"},
        {R"({"cmd":"mouse","x":1,"y":1,"button":3})", "mouse: \"button\" must be one of left"},
        {R"({"cmd":"key","key":7})", "key: needs \"key\", text"},
        {R"({"cmd":"frames","n":4294967297})", "frames: needs \"n\", an integer in 0..10000000"},
        {R"({"cmd":"frames","n":18446744073709551615})", "frames: needs \"n\""},
        {R"({"cmd":"seconds","s":1e300})", "seconds: needs \"s\", a number in 0..86400"},
        {R"({"cmd":"dt","s":1e30})", "dt: needs \"s\", a number in 0.0001..10"},
        {R"({"cmd":"dt","s":0})", "dt: needs \"s\""},
        {R"({"cmd":"drag","from":[1,2],"to":[3,4],"frames":2147483647})",
         "drag: \"frames\" must be an integer in 1..10000"},
        {R"({"cmd":"drag","from":[1e300,2],"to":[3,4]})",
         "drag: needs \"from\", 2 numbers in -100000..100000"},
        {R"({"cmd":"pinch","center":[1,2],"from":10,"to":20,"frames":0})",
         "pinch: \"frames\" must be an integer in 1..10000"},
        {R"({"cmd":"screen","w":1080,"h":3000000000})", "screen: needs \"h\", an integer in 1..16384"},
        {R"({"cmd":"touch","id":2147483648,"phase":"began","x":1,"y":1})",
         "touch: needs \"id\", an integer in 0..31"},
        {R"({"cmd":"tap","x":"10","y":20})", "tap: needs \"x\", a number"},
        {R"({"cmd":"scroll","dy":1e9})", "scroll: needs \"dy\""},
        {R"({"cmd":"scroll","dy":1,"x":5})", "scroll: \"x\" and \"y\" come together"},
        {R"({"cmd":"attitude","q":[0,0,0,"1"]})", "attitude: needs \"q\", 4 numbers in -1..1"},
        {R"({"cmd":"imu","accel":[0,0,1e20]})", "imu: \"accel\" must be 3 numbers"},
        {R"({"cmd":"location","status":"running","lat":91,"lon":0})",
         "location: \"lat\" must be a number in -90..90"},
        {R"({"cmd":"location","status":"running","lat":10})", "location: \"lat\" and \"lon\" come together"},
        {R"({"cmd":"prefs","set":{"n":4294967296}})", "prefs: value of \"n\" is not an int (32 bits)"},
        {R"({"cmd":"prefs","set":{"f":1e300}})", "prefs: value of \"f\""},
        {R"({"cmd":"http","url":"http://127.0.0.1/","status":1e3})", "http: \"status\" must be an integer"},
        {R"({"cmd":"http","url":"http://127.0.0.1/","delay_ms":-1})",
         "http: \"delay_ms\" must be a number in 0..3600000"},
        {R"({"cmd":"permission","granted":1})", "permission: needs \"granted\", true or false"},
        {R"({"cmd":"dump","path":3})", "dump: \"path\" must be text"},
        {R"({"cmd":"screenshot","path":""})", "screenshot: needs \"path\", text (not empty)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Run("{\"cmd\":\"frames\",\"n\":1}\n" + c.line), AutomationScript::kMalformed);
        EXPECT_EQ(script->Error().rfind("line 2: " + c.error, 0), 0u) << script->Error();
        EXPECT_EQ(Time::FrameCount(), 0) << "a bad script runs no command";
    }
}

TEST_F(AutomationScriptTest, AFrameLimitStopsTheRunAtTheLimit) {
    script->SetFrameLimit(5);
    EXPECT_EQ(Run("{\"cmd\":\"frames\",\"n\":3}\n{\"cmd\":\"drag\",\"from\":[1,1],\"to\":[2,2],\"frames\":100}\n{\"cmd\":\"frames\",\"n\":1}"),
              AutomationScript::kFailed);
    EXPECT_EQ(script->Error(), "line 2: the run's limit of 5 frames is reached");
    EXPECT_EQ(Time::FrameCount(), 5);
}

TEST_F(AutomationScriptTest, ValuesAtTheEdgesOfTheirRangesRun) {
    // These values lie on or just inside their limits, such as id 31 of 0..31 and 3.3e38, just
    // under the largest float of about 3.4e38. They are the counterpart of the refusals above: a
    // check that is off by one would fail here.
    ASSERT_EQ(Run(R"({"cmd":"dt","s":10}
{"cmd":"seconds","s":20}
{"cmd":"touch","id":31,"phase":"began","x":-100000,"y":100000}
{"cmd":"location","status":"running","lat":-90,"lon":180}
{"cmd":"prefs","set":{"big":2147483647,"small":-2147483648,"far":3.3e38}}
{"cmd":"drag","from":[0,0],"to":[1,1],"frames":1})"),
              0)
        << script->Error();
    // 20 s at 10 s a frame makes 2 frames. A drag of 1 frame makes 3: the press, one move and the
    // release. The other commands run no frame.
    EXPECT_EQ(Time::FrameCount(), 2 + 3);
    EXPECT_EQ(platform.Prefs().GetInt("big"), 2147483647);
    EXPECT_EQ(platform.Prefs().GetInt("small"), -2147483648);
}

TEST_F(AutomationScriptTest, PrefsSetBeforeTheFirstFrameAreWhatStartUpSees) {
    // The prefs command runs no frame, so start-up has not happened when it stores the value. If
    // start-up ran first, the callback would see its default of 39.9.
    ASSERT_EQ(Run(R"({"cmd":"prefs","set":{"latitude":-33.87}}
{"cmd":"frames","n":2})"),
              0)
        << script->Error();
    EXPECT_FLOAT_EQ(startLatitude, -33.87f);
    EXPECT_EQ(Time::FrameCount(), 2);
}

TEST_F(AutomationScriptTest, ATapIsATouchAndTheLeftButtonAtTheFlippedPointForTwoFrames) {
    ASSERT_EQ(Run(R"({"cmd":"platform","name":"Android"}
{"cmd":"screen","w":1080,"h":1920}
{"cmd":"frames","n":1}
{"cmd":"tap","x":100,"y":300})"),
              0)
        << script->Error();
    // One frame from the frames command and two from the tap: sample 1 is the press and sample 2
    // the release.
    ASSERT_EQ(probe->samples.size(), 3u);
    const auto& down = probe->samples[1];
    EXPECT_EQ(down.touches, 1);
    EXPECT_EQ(down.phase0, TouchPhase::Began);
    EXPECT_FLOAT_EQ(down.touch0.x, 100);
    // 1920 - 300 = 1620.
    EXPECT_FLOAT_EQ(down.touch0.y, 1620) << "script y is from the top, engine y from the bottom";
    EXPECT_TRUE(down.mouse0);
    const auto& up = probe->samples[2];
    // In the release frame the touch is still reported, with phase Ended, while the mouse button
    // already reads as up.
    EXPECT_EQ(up.phase0, TouchPhase::Ended);
    EXPECT_FALSE(up.mouse0);
}

TEST_F(AutomationScriptTest, ADragMovesFromStartToEndOverItsFrames) {
    ASSERT_EQ(Run(R"({"cmd":"platform","name":"iOS"}
{"cmd":"screen","w":1000,"h":1000}
{"cmd":"drag","from":[100,100],"to":[300,500],"frames":4})"),
              0)
        << script->Error();
    // The press, 4 moves and the release make 6 frames, so a drag takes two more than its "frames"
    // value.
    ASSERT_EQ(probe->samples.size(), 6u);
    EXPECT_EQ(probe->samples[0].phase0, TouchPhase::Began);
    // Sample 2 is the second of 4 moves, halfway: x is 100 + 200 * 2/4 = 200, and y is 100 + 400 *
    // 2/4 = 300 from the top, which is 1000 - 300 = 700 from the bottom.
    EXPECT_FLOAT_EQ(probe->samples[2].touch0.x, 200);
    EXPECT_FLOAT_EQ(probe->samples[2].touch0.y, 700);
    // The last move already reaches the end point, so the release after it happens in place.
    EXPECT_EQ(probe->samples[4].phase0, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(probe->samples[4].touch0.y, 500);
    EXPECT_EQ(probe->samples[5].phase0, TouchPhase::Ended);
}

TEST_F(AutomationScriptTest, OnTheDesktopGesturesUseTheMouseOnly) {
    // No platform command comes first, so this runs on the default platform, where a tap must not
    // produce touches. It still takes two frames.
    ASSERT_EQ(Run(R"({"cmd":"tap","x":10,"y":10})"), 0);
    ASSERT_EQ(probe->samples.size(), 2u);
    EXPECT_EQ(probe->samples[0].touches, 0);
    EXPECT_TRUE(probe->samples[0].mouse0);
}

TEST_F(AutomationScriptTest, KeysAndTextArriveInTheNextFrame) {
    // Key and text commands run no frame themselves: both wait for the next one and show up
    // together in sample 1. They last a single frame, so sample 2 is empty again. A key without an
    // "action" counts as a press.
    ASSERT_EQ(Run(R"({"cmd":"frames","n":1}
{"cmd":"key","key":"Escape"}
{"cmd":"text","text":"天狼"}
{"cmd":"frames","n":2})"),
              0);
    ASSERT_EQ(probe->samples.size(), 3u);
    EXPECT_FALSE(probe->samples[0].escapeDown);
    EXPECT_TRUE(probe->samples[1].escapeDown);
    EXPECT_EQ(probe->samples[1].text, "天狼");
    EXPECT_FALSE(probe->samples[2].escapeDown);
    EXPECT_EQ(probe->samples[2].text, "");
}

TEST_F(AutomationScriptTest, SettingsCommandsReachTheDeviceServices) {
    // The frame length is set first because the seconds command at the end divides by it. Commands
    // run in order, so settings have to precede the frames they are meant for.
    ASSERT_EQ(Run(R"({"cmd":"dt","s":0.5}
{"cmd":"clock","utc":"2025-03-01T12:00:00Z"}
{"cmd":"attitude","q":[0,0.7071068,0,0.7071068]}
{"cmd":"imu","accel":[0,-1,0],"mag":[10,20,30]}
{"cmd":"location","status":"running","lat":-33.87,"lon":151.21}
{"cmd":"permission","granted":false}
{"cmd":"http","url":"http://127.0.0.1/version","status":200,"body":"1.2","delay_ms":100}
{"cmd":"seconds","s":1.2})"),
              0)
        << script->Error();
    // 1.2 / 0.5 = 2.4, rounded up to whole frames.
    EXPECT_EQ(Time::FrameCount(), 3) << "1.2 s at 0.5 s a frame takes three frames";
    // The clock advances by whole frames, 3 * 0.5 s = 1.5 s, and not by the 1.2 s asked for.
    EXPECT_EQ(platform.Clock().UtcNow().ToIso8601(), "2025-03-01T12:00:01.500Z");
    EXPECT_FLOAT_EQ(platform.GetSensors().Attitude().y, 0.7071068f);
    EXPECT_FLOAT_EQ(platform.GetSensors().Acceleration().y, -1.0f);
    EXPECT_FLOAT_EQ(platform.GetSensors().RawMagnetometer().z, 30.0f);
    EXPECT_EQ(platform.Location().Status(), LocationStatus::Running);
    EXPECT_DOUBLE_EQ(platform.Location().LastLongitude(), 151.21);
    // The permission is kept apart from the status: the service still reports Running while the
    // permission is denied.
    EXPECT_FALSE(platform.Location().HasPermission("android.permission.ACCESS_FINE_LOCATION"));
    auto req = platform.Web().Get("http://127.0.0.1/version");
    // The request is made after the script has ended, so it needs a frame to be answered. One
    // frame of 0.5 s is longer than the reply's delay of 100 ms.
    engine->RunFrame();
    EXPECT_EQ(req->Text(), "1.2");
}

TEST_F(AutomationScriptTest, MotionSensorsKeepReportingWhileEnabledUntilStopped) {
    // A phone's sensors send readings in every frame, not only when the pose changes.
    platform.GetSensors().SetGyroEnabled(true);
    ASSERT_EQ(Run(R"({"cmd":"attitude","q":[0,0,0,1]}
{"cmd":"imu","gyro":[0,0,0.5]}
{"cmd":"frames","n":3})"), 0) << script->Error();
    // A reference, so the checks after the later runs read the current counts and not a copy from
    // here.
    const Sensors& s = platform.GetSensors();
    EXPECT_EQ(s.AttitudeReadings(), 4) << "the command's reading and one a frame";
    EXPECT_EQ(s.RotationRateReadings(), 4);
    ASSERT_EQ(Run(R"({"cmd":"attitude","stop":true}
{"cmd":"imu","stop":true}
{"cmd":"frames","n":3})"), 0) << script->Error();
    // 1 reading from the command and 3 from the frames made 4, and the 3 frames after the stop add
    // none.
    EXPECT_EQ(s.AttitudeReadings(), 4) << "a stopped sensor is silent";
    EXPECT_EQ(s.RotationRateReadings(), 4);
    EXPECT_FLOAT_EQ(s.RotationRateUnbiased().z, 0.5f) << "its last value stays readable";
    platform.GetSensors().SetGyroEnabled(false);
    ASSERT_EQ(Run(R"({"cmd":"attitude","q":[0,0,0,1]}
{"cmd":"frames","n":3})"), 0);
    // The attitude command still records its own reading, which takes the count from 4 to 5. The 3
    // frames after it add nothing.
    EXPECT_EQ(s.AttitudeReadings(), 5) << "a disabled gyroscope reports nothing";
    // "stop" is accepted as true but not as false: a sensor starts again by being given a value.
    EXPECT_EQ(Run(R"({"cmd":"attitude","stop":false})"), AutomationScript::kMalformed);
}

TEST_F(AutomationScriptTest, TheDumpHoldsFrameClockCameraMatchingNodesLogAndSections) {
    // Sections are registered globally and their functions are called when a dump is written. One
    // that throws must not spoil the dump: its message appears under "error" in its own section,
    // and the other sections are still written.
    AutomationDump::AddSection("app", [] { return json{{"loadReady", true}}; });
    AutomationDump::AddSection("broken", []() -> json { throw std::runtime_error("not yet"); });
    // The process id keeps test processes that run at the same time from sharing a file.
    const auto path = std::filesystem::temp_directory_path() /
                      ("quorvia-dump-test-" + std::to_string(::getpid()) + ".json");
    // A file left from an earlier run could otherwise be parsed in place of the new one.
    std::filesystem::remove(path);
    ASSERT_EQ(Run(R"({"cmd":"clock","utc":"2025-03-01T12:00:00Z"}
{"cmd":"dt","s":0.5}
{"cmd":"frames","n":2}
{"cmd":"dump","path":")" +
                  path.string() + R"(","nodes":"Planets/*"})"),
              0)
        << script->Error();
    // The registry outlives this test, so the sections have to be taken out again or later dumps
    // would include them.
    AutomationDump::RemoveSection("app");
    AutomationDump::RemoveSection("broken");

    std::ifstream in(path);
    const json d = json::parse(in);
    EXPECT_EQ(d["frame"], 2);
    // 2 frames of 0.5 s move the clock on by 1 s.
    EXPECT_EQ(d["clock"]["utc"], "2025-03-01T12:00:01Z");
    EXPECT_EQ(d["camera"]["node"], "CameraRoot/Main Camera");
    EXPECT_EQ(d["camera"]["root"], "CameraRoot");
    EXPECT_NEAR(d["camera"]["forward"][0].get<double>(), 1.0, 1e-5) << "the root turned 90 degrees about y";
    EXPECT_TRUE(d["camera"]["fov"].is_number());
    // The filter takes the direct children of Planets but not Planets itself. They are listed in
    // the order they were created.
    ASSERT_EQ(d["nodes"].size(), 2u);
    EXPECT_EQ(d["nodes"][0]["path"], "Planets/Sun");
    EXPECT_EQ(d["nodes"][0]["position"], json::array({1.0, 2.0, 3.0}));
    EXPECT_EQ(d["nodes"][1]["path"], "Planets/Moon");
    EXPECT_EQ(d["nodes"][1]["active"], false);
    EXPECT_TRUE(d["log"].is_array());
    EXPECT_EQ(d["app"]["loadReady"], true);
    EXPECT_EQ(d["broken"]["error"], "not yet");
    std::filesystem::remove(path);
}

TEST_F(AutomationScriptTest, CommandsThatCannotBeCarriedOutFailTheRun) {
    // Both lines pass the check before the run and fail when carried out, which is why the result
    // is kFailed and not kMalformed.
    EXPECT_EQ(Run(R"({"cmd":"screenshot","path":"shot.png"})"), AutomationScript::kFailed);
    EXPECT_NE(script->Error().find("line 1: screenshot: no rendering"), std::string::npos) << script->Error();
    EXPECT_EQ(Run(R"({"cmd":"dump","path":"/nonexistent-dir/d.json"})"), AutomationScript::kFailed);
    EXPECT_NE(script->Error().find("cannot write"), std::string::npos);
}

TEST(MatchNodePathTest, SegmentsStarsAndDoubleStars) {
    struct Case {
        const char* filter;
        const char* path;
        bool match;
    };
    const Case cases[] = {
        {"Planets/*", "Planets/Sun", true},
        {"Planets/*", "Planets", false},
        {"Planets/*", "Planets/Sun/Ring", false},
        {"Planets/**", "Planets", true},
        {"Planets/**", "Planets/Sun/Ring", true},
        {"*", "Stars", true},
        {"Stars/Con*", "Stars/ConstellationParent", true},
        {"S?ars", "Stars", true},
        {"**/Ring", "Planets/Sun/Ring", true},
        {"Planets", "PlanetsX", false},
        {"", "Planets", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchNodePath(c.filter, c.path), c.match) << c.filter << " ~ " << c.path;
}

// "act" runs what a part of the program offers, with its arguments; an action nobody offers, or
// one that fails, stops the run with its reason; arguments that are not an object are malformed.
TEST_F(AutomationScriptTest, ActRunsTheOfferedActionAndStopsOnOneThatFailsOrIsNotOffered) {
    json seen;
    // The action keeps a reference to the local variable above, so it has to be removed before
    // this test returns. It reports failure by returning false and putting the reason in why.
    AutomationActions::Add("probe", [&seen](const json& args, std::string& why) {
        seen = args;
        if (args.value("fail", false)) {
            why = "probe: asked to fail";
            return false;
        }
        return true;
    });
    EXPECT_EQ(Run(R"({"cmd":"act","name":"probe","args":{"x":2}})"), 0) << script->Error();
    EXPECT_EQ(seen, (json{{"x", 2}}));
    EXPECT_EQ(Run(R"({"cmd":"act","name":"probe"})"), 0);
    EXPECT_EQ(seen, json::object()) << "no arguments are an empty object";
    EXPECT_EQ(Run(R"({"cmd":"act","name":"probe","args":{"fail":true}})"), AutomationScript::kFailed);
    EXPECT_NE(script->Error().find("asked to fail"), std::string::npos) << script->Error();
    AutomationActions::Remove("probe");
    // Whether an action is offered is looked up when the line runs, so a missing one gives
    // kFailed.
    EXPECT_EQ(Run(R"({"cmd":"act","name":"probe"})"), AutomationScript::kFailed);
    EXPECT_NE(script->Error().find("offers"), std::string::npos) << script->Error();
    // The shape of the arguments is checked before the run, so this is malformed although no
    // action of that name is offered any more.
    EXPECT_EQ(Run(R"({"cmd":"act","name":"probe","args":[1]})"), AutomationScript::kMalformed);
    EXPECT_EQ(Run(R"({"cmd":"act"})"), AutomationScript::kMalformed);
}

}  // namespace
}  // namespace engine::test
