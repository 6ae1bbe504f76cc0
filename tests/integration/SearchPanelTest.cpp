// The search panel through the driver: what people type finds the object, the rows carry their
// visibility texts, choosing a row turns the view to the object and selects it, Return and Escape,
// the group words and the row limits, literal "(", the Moon's row and its times on the device clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "AppRun.h"

namespace {

using apprun::AppRun;
using apprun::json;

constexpr const char* kButton = "UIRoot/DlgSerch/SerchButton";

void Started(AppRun& run) {
    run.Cmd({{"cmd", "platform"}, {"name", "Android"}});
    run.Cmd({{"cmd", "clock"}, {"utc", "2025-03-01T12:00:00Z"}});
    run.Frames(120);
}

// Opens the panel, types `text` and dumps; Escape then closes the panel (and clears the field).
void Search(AppRun& run, const std::string& text) {
    run.Cmd({{"cmd", "tap"}, {"path", kButton}});
    run.Frames(2);
    run.Cmd({{"cmd", "text"}, {"text", text}});
    run.Frames(2).Dump();
    run.Key("Escape").Frames(2);
}

const json& Rows(const json& dump) {
    return dump.at("search").at("rows");
}

// The first row of `type` ("star", "nebula", "planet", "constellation"), or null.
json FirstOf(const json& dump, const std::string& type) {
    for (const json& r : Rows(dump))
        if (r.at("type") == type) return r;
    return nullptr;
}

std::vector<std::string> TypesOf(const json& dump) {
    std::vector<std::string> types;
    for (const json& r : Rows(dump)) types.push_back(r.at("type").get<std::string>());
    return types;
}

int Count(const json& dump, const std::string& type) {
    int n = 0;
    for (const json& r : Rows(dump)) n += r.at("type") == type;
    return n;
}

TEST(SearchPanelTest, TianlangListsSiriusFirstAndChoosingItTurnsTheViewAndSelectsIt) {
    AppRun run("search-sirius");
    Started(run);
    run.Cmd({{"cmd", "tap"}, {"path", kButton}});
    run.Frames(2).Dump();
    run.Cmd({{"cmd", "text"}, {"text", "天狼"}});
    run.Frames(2).Dump();
    run.Key("Return").Frames(90);
    run.DumpNodes("**/天狼星");
    ASSERT_EQ(run.Run(), 0) << run.Output();
    const std::vector<json> d = run.Dumps();
    ASSERT_EQ(d.size(), 3u);
    // Opened: the field has the focus; the opening list starts with the solar system.
    EXPECT_TRUE(d[0].at("search").at("open"));
    EXPECT_TRUE(d[0].at("search").at("focused"));
    // The input method's window is asked for at the field.
    const json field = apprun::UiNode(d[0], "UIRoot/DlgSerch/SerchPanel/Root/InputField");
    ASSERT_FALSE(field.is_null());
    // (The area is in pixels from the bottom left, the dump's rectangles from the top left.)
    const json& area = d[0].at("search").at("textInputArea");
    const json& rect = field.at("rect");
    ASSERT_TRUE(area.is_array());
    EXPECT_DOUBLE_EQ(area[0].get<double>(), rect[0].get<double>());
    EXPECT_DOUBLE_EQ(area[1].get<double>(), 1920 - rect[1].get<double>() - rect[3].get<double>());
    EXPECT_DOUBLE_EQ(area[2].get<double>(), rect[2].get<double>());
    EXPECT_DOUBLE_EQ(area[3].get<double>(), rect[3].get<double>());
    EXPECT_EQ(Rows(d[0]).at(0).at("title"), "太阳系");
    // "天狼": the stars' title, then 天狼星 with its two visibility texts.
    const json& rows = Rows(d[1]);
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[0].at("title"), "天体");
    EXPECT_EQ(rows[1].at("Name"), "天狼星");
    const std::string visible = rows[1].at("Visible");
    EXPECT_TRUE(visible == "当前可见" || visible == "当前不可见") << visible;
    EXPECT_FALSE(rows[1].at("Details").get<std::string>().empty());
    // Return chose it: the panel is closed, the view is 10 degrees wide and Sirius at its centre.
    EXPECT_FALSE(d[2].at("search").at("open"));
    EXPECT_NEAR(d[2].at("view").at("fieldOfView").get<double>(), 10.0, 1e-3);
    ASSERT_EQ(d[2].at("nodes").size(), 1u);
    const json& p = d[2].at("nodes")[0].at("position");
    const json& f = d[2].at("camera").at("forward");
    const json& c = d[2].at("camera").at("position");
    double dot = 0, len = 0;
    for (int i = 0; i < 3; ++i) {
        const double v = p[i].get<double>() - c[i].get<double>();
        dot += v * f[i].get<double>();
        len += v * v;
    }
    EXPECT_LT(std::acos(std::min(1.0, dot / std::sqrt(len))) * 180 / M_PI, 0.5);
    // It is selected as a pick selects: its sign shows at the centre of the screen.
    const json sign = apprun::UiNode(d[2], "UIRoot/DlgStarTips/StarParent/Sign");
    ASSERT_FALSE(sign.is_null());
    EXPECT_TRUE(sign.at("active"));
    EXPECT_NEAR(sign.at("center")[0].get<double>(), 540, 2);
    EXPECT_NEAR(sign.at("center")[1].get<double>(), 960, 2);
    // And its card is open with its name.
    const json card = apprun::UiNode(d[2], "UIRoot/DlgStarInfo/Grid/RootStar/panel1/Content");
    ASSERT_FALSE(card.is_null());
    EXPECT_TRUE(card.at("active"));
    EXPECT_EQ(card.at("text"), "天狼星");
}

