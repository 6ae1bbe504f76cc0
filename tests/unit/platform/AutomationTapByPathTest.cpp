// Tapping and dragging by widget path: the driver takes the point from a dump section that lists
// targets, so it works with any part of the program that lists them (here a section made in the test,
// without the interface toolkit).
#include <gtest/gtest.h>

#include "engine/app/AutomationDump.h"
#include "engine/app/Engine.h"
#include "engine/app/Time.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "platform/headless/AutomationScript.h"
#include "platform/headless/HeadlessPlatform.h"

namespace engine::test {
namespace {

using nlohmann::json;

// Records the left button and the mouse position in each frame's Update.
class PointerProbe : public Component {
public:
    // The button and the position are kept together because the tests check where the pointer was
    // at the moment of the press.
    struct Sample {
        bool down;
        Vec2 mouse;
    };
    // One entry a frame, counted from start-up and continued over several runs in one test.
    std::vector<Sample> samples;
    void Update() override {
        Input& in = Engine::Current()->GetInput();
        samples.push_back({in.GetMouseButton(0), in.MousePosition()});
    }
};

class AutomationTapByPathTest : public ::testing::Test {
protected:
    // Registers the sections here, but the probe's node is made by the script's start-up callback.
    // A test has to run a script before it uses the probe.
    void SetUp() override {
        Log::SetEcho(false);
        Log::ClearBuffer();
        engine = std::make_unique<Engine>(platform);
        script = std::make_unique<AutomationScript>(*engine, platform, [this](Engine& e) {
            probe = e.GetScene().CreateNode("Probe")->AddComponent<PointerProbe>();
        });
        // Centres with the top-left origin, as the interface's section lists them.
        AutomationDump::AddSection("targets", [] {
            // One entry for each outcome of a lookup: OK and List can be used, Hidden has a centre
            // but is inactive, and Bare is active but has no centre.
            return json::array({json{{"path", "Canvas/OK"}, {"active", true}, {"center", {100, 300}}},
                                json{{"path", "Canvas/Hidden"}, {"active", false}, {"center", {10, 10}}},
                                json{{"path", "Canvas/Bare"}, {"active", true}},
                                json{{"path", "Canvas/List"}, {"active", true}, {"center", {500, 1500}}}});
        });
        // An object and not a list, with the same path as a real target. The lookup has to pass
        // over it: a tap on "Canvas/OK" that used this entry would land at (1, 1) instead of (100,
        // 300).
        AutomationDump::AddSection("counts", [] { return json{{"path", "Canvas/OK"}, {"center", {1, 1}}}; });
    }
    // Dump sections are registered outside the fixture and would stay for the tests that follow.
    // gtest calls this even after a failed ASSERT in the test body.
    void TearDown() override {
        AutomationDump::RemoveSection("targets");
        AutomationDump::RemoveSection("counts");
    }
    int Run(const std::string& text) { return script->RunText(text); }

