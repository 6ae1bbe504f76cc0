// The layer panel through the driver: opening and closing, the grid button's three states, the
// equatorial grid's alignment after the panel is opened again, names off and on, the red overlay.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AppRun.h"

namespace {

using apprun::AppRun;
using apprun::json;

// Plays taps and drags to the app through AppRun and checks the layer panel by the state dumps
// that come back. A test first lines up its commands, with a dump after each step of interest,
// then calls Run once, and only then reads Dumps, whose entries follow the order of the Dump
// calls. Started has to come first, and the buttons inside the panel are tapped only after
// LayerButton has opened it. This prefix is shared by the panel's node paths.
constexpr const char* kLayer = "UIRoot/DlgLayer/";

void Started(AppRun& run) {
    run.Cmd({{"cmd", "platform"}, {"name", "Android"}});
    // A fixed sky, so the background taps at (540, 700) land on empty sky (a tap on a star would
    // open its card and put the layer panel aside).
    run.Cmd({{"cmd", "clock"}, {"utc", "2024-06-15T04:00:00Z"}});
    // Gives start-up time to finish, so the first tap meets a working panel.
    run.Frames(120);
}

// Takes a path relative to the panel and runs two frames after the tap, so a dump chained to the
// result shows its effect.
AppRun& TapPath(AppRun& run, const std::string& path) {
    run.Cmd({{"cmd", "tap"}, {"path", kLayer + path}});
    return run.Frames(2);
}

// The entry of the "ui" section at `path`, or null.
const json* Ui(const json& dump, const std::string& path) {
    // The pointer returned leads into the dump itself, so it is valid only as long as that dump
    // lives.
    for (const json& e : dump.at("ui")) {
        if (e.at("path") == path) return &e;
    }
    return nullptr;
}

// A path that isn't in the dump counts as inactive, the same as a hidden node.
bool UiActive(const json& dump, const std::string& path) {
    const json* e = Ui(dump, path);
    return e && e->at("active").get<bool>();
}

TEST(LayerPanelTest, StartsClosedOpensFromItsButtonAndClosesOnATapButNotADragOfTheSky) {
    AppRun run("layer-open");
    Started(run);
    run.Dump();
    TapPath(run, "LayerButton").Dump();
    // Starts at the very point that is tapped afterwards, so movement alone separates the gesture
    // that keeps the panel open from the one that closes it.
    run.Cmd({{"cmd", "drag"}, {"from", {540, 700}}, {"to", {740, 700}}, {"frames", 10}});
    run.Frames(2).Dump();
    run.Cmd({{"cmd", "tap"}, {"x", 540}, {"y", 700}});
    run.Frames(2).Dump();
    ASSERT_EQ(run.Run(), 0) << run.Output();
    const std::vector<json> d = run.Dumps();
    // Stops here on a wrong count, since the checks below index the dumps by position.
    ASSERT_EQ(d.size(), 4u);
    const std::string button = std::string(kLayer) + "LayerButton", rect = std::string(kLayer) + "Rect";
    // In each row exactly one of the two is shown: the button stands in for the closed panel.
    const struct {
        const char* when;
        bool button, rect;
    } cases[] = {{"after start-up", true, false},
                 {"after the layer button", false, true},
                 {"after a drag over the sky", false, true},
                 {"after a tap on the sky", true, false}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(UiActive(d[i], button), cases[i].button) << cases[i].when;
        EXPECT_EQ(UiActive(d[i], rect), cases[i].rect) << cases[i].when;
    }
    const json* tips = Ui(d[1], rect + "/Tips/Label");
    ASSERT_TRUE(tips);
    EXPECT_EQ(tips->at("text"), "名称");
}

TEST(LayerPanelTest, ThreeTapsOnTheGridButtonGiveHorizontalEquatorialHidden) {
    AppRun run("layer-grid");
    Started(run);
    TapPath(run, "LayerButton");
    for (int i = 0; i < 3; ++i) TapPath(run, "Rect/Line").Dump();
    ASSERT_EQ(run.Run(), 0) << run.Output();
    const std::vector<json> d = run.Dumps();
    ASSERT_EQ(d.size(), 3u);
    // The status numbers don't follow the tap order: the first tap gives 1, the second 0 and the
    // third 2. Zero is therefore a visible grid, the equatorial one, and not the hidden state.
    const struct {
        int status;
        bool active;
        const char* label;
    } expected[] = {{1, true, "水平网格"}, {0, true, "赤道网格"}, {2, false, "网格"}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(d[i]["grid"]["status"], expected[i].status) << "tap " << i + 1;
        EXPECT_EQ(d[i]["grid"]["active"].get<bool>(), expected[i].active) << "tap " << i + 1;
        const json* label = Ui(d[i], std::string(kLayer) + "Rect/Line/Label");
        ASSERT_TRUE(label);
        EXPECT_EQ(label->at("text"), expected[i].label) << "tap " << i + 1;
    }
}

TEST(LayerPanelTest, ReopeningThePanelInEquatorialModeKeepsTheGridOnTheCelestialPole) {
    AppRun run("layer-equatorial");
    const std::filesystem::path nodes =
        std::filesystem::temp_directory_path() / ("layer-equatorial-nodes-" + std::to_string(::getpid()) + ".json");
    Started(run);
    TapPath(run, "LayerButton");
    // Two taps from the hidden grid pass the horizontal one and stop at the equatorial one, status
    // 0.
    TapPath(run, "Rect/Line");
    TapPath(run, "Rect/Line");
    run.Cmd({{"cmd", "tap"}, {"x", 540}, {"y", 700}}).Frames(2);
    // The reopening under test: it must neither advance the grid's state nor reset its rotation.
    TapPath(run, "LayerButton");
    run.Cmd({{"cmd", "tap"}, {"x", 540}, {"y", 700}}).Frames(2);
    run.Cmd({{"cmd", "dump"}, {"path", nodes.string()}, {"nodes", "grid_root"}});
    ASSERT_EQ(run.Run(), 0) << run.Output();
    std::ifstream in(nodes);
    ASSERT_TRUE(in) << "no dump at " << nodes;
    const json d = json::parse(in);
    // The parsed copy is all that is needed from here on, so the file goes before any check can
    // end the test.
    std::filesystem::remove(nodes);
    EXPECT_EQ(d["grid"]["status"], 0);
    ASSERT_EQ(d["nodes"].size(), 1u) << d["nodes"].dump();
    // The grid's pole turned from the zenith to the celestial pole: 90° − latitude (39.9°, the default
    // place) about the east-west line.
    const json q = d["nodes"][0]["rotation"];
    // The fourth component is the cosine of half the turn. Its sign is dropped because q and -q
    // are the same rotation.
    const double w = std::fabs(q[3].get<double>());
    // Rounding can push the cosine just past 1, where acos gives NaN, hence the cap. For the
    // expected 50.1° turn, w is about 0.906, and twice its arc cosine gives 50.1° back. This
    // measures the size of the turn, not its axis.
    const double turnDeg = 2 * std::acos(std::min(1.0, w)) * 180.0 / 3.14159265358979;
    EXPECT_NEAR(turnDeg, 90.0 - 39.9, 0.2);
}

TEST(LayerPanelTest, NamesOffHidesTheNameAndSignGroupAndConstellationsOffHideFiguresAndTheirNames) {
    AppRun run("layer-names");
    Started(run);
    TapPath(run, "LayerButton").Dump();
    TapPath(run, "Rect/Tips").Dump();
    // Names go back on before the constellations go off, so the third dump shows that the second
    // toggle leaves the star names alone.
    TapPath(run, "Rect/Tips");
    TapPath(run, "Rect/Constellation");
    const std::filesystem::path nodes =
        std::filesystem::temp_directory_path() / ("layer-names-nodes-" + std::to_string(::getpid()) + ".json");
    run.Dump();
    // This dump goes to its own file and isn't among the three that Dumps returns.
    run.Cmd({{"cmd", "dump"}, {"path", nodes.string()}, {"nodes", "Stars/ConstellationParent"}});
    ASSERT_EQ(run.Run(), 0) << run.Output();
    const std::vector<json> d = run.Dumps();
    ASSERT_EQ(d.size(), 3u);
    const std::string stars = "UIRoot/DlgStarTips/StarParent", figures = "UIRoot/DlgStarTips/ConstellationParent";
    EXPECT_TRUE(UiActive(d[0], stars));
    // Off: the group of body names, star names and selection signs is hidden with everything in it.
    EXPECT_FALSE(UiActive(d[1], stars));
    for (const json& e : d[1].at("ui")) {
        // A match at position 0 means the path begins with the group's path. The added slash
        // limits this to nodes inside the group and leaves out siblings whose names merely start
        // the same way.
        if (e.at("path").get<std::string>().rfind(stars + "/", 0) == 0) {
            EXPECT_FALSE(e.at("active").get<bool>()) << e.at("path");
        }
    }
    EXPECT_TRUE(UiActive(d[2], stars)) << "names on again";
    EXPECT_TRUE(UiActive(d[0], figures));
    EXPECT_FALSE(UiActive(d[2], figures)) << "constellation names follow the constellation toggle";
    std::ifstream in(nodes);
    ASSERT_TRUE(in);
    const json n = json::parse(in);
    std::filesystem::remove(nodes);
    ASSERT_EQ(n["nodes"].size(), 1u) << n["nodes"].dump();
    EXPECT_FALSE(n["nodes"][0]["activeSelf"].get<bool>()) << "the constellation figures are hidden";
}

TEST(LayerPanelTest, RedShowsTheNightOverlayOnTheFirstTapAndHidesItOnTheSecond) {
    AppRun run("layer-red");
    Started(run);
    // Dumped with the panel open but Red untouched, which shows that opening the panel doesn't
    // bring up the overlay.
    TapPath(run, "LayerButton").Dump();
    TapPath(run, "Rect/Red").Dump();
    TapPath(run, "Rect/Red").Dump();
    ASSERT_EQ(run.Run(), 0) << run.Output();
    const std::vector<json> d = run.Dumps();
    ASSERT_EQ(d.size(), 3u);
    EXPECT_FALSE(UiActive(d[0], "UIRoot/DlgMask/BG")) << "no overlay after start-up";
    EXPECT_TRUE(UiActive(d[1], "UIRoot/DlgMask/BG"));
    EXPECT_FALSE(UiActive(d[2], "UIRoot/DlgMask/BG"));
}

}  // namespace