// A tap on a row other than the first chooses that row: the script reads where the row's name is
// drawn from a first run's dump and taps it in a second run of the same steps.
TEST(SearchPanelTest, AFaintStarIsFoundRightAfterTheStartUpWhileTheStarsAreStillBeingIndexed) {
    AppRun run("search-early");
    run.Cmd({{"cmd", "platform"}, {"name", "Android"}});
    run.Cmd({{"cmd", "clock"}, {"utc", "2025-03-01T12:00:00Z"}});
    run.Frames(15).Dump();
    run.Cmd({{"cmd", "tap"}, {"path", kButton}});
    run.Frames(1);
    run.Cmd({{"cmd", "text"}, {"text", "HD 152920"}});  // magnitude 8.44: among the last stars indexed
    run.Frames(2).Dump();
    ASSERT_EQ(run.Run(), 0) << run.Output();
    const std::vector<json> d = run.Dumps();
    ASSERT_EQ(d.size(), 2u);
    ASSERT_EQ(d[0].at("app").at("startup"), "running");
    const json& before = d[0].at("search");
    EXPECT_GT(before.at("starsIndexed").get<int>(), 0);
    EXPECT_LT(before.at("starsIndexed").get<int>(), before.at("stars").get<int>() / 2);
    const json star = FirstOf(d[1], "star");
    ASSERT_FALSE(star.is_null()) << d[1].at("search").dump();
    EXPECT_EQ(star.at("Name").get<std::string>().rfind("HD 152920", 0), 0u) << star.at("Name");
    EXPECT_EQ(d[1].at("search").at("starsIndexed"), d[1].at("search").at("stars"));
}

TEST(SearchPanelTest, ATapOnARowChoosesThatObject) {
    auto steps = [](AppRun& run) {
        Started(run);
        run.Cmd({{"cmd", "tap"}, {"path", kButton}});
        run.Frames(2);
        run.Cmd({{"cmd", "text"}, {"text", "天狼"}});
        run.Frames(2).Dump();
    };
    json centre;
    {
        AppRun first("search-tap-find");
        steps(first);
        ASSERT_EQ(first.Run(), 0) << first.Output();
        const std::vector<json> dumps = first.Dumps();
        for (const json& u : dumps.at(0).at("ui"))
            if (u.value("text", "") == "天狼增一" && u.at("active").get<bool>()) centre = u.at("center");
    }
    ASSERT_TRUE(centre.is_array()) << "no row shows 天狼增一";
    AppRun run("search-tap");
    steps(run);
    run.Tap(centre).Frames(90);
    run.DumpNodes("**/天狼增一");
    ASSERT_EQ(run.Run(), 0) << run.Output();
    const std::vector<json> dumps = run.Dumps();
    ASSERT_EQ(dumps.size(), 2u);
    const json& d = dumps[1];
    EXPECT_FALSE(d.at("search").at("open"));
    const json card = apprun::UiNode(d, "UIRoot/DlgStarInfo/Grid/RootStar/panel1/Content");
    ASSERT_FALSE(card.is_null());
    EXPECT_EQ(card.at("text"), "天狼增一");
    EXPECT_NEAR(d.at("view").at("fieldOfView").get<double>(), 10.0, 1e-3);
}