    // Destroyed in reverse order, so the platform outlives the engine and the script built on it.
    HeadlessPlatform platform;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<AutomationScript> script;
    // Belongs to its scene node and is null until the first script has started up.
    PointerProbe* probe = nullptr;
};

TEST_F(AutomationTapByPathTest, ATapByPathPressesAndReleasesAtTheListedCentre) {
    ASSERT_EQ(Run(R"({"cmd":"screen","w":1080,"h":1920}
{"cmd":"frames","n":1}
{"cmd":"tap","path":"Canvas/OK"})"), 0) << script->Error();
    // One plain frame, then the press and the release of the tap.
    ASSERT_EQ(probe->samples.size(), 3u);
    EXPECT_TRUE(probe->samples[1].down);
    EXPECT_FLOAT_EQ(probe->samples[1].mouse.x, 100);
    // 1920 - 300 = 1620.
    EXPECT_FLOAT_EQ(probe->samples[1].mouse.y, 1620) << "the listed centre is from the top, the engine's y from the bottom";
    EXPECT_FALSE(probe->samples[2].down);
}

TEST_F(AutomationTapByPathTest, ADragFromAPathStartsAtTheListedCentreAndEndsAtTheGivenPoint) {
    ASSERT_EQ(Run(R"({"cmd":"frames","n":1}
{"cmd":"drag","from_path":"Canvas/List","to":[500,900],"frames":4})"), 0) << script->Error();
    // 1 plain frame and 4 + 2 for the drag. Sample 1 is the press at the listed centre, sample 5
    // the last move, already at the end point, and sample 6 the release.
    ASSERT_EQ(probe->samples.size(), 7u);
    EXPECT_TRUE(probe->samples[1].down);
    // No screen command is given, so this relies on the default screen being 1920 high: 1920 -
    // 1500 = 420.
    EXPECT_FLOAT_EQ(probe->samples[1].mouse.y, 1920 - 1500);
    EXPECT_FLOAT_EQ(probe->samples[5].mouse.y, 1920 - 900);
    EXPECT_FALSE(probe->samples[6].down);

    // The second run goes on in the same engine and adds to the same samples. The last one is the
    // release, and the pointer is still at the target's centre then.
    ASSERT_EQ(Run(R"({"cmd":"drag","from":[500,900],"to_path":"Canvas/OK","frames":2})"), 0) << script->Error();
    EXPECT_FLOAT_EQ(probe->samples.back().mouse.x, 100);
    EXPECT_FLOAT_EQ(probe->samples.back().mouse.y, 1620);
}

TEST_F(AutomationTapByPathTest, APathThatNamesNoActiveTargetStopsTheRunAndRunsNoFrameForIt) {
    struct Case {
        std::string line;
        std::string error;
    };
    const std::vector<Case> cases = {
        {R"({"cmd":"tap","path":"Canvas/Nothing"})", "line 2: tap: no widget at \"Canvas/Nothing\""},
        {R"({"cmd":"tap","path":"Canvas/Hidden"})", "line 2: tap: \"Canvas/Hidden\" is not active"},
        {R"({"cmd":"tap","path":"Canvas/Bare"})", "line 2: tap: \"Canvas/Bare\" has no screen rectangle"},
        {R"({"cmd":"drag","from_path":"Canvas/Nothing","to":[1,2]})", "line 2: drag: no widget at \"Canvas/Nothing\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // The frame count carries on from case to case, so each case is measured from its own
        // start.
        const std::int64_t before = Time::FrameCount();
        EXPECT_EQ(Run("{\"cmd\":\"frames\",\"n\":1}\n" + c.line + "\n{\"cmd\":\"frames\",\"n\":5}"), AutomationScript::kFailed);
        EXPECT_EQ(script->Error().rfind(c.error, 0), 0u) << script->Error();
        EXPECT_EQ(Time::FrameCount(), before + 1) << "the run stops at the line that failed";
    }
}

TEST_F(AutomationTapByPathTest, APointAndAPathTogetherOrNeitherIsAMalformedLine) {
    // A path excludes even a single coordinate, as the second line shows. Each end of a drag needs
    // a point or a path of its own, and a point needs both numbers.
    const std::vector<std::string> lines = {
        R"({"cmd":"tap","path":"Canvas/OK","x":1,"y":2})",
        R"({"cmd":"tap","path":"Canvas/OK","x":1})",
        R"({"cmd":"tap","path":7})",
        R"({"cmd":"tap"})",
        R"({"cmd":"drag","from":[1,2],"from_path":"Canvas/OK","to":[3,4]})",
        R"({"cmd":"drag","from_path":"Canvas/OK"})",
        R"({"cmd":"drag","from_path":"Canvas/OK","to":[3]})",
    };
    for (const auto& line : lines) {
        SCOPED_TRACE(line);
        EXPECT_EQ(Run(line), AutomationScript::kMalformed);
        // The mistake is found while the script is checked, so no frame has run after any of the
        // lines.
        EXPECT_EQ(Time::FrameCount(), 0);
    }
}

}  // namespace
}  // namespace engine::test
