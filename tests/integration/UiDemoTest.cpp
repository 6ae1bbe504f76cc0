// The interface demo (`quorvia --demo`) driven by scripts that tap its widgets by path, type Chinese
// into its input field and scroll its 1,000-row list; assertions on the dump's "ui" section.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AppRun.h"

namespace {

using apprun::AppRun;
using apprun::UiNode;
using nlohmann::json;

constexpr const char* kPanel = "Canvas/Panel/";

// Only builds the command. Nothing is tapped until the caller hands it to Cmd and the script runs.
json Tap(const std::string& widget) { return {{"cmd", "tap"}, {"path", kPanel + widget}}; }

// A widget absent from the dump gives "(no Input)" rather than an empty string, so a check that a
// text is empty, as after Reset, cannot pass because the widget is gone. A node without a text
// gives "".
std::string TextOf(const json& dump, const std::string& widget) {
    const json n = UiNode(dump, kPanel + widget);
    return n.is_null() ? "(no " + widget + ")" : n.value("text", "");
}

// The index texts of the list rows shown, top first ("0001", "0002", ...).
std::vector<std::string> ShownRows(const json& dump) {
    // The rows share one path, so they are told apart by height. The vertical centre comes first
    // in the pair and sorting puts the smallest, the topmost row, in front, whatever order the
    // dump lists them in.
    std::vector<std::pair<double, std::string>> rows;
    for (const json& e : dump["ui"]) {
        if (e.value("path", "") == std::string(kPanel) + "List/Content/Row/Index" && e.value("active", false))
            rows.emplace_back(e["center"][1].get<double>(), e.value("text", ""));
    }
    std::sort(rows.begin(), rows.end());
    std::vector<std::string> out;
    for (auto& r : rows) out.push_back(r.second);
    return out;
}

// Sets platform and screen size before the first frames. The fixed drag targets in the list test
// are pixels of this 1080 x 1920 screen.
AppRun& Phone(AppRun& run) {
    run.Cmd({{"cmd", "platform"}, {"name", "Android"}});
    run.Cmd({{"cmd", "screen"}, {"w", 1080}, {"h", 1920}});
    return run.Frames(3);
}

TEST(UiDemo, ButtonsToggleAndChineseInputChangeTheStatusLines) {
    AppRun run("ui-demo-widgets");
    Phone(run).Dump();
    run.Cmd(Tap("Buttons/OK")).Cmd(Tap("Buttons/OK")).Cmd(Tap("Buttons/OK"));
    run.Cmd(Tap("Toggle"));
    run.Cmd(Tap("Input"));
    // One press per frame, and as many as there are characters, the space included. A press too
    // few would leave part of the old name beside the typed one, and the exact match on Input
    // would fail.
    for (int i = 0; i < 7; ++i) run.Key("Backspace").Frames(1);  // "北极星 勾陈一" is seven characters
    run.Cmd({{"cmd", "text"}, {"text", "天狼星"}}).Frames(2).Dump();
    run.Cmd(Tap("Buttons/Reset")).Dump();
    ASSERT_EQ(run.Run("TZ=UTC", "--demo"), 0) << run.Output();
    const auto dumps = run.Dumps();
    ASSERT_EQ(dumps.size(), 3u);

    EXPECT_EQ(TextOf(dumps[0], "Title"), "星空界面演示");
    EXPECT_EQ(TextOf(dumps[0], "Status"), "已点击 0 次 · 夜间模式：开 · 亮度 60%");
    EXPECT_EQ(TextOf(dumps[0], "Input"), "北极星 勾陈一");
    EXPECT_EQ(TextOf(dumps[0], "Echo"), "正在查找：北极星 勾陈一");

    EXPECT_EQ(TextOf(dumps[1], "Status"), "已点击 3 次 · 夜间模式：关 · 亮度 60%");
    EXPECT_EQ(TextOf(dumps[1], "Input"), "天狼星");
    EXPECT_EQ(TextOf(dumps[1], "Echo"), "正在查找：天狼星");

    // Reset brings back the starting count and night mode but empties the input instead of
    // restoring its first name, so the echo line asks for a star name.
    EXPECT_EQ(TextOf(dumps[2], "Status"), "已点击 0 次 · 夜间模式：开 · 亮度 60%");
    EXPECT_EQ(TextOf(dumps[2], "Input"), "");
    EXPECT_EQ(TextOf(dumps[2], "Echo"), "请输入星名");
}

TEST(UiDemo, TheListShowsAScreenfulOfItsThousandRowsWhereverItIsScrolled) {
    AppRun run("ui-demo-list");
    Phone(run).Dump();
    run.Cmd({{"cmd", "drag"}, {"from_path", std::string(kPanel) + "List"}, {"to", {540, 900}}, {"frames", 10}});
    run.Frames(60).Dump();
    run.Cmd(Tap("Buttons/Jump")).Frames(1).Dump();
    run.Cmd({{"cmd", "drag"}, {"from_path", std::string(kPanel) + "Brightness/Handle"}, {"to", {1000, 586}}, {"frames", 5}});
    run.Dump();
    ASSERT_EQ(run.Run("TZ=UTC", "--demo"), 0) << run.Output();
    const auto dumps = run.Dumps();
    ASSERT_EQ(dumps.size(), 4u);

    const auto top = ShownRows(dumps[0]);
    ASSERT_FALSE(top.empty());
    EXPECT_EQ(top.front(), "0001");
    EXPECT_LE(top.size(), 14u) << "only about the visible rows have cells";
    const json first = UiNode(dumps[0], std::string(kPanel) + "List/Content/Row/Name");
    EXPECT_EQ(first.value("text", ""), "天狼星");

    const auto dragged = ShownRows(dumps[1]);
    ASSERT_FALSE(dragged.empty());
    // Comparing as text gives numeric order because the indices are padded to four digits: "0010"
    // sorts after "0003".
    EXPECT_GT(dragged.front(), "0003") << "an upward drag brings later rows in";
    EXPECT_LE(dragged.size(), 14u);

    const auto jumped = ShownRows(dumps[2]);
    ASSERT_FALSE(jumped.empty());
    // The jump has to bring row 500 into view, not to the top: rows before it may be shown above.
    EXPECT_NE(std::find(jumped.begin(), jumped.end(), "0500"), jumped.end());
    EXPECT_LE(jumped.front(), "0500");
    EXPECT_LE(jumped.size(), 14u);

    EXPECT_EQ(TextOf(dumps[3], "BrightnessValue"), "100%") << "the handle dragged to the right end";
    EXPECT_EQ(TextOf(dumps[3], "Status"), "已点击 0 次 · 夜间模式：开 · 亮度 100%");
}

TEST(UiDemo, WithoutItsLayoutTheDemoSaysSoAndShowsTheSkyAlone) {
    AppRun run("ui-demo-missing");
    Phone(run).Dump();
    // The run's own folder serves as the asset folder and holds no demo layout. The program must
    // still exit with 0.
    ASSERT_EQ(run.Run("TZ=UTC", "--demo --assets \"" + run.Dir().string() + "\""), 0) << run.Output();
    const auto dumps = run.Dumps();
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_TRUE(UiNode(dumps[0], "Canvas").is_null());
    bool said = false;
    for (const json& line : dumps[0]["log"]) said |= line.get<std::string>().find("UI/Demo/Demo could not be loaded") != std::string::npos;
    EXPECT_TRUE(said) << dumps[0]["log"].dump();
}

}  // namespace