TEST(SearchPanelTest, EveryCommonNameFindsItsObject) {
    AppRun run("search-names");
    Started(run);
    struct Case {
        const char* typed;
        const char* type;
        const char* icon;  // the row's picture key: the name for bodies and constellations
        const char* name;  // the start of the shown name
    };
    const std::vector<Case> cases = {
        {"sirius", "star", "star", "天狼星 · Sirius"},
        {"tianlang", "star", "star", "天狼星 · tian lang xing"},
        {"α CMa", "star", "star", "天狼星 · α CMa"},
        {"alpha cma", "star", "star", "天狼星 · α CMa"},
        {"HIP 32349", "star", "star", "天狼星 · HIP 32349"},
        {"M42", "nebula", "M42", "M42"},
        {"m 42", "nebula", "M42", "M42"},
        {"NGC 1976", "nebula", "M42", "M42"},
        {"猎户座星云", "nebula", "M42", "M42"},
        {"orion", "constellation", "猎户座", "猎户座"},
        {"Ori", "constellation", "猎户座", "猎户座"},
        {"lie hu", "constellation", "猎户座", "猎户座"},
    };
    for (const Case& c : cases) Search(run, c.typed);
    ASSERT_EQ(run.Run(), 0) << run.Output();
    const std::vector<json> d = run.Dumps();
    ASSERT_EQ(d.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const json row = FirstOf(d[i], cases[i].type);
        ASSERT_FALSE(row.is_null()) << cases[i].typed;
        EXPECT_EQ(row.at("icon"), cases[i].icon) << cases[i].typed;
        EXPECT_EQ(row.at("Name").get<std::string>().rfind(cases[i].name, 0), 0u)
            << cases[i].typed << ": " << row.at("Name");
    }
}

TEST(SearchPanelTest, ThePartsWordsGroupsAndLimits) {
    AppRun run("search-words");
    Started(run);
    for (const char* typed : {"太阳", "月亮", "太阳系", "星", "星云", "(", "星座"}) Search(run, typed);
    // Figures off: no constellation rows, whatever is typed.
    run.Cmd({{"cmd", "tap"}, {"path", "UIRoot/DlgLayer/LayerButton"}});
    run.Frames(2);
    run.Cmd({{"cmd", "tap"}, {"path", "UIRoot/DlgLayer/Rect/Constellation"}});
    run.Frames(2);
    run.Cmd({{"cmd", "tap"}, {"x", 540}, {"y", 700}});
    run.Frames(2);
    Search(run, "星座");
    Search(run, "orion");
    ASSERT_EQ(run.Run(), 0) << run.Output();
    const std::vector<json> d = run.Dumps();
    ASSERT_EQ(d.size(), 9u);
    // 太阳 and 月亮: of the bodies only the Sun and only the Moon (stars named 太阳守 … follow).
    EXPECT_EQ(Count(d[0], "planet"), 1);
    EXPECT_EQ(FirstOf(d[0], "planet").at("icon"), "日");
    EXPECT_EQ(Count(d[1], "planet"), 1);
    EXPECT_EQ(FirstOf(d[1], "planet").at("icon"), "月");
    EXPECT_EQ(Count(d[2], "planet"), 10);  // 太阳系: every body, the Sun first, the Moon last
    EXPECT_EQ(Rows(d[2]).at(1).at("icon"), "日");
    EXPECT_EQ(Rows(d[2]).back().at("icon"), "月");
    // 星: the bodies' title first, eight bodies, no nebula, at most 51 stars.
    EXPECT_EQ(Rows(d[3]).at(0).at("title"), "行星");
    EXPECT_EQ(Count(d[3], "planet"), 8);
    EXPECT_EQ(Count(d[3], "nebula"), 0);
    EXPECT_GT(Count(d[3], "star"), 0);
    EXPECT_LE(Count(d[3], "star"), 51);
    EXPECT_EQ(Count(d[4], "nebula"), 20);  // all 272 nebulae match 星云; 20 are listed
    EXPECT_TRUE(TypesOf(d[5]).empty());    // "(" is a plain character that no name holds
    EXPECT_EQ(Count(d[6], "constellation"), 88);
    EXPECT_EQ(Count(d[7], "constellation"), 0);
    EXPECT_EQ(Count(d[8], "constellation"), 0);
}

