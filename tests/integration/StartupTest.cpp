// The real app started headless: the staged start frame by frame, the keys that act during and after
// loading, and a catalogue that cannot be loaded.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AppRun.h"

namespace {

using apprun::AppRun;
using apprun::json;
namespace fs = std::filesystem;

bool LogHas(const json& dump, const std::string& text) {
    for (const json& line : dump["log"]) {
        if (line.get<std::string>().find(text) != std::string::npos) return true;
    }
    return false;
}

TEST(StartupTest, StagedStartRunsOverThreeFramesAndTheLoopWaitsForTheHiddenLoadingPanel) {
    AppRun run("staged");
    apprun::Device(run);
    for (int i = 0; i < 30; ++i) run.Frames(1).Dump();
    ASSERT_EQ(run.Run(), 0) << run.Output();
    const std::vector<json> dumps = run.Dumps();

    std::vector<float> barValues;
    int readyWhileLoading = 0;
    int firstReady = -1, firstRunning = -1, firstUpdate = -1, firstLoadReady = -1;
    for (std::size_t i = 0; i < dumps.size(); ++i) {
        const json& app = dumps[i]["app"];
        const bool loadingVisible = app["loading"]["visible"];
        const float progress = app["loading"]["progress"];
        if (barValues.empty() || barValues.back() != progress) barValues.push_back(progress);
        if (app["ReadyUpdate"] && firstReady < 0) firstReady = static_cast<int>(i);
        if (app["ReadyUpdate"] && loadingVisible) ++readyWhileLoading;
        if (!loadingVisible && firstRunning < 0) firstRunning = static_cast<int>(i);
        if (app["Global.LoadReady"] && firstLoadReady < 0) firstLoadReady = static_cast<int>(i);
        if (app.contains("clientMain") && app["clientMain"]["updates"] > 0 && firstUpdate < 0) {
            firstUpdate = static_cast<int>(i);
        }
        // The per-frame loop never runs while the loading panel shows.
        if (loadingVisible && app.contains("clientMain")) {
            EXPECT_EQ(app["clientMain"]["updates"], 0) << "frame " << dumps[i]["frame"];
        }
    }
    // The bar as laid out, then 0.3, 0.7 and 1, each drawn for at least a frame.
    ASSERT_GE(barValues.size(), 4u);
    EXPECT_FLOAT_EQ(barValues[barValues.size() - 3], 0.3f);
    EXPECT_FLOAT_EQ(barValues[barValues.size() - 2], 0.7f);
    EXPECT_FLOAT_EQ(barValues[barValues.size() - 1], 1.0f);
    // ReadyUpdate is true while ClientMain.Start still has its two later stages to run.
    EXPECT_GE(readyWhileLoading, 2);
    ASSERT_GE(firstReady, 10);  // the catalogue load waits 10 frames
    EXPECT_EQ(firstRunning, firstReady + 2);
    EXPECT_EQ(firstLoadReady, firstRunning);
    // The first ClientMain.Update: at the earliest in the frame the panel was hidden.
    EXPECT_GE(firstUpdate, firstRunning);
    EXPECT_LE(firstUpdate, firstRunning + 1);
    EXPECT_TRUE(LogHas(dumps.back(), "ReadyUpdate"));
    EXPECT_EQ(dumps.back()["app"]["startup"], "running");
    // The standing panel is up with the live clock.
    EXPECT_TRUE(dumps.back()["app"]["timePanel"]["visible"]);
    EXPECT_EQ(dumps.back()["app"]["timePanel"]["compactText"], "04:00:00");
}

TEST(StartupTest, EscapeAsksTheHostToGoHomeOnlyOnceRunning) {
    for (const char* platform : {"Android", "Desktop"}) {
        SCOPED_TRACE(platform);
        AppRun run(std::string("escape-") + platform);
        apprun::Device(run, "2024-06-15T04:00:00Z", platform);
        run.Frames(3).Key("Escape").Frames(3).Dump();   // during loading
        run.Frames(30).Key("Escape").Frames(3).Dump();  // running
        ASSERT_EQ(run.Run(), 0) << run.Output();
        const std::vector<json> d = run.Dumps();
        ASSERT_EQ(d.size(), 2u);
        ASSERT_TRUE(d[0]["app"]["loading"]["visible"]);
        ASSERT_FALSE(d[1]["app"]["loading"]["visible"]);
        EXPECT_FALSE(LogHas(d[0], "goHome"));
        if (std::string(platform) == "Android") {
            EXPECT_EQ(d[0]["app"]["hostCalls"], json::array());
            EXPECT_EQ(d[1]["app"]["hostCalls"], json::array({"goHome"}));
        } else {
            // No host on a desktop: the failed call is logged and the app goes on.
            EXPECT_TRUE(LogHas(d[1], "host call goHome failed"));
            EXPECT_EQ(d[1]["app"]["startup"], "running");
        }
    }
}

TEST(StartupTest, TimeScaleKeysActDuringLoadingAndAThenSInOneFrameEndsAtOne) {
    AppRun run("timescale");
    apprun::Device(run);
    run.Frames(2).Key("A").Frames(2).Dump();                // A alone: stopped, during loading
    run.Key("S").Frames(2).Dump();                           // S: running again
    run.Key("A").Key("S").Frames(2).Dump();                  // both in one frame
    ASSERT_EQ(run.Run(), 0) << run.Output();
    const std::vector<json> d = run.Dumps();
    ASSERT_EQ(d.size(), 3u);
    EXPECT_TRUE(d[0]["app"]["loading"]["visible"]);
    EXPECT_EQ(d[0]["app"]["timeScale"], 0.0);
    EXPECT_EQ(d[1]["app"]["timeScale"], 1.0);
    EXPECT_EQ(d[2]["app"]["timeScale"], 1.0);
}

// An asset folder with the shipped layouts and scene but the given catalogue file (none when empty).
fs::path AssetsWithCatalogue(const fs::path& dir, const std::string* bytes) {
    const fs::path root = dir / "assets";
    fs::create_directories(root / "StreamingAssets");
    fs::create_directory_symlink(fs::path(QUORVIA_SOURCE_DIR) / "assets/Resources", root / "Resources");
    fs::create_directory_symlink(fs::path(QUORVIA_SOURCE_DIR) / "assets/Scenes", root / "Scenes");
    if (bytes) std::ofstream(root / "StreamingAssets/csv.byte", std::ios::binary) << *bytes;
    return root;
}

TEST(StartupTest, ACatalogueThatCannotBeLoadedIsToldOnTheLoadingPanelAndTheAppWaits) {
    const std::string damaged = std::string("\x07" "csv ver\x01\x00\x00\x00\xff\x00\x00\x00\x03", 17);
    // A wrong header, version 2 and a negative table count used to count as a load: the start-up
    // reached "running" with an empty sky and no message.
    const std::string otherHeader = std::string("\x07" "csv vex\x01\x00\x00\x00\x04\x00\x00\x00\x00\x00\x00\x00", 20);
    const std::string version2 = std::string("\x07" "csv ver\x02\x00\x00\x00\x04\x00\x00\x00\x00\x00\x00\x00", 20);
    const std::string negativeCount = std::string("\x07" "csv ver\x01\x00\x00\x00\x04\x00\x00\x00\xff\xff\xff\xff", 20);
    struct Case {
        const char* label;
        const std::string* bytes;
        const char* message;
    } cases[] = {
        {"missing", nullptr, "星表加载失败：文件缺失"},
        {"damaged", &damaged, "星表加载失败：数据损坏"},
        {"other-header", &otherHeader, "星表加载失败：数据损坏"},
        {"version-2", &version2, "星表加载失败：数据损坏"},
        {"negative-count", &negativeCount, "星表加载失败：数据损坏"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        AppRun run(std::string("catalogue-") + c.label);
        const fs::path assets = AssetsWithCatalogue(run.Dir(), c.bytes);
        apprun::Device(run);
        run.Frames(60).Dump();
        ASSERT_EQ(run.Run("TZ=UTC", "--assets \"" + assets.string() + "\""), 0) << run.Output();
        const json app = run.Dumps()[0]["app"];
        EXPECT_EQ(app["startup"], "failed");
        EXPECT_TRUE(app["loading"]["visible"]);
        EXPECT_EQ(app["loading"]["message"], c.message);
        EXPECT_FALSE(app["ReadyUpdate"]);
        EXPECT_FALSE(app["Global.LoadReady"]);
    }
}

}  // namespace