// The Moon's row of the opening list under two device time zones: the same moment, times 8 hours
// apart, and the phase picture shown.
TEST(SearchPanelTest, TheMoonRowShowsItsPhaseAndTimesOnTheDeviceClock) {
    std::vector<json> details;
    for (const char* zone : {"TZ=UTC", "TZ=Asia/Shanghai"}) {
        AppRun run(std::string("search-moon-") + (zone[3] == 'U' ? "utc" : "cst"));
        Started(run);
        run.Cmd({{"cmd", "tap"}, {"path", kButton}});
        run.Frames(3).Dump();
        ASSERT_EQ(run.Run(zone), 0) << run.Output();
        const json moon = Rows(run.Dumps().at(0)).at(1);
        ASSERT_EQ(moon.at("icon"), "月");
        EXPECT_FALSE(moon.at("Name").get<std::string>().empty());
        EXPECT_TRUE(moon.contains("picture")) << moon;
        details.push_back(moon.at("Details"));
    }
    // "上升：MM-dd HH:mm   落下：…": the hours 8 apart (modulo the day).
    auto hours = [](const std::string& text) {
        const std::size_t at = text.find(' ');
        return std::stoi(text.substr(at + 1, 2)) * 60 + std::stoi(text.substr(at + 4, 2));
    };
    ASSERT_FALSE(details[0].get<std::string>().empty());
    EXPECT_EQ(details[0].get<std::string>().substr(0, 9),
              details[1].get<std::string>().substr(0, 9));  // "上升：" or "落下："
    EXPECT_EQ((hours(details[1]) - hours(details[0]) + 24 * 60) % (24 * 60), 8 * 60)
        << details[0] << " / " << details[1];
}

bool CalledHome(const json& dump) {
    const json& calls = dump.at("app").at("hostCalls");
    return std::find(calls.begin(), calls.end(), "goHome") != calls.end();
}

TEST(SearchPanelTest, EscapeClosesThePanelWithoutLeavingAndTheTimePanelClosesItToo) {
    AppRun run("search-escape");
    Started(run);
    run.Cmd({{"cmd", "tap"}, {"path", kButton}});
    run.Frames(2);
    run.Cmd({{"cmd", "text"}, {"text", "sirius"}});
    run.Frames(2);
    run.Key("Escape").Frames(2).Dump();
    run.Cmd({{"cmd", "tap"}, {"path", kButton}});
    run.Frames(2);
    run.Cmd({{"cmd", "tap"}, {"path", "UIRoot/DlgTimePanel/DefaultTime/TimeText"}});
    run.Frames(2).Dump();
    run.Key("Escape").Frames(2).Dump();  // with the panel closed, Escape is the app's again
    ASSERT_EQ(run.Run(), 0) << run.Output();
    const std::vector<json> d = run.Dumps();
    ASSERT_EQ(d.size(), 3u);
    EXPECT_FALSE(d[0].at("search").at("open"));
    EXPECT_TRUE(d[0].at("search").at("textInputArea").is_null());  // no field has the focus
    EXPECT_EQ(d[0].at("search").at("text"), "");
    EXPECT_TRUE(d[0].at("search").at("rows").empty());
    EXPECT_FALSE(CalledHome(d[0]));
    EXPECT_FALSE(d[1].at("search").at("open"));  // the time panel's expanded view closed it
    EXPECT_TRUE(CalledHome(d[2]));
}

}  // namespace

// Scrolling through the constellations shows far more pictures than the panel keeps: it keeps at most
// its recent ones (once it kept every picture it had shown, for the whole run), and every row on show
// still has its picture.
TEST(SearchPanelTest, ScrollingThroughManyPicturesKeepsOnlyTheRecentOnes) {
    AppRun run("search-pictures");
    Started(run);
    run.Cmd({{"cmd", "tap"}, {"path", kButton}});
    run.Frames(2);
    run.Cmd({{"cmd", "text"}, {"text", "座"}});
    run.Frames(3).Dump();
    for (int screen = 0; screen < 4; ++screen) {
        run.Cmd({{"cmd", "drag"}, {"from", {540, 1500}}, {"to", {540, 300}}, {"frames", 10}});
        run.Frames(30).Dump();
    }
    ASSERT_EQ(run.Run(), 0) << run.Output();
    std::vector<std::string> shown;
    for (const json& d : run.Dumps()) {
        int onShow = 0;
        for (const json& r : Rows(d)) {
            if (!r.contains("Name")) continue;
            ++onShow;
            EXPECT_TRUE(r.contains("picture")) << r.dump();
            if (std::find(shown.begin(), shown.end(), r.at("icon")) == shown.end()) shown.push_back(r.at("icon"));
        }
        EXPECT_GE(onShow, 8);
        EXPECT_LE(d.at("search").at("picturesKept").get<int>(), 16);
    }
    EXPECT_GT(shown.size(), 30u);
}
