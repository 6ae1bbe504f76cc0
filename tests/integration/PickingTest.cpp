// Tapping the sky in the running app: the card of a star, a planet and a nebula with their live
// coordinates (held against the astronomy command-line program), the daily path chart previewing
// the sky as it scrolls and the present coming back on close, the stale-selection sequences, a click
// that ends a drag, a faint star that is not drawn at 50 degrees and is picked at 5, and a long fling
// of the chart at three screen sizes. Objects are tapped by their paths in the dump's "sky" section.
//
// Place and time of the sky cases: latitude -50, longitude -70, 2025-03-06 00:00 UTC, the device in
// UTC+8. Right-button drags turn the view: first towards Jupiter (north-west, low), then up to Sirius
// (high in the north), then west to M42.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "AppRun.h"

namespace {

using apprun::AppRun;
using apprun::json;

constexpr double kDeg = 3.14159265358979323846 / 180.0;
constexpr const char* kZone = "TZ=CST-8";
constexpr const char* kSirius = "天狼星:6.7524771:-16.7161160";

std::filesystem::path SkyTool() {
    return std::filesystem::path(QUORVIA_APP).parent_path().parent_path() / "quorvia-sky" / "quorvia-sky";
}

// The sky tool's answer for the place at `utc` with Sirius given as a star.
json ToolAnswer(const std::string& utc) {
    const std::string command = "\"" + SkyTool().string() + "\" --lat -50 --lon -70 --utc " + utc + " --star " +
                                kSirius + " --json";
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string out;
    char buffer[4096];
    std::size_t n;
    while (pipe && (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    if (pipe) ::pclose(pipe);
    return json::parse(out, nullptr, false);
}

// Degrees of a text "12° 26' 29.4\"" or "+56° 12' 52.5\"" or "-0° 30' 00.0\"".
double ParseAngle(const std::string& text) {
    const bool negative = !text.empty() && text[0] == '-';
    std::string digits;
    for (char c : text) digits += (c >= '0' && c <= '9') || c == '.' ? c : ' ';
    std::istringstream in(digits);
    double d = 0, m = 0, s = 0;
    in >> d >> m >> s;
    const double v = d + m / 60 + s / 3600;
    return negative ? -v : v;
}

// Azimuth and altitude of the card's "Az/Alt" text (two angles four spaces apart).
void ParseAzAlt(const std::string& text, double& az, double& alt) {
    const std::size_t gap = text.find("    ");
    ASSERT_NE(gap, std::string::npos) << text;
    az = ParseAngle(text.substr(0, gap));
    alt = ParseAngle(text.substr(gap + 4));
}

double AngleBetweenDeg(double alt1, double az1, double alt2, double az2) {
    const double c = std::sin(alt1 * kDeg) * std::sin(alt2 * kDeg) +
                     std::cos(alt1 * kDeg) * std::cos(alt2 * kDeg) * std::cos((az1 - az2) * kDeg);
    return std::acos(std::fmax(-1.0, std::fmin(1.0, c))) / kDeg;
}

// Altitude and azimuth of a scene position (x east, y up, z north).
void AltAzOf(const json& p, double& alt, double& az) {
    const double x = p[0], y = p[1], z = p[2];
    alt = std::asin(y / std::sqrt(x * x + y * y + z * z)) / kDeg;
    az = std::fmod(std::atan2(x, z) / kDeg + 360.0, 360.0);
}

json Picking(const json& dump) { return dump["app"]["picking"]; }
std::string Selected(const json& dump) { return Picking(dump)["selection"]["name"]; }
double OffsetHours(const json& dump) { return dump["app"]["UtilsAstro"]["_TimeOffsetSeconds"].get<double>() / 3600; }

json SkyEntry(const json& dump, const std::string& path) {
    for (const json& e : dump["sky"]) {
        if (e["path"] == path) return e;
    }
    return nullptr;
}

// How many selection signs are on screen (the template "UIRoot/DlgStarTips/Sign" aside).
int SignsShown(const json& dump) {
    int n = 0;
    for (const json& e : dump["ui"]) {
        const std::string p = e["path"];
        const std::size_t slash = p.rfind('/');
        if (p != "UIRoot/DlgStarTips/Sign" && p.substr(slash + 1) == "Sign" && e.value("active", false)) ++n;
    }
    return n;
}

const json& FirstNode(const json& dump) {
    static const json none;
    return dump.contains("nodes") && !dump["nodes"].empty() ? dump["nodes"][0] : none;
}

std::string UtcOf(const json& dump) {
    // The dump's clock ("2025-03-06T00:00:08.000Z") to the second, as the sky tool takes it.
    std::string utc = dump["clock"]["utc"];
    return utc.substr(0, 19) + "Z";
}

constexpr const char* kClose = "UIRoot/DlgStarInfo/Grid/Content/CloseButton";
constexpr const char* kStrip = "UIRoot/DlgStarInfo/Grid/SkyMapRoot/SkyMap/ScrollRect";

// The sky place and the turn towards Jupiter.
void SkyPlace(AppRun& run) {
    run.Cmd({{"cmd", "prefs"}, {"set", {{"latitude", -50.0}, {"longitude", -70.0}}}});
    run.Cmd({{"cmd", "clock"}, {"utc", "2025-03-06T00:00:00Z"}});
    run.Frames(40);
}
// A right-button drag at long frames, so the camera root reaches the aim (it slerps by frame time).
void Turn(AppRun& run, json from, json to) {
    run.Cmd({{"cmd", "dt"}, {"s", 0.1}});
    run.Cmd({{"cmd", "drag"}, {"from", from}, {"to", to}, {"frames", 30}, {"button", "right"}});
    run.Frames(5);
    run.Cmd({{"cmd", "dt"}, {"s", 1.0 / 60.0}});
}
void TapPath(AppRun& run, const std::string& path) {
    run.Cmd({{"cmd", "tap"}, {"path", path}});
    run.Frames(2);
}

class PickingObjects : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_run = new AppRun("picking-objects");
        AppRun& run = *s_run;
        SkyPlace(run);
        Turn(run, {540, 960}, {652, 1000});
        TapPath(run, "Sky/Planets/JUPITER");
        run.Dump();  // 0: Jupiter's card
        TapPath(run, kClose);
        run.Dump();  // 1: closed
        Turn(run, {652, 1000}, {492, 1180});
        TapPath(run, "Sky/Stars/天狼星");
        run.Cmd({{"cmd", "dump"}, {"path", (run.Dir() / "dump2.json").string()}, {"nodes", "Stars/*/天狼星"}});
        // The chart dragged 500 units to the left and held until it stands still, then released.
        run.Cmd({{"cmd", "mouse"}, {"x", 540}, {"y", 1711}, {"button", "left"}, {"action", "down"}});
        run.Frames(1);
        for (int i = 1; i <= 10; ++i) {
            run.Cmd({{"cmd", "mouse"}, {"x", 540 - 50 * i}, {"y", 1711}});
            run.Frames(1);
        }
        run.Frames(60);
        run.Cmd({{"cmd", "mouse"}, {"x", 40}, {"y", 1711}, {"button", "left"}, {"action", "up"}});
        run.Frames(30);
        run.Cmd({{"cmd", "dump"}, {"path", (run.Dir() / "dump3.json").string()}, {"nodes", "Stars/*/天狼星"}});
        TapPath(run, kClose);
        run.Cmd({{"cmd", "dump"}, {"path", (run.Dir() / "dump4.json").string()}, {"nodes", "Stars/*/天狼星"}});
        Turn(run, {40, 1711}, {136, 1672});
        // M42's centre holds the Trapezium, which a tap there picks (a star within its threshold
        // beats a nebula): the tap goes 30 px (0.8 degrees) west of it, clear of every drawn star.
        run.Cmd({{"cmd", "dump"}, {"path", (run.Dir() / "m42.json").string()}});
        run.Tap({430, 1004}).Frames(1);
        run.Cmd({{"cmd", "dump"}, {"path", (run.Dir() / "dump5.json").string()}});
        // A left drag over the sky above the card: it turns the view, and its closing click picks
        // nothing and leaves the card as it was.
        run.Cmd({{"cmd", "drag"}, {"from", {300, 300}}, {"to", {420, 360}}, {"frames", 10}, {"button", "left"}});
        run.Frames(2);
        run.Cmd({{"cmd", "dump"}, {"path", (run.Dir() / "dump6.json").string()}});
        s_status = run.Run(kZone);
        for (int i = 0; i <= 6; ++i) {
            std::ifstream in(run.Dir() / ("dump" + std::to_string(i) + ".json"));
            s_dumps.push_back(json::parse(in, nullptr, false));
        }
    }
    static void TearDownTestSuite() {
        delete s_run;
        s_run = nullptr;
        s_dumps.clear();
    }
    void SetUp() override {
        ASSERT_EQ(s_status, 0) << s_run->Output();
        for (const json& d : s_dumps) ASSERT_TRUE(d.is_object()) << "a dump is missing";
    }

    static inline AppRun* s_run = nullptr;
    static inline int s_status = -1;
    static inline std::vector<json> s_dumps;
};

TEST_F(PickingObjects, SiriusOpensItsCardWithTheLiveCoordinatesOfTheSkyTool) {
    const json& d = s_dumps[2];
    EXPECT_EQ(Selected(d), "天狼星");
    const json info = Picking(d)["infoPanel"];
    ASSERT_TRUE(info["visible"].get<bool>());
    EXPECT_EQ(info["rows"][0], "天狼星");
    EXPECT_EQ(info["rows"][1], "大犬座");
    EXPECT_EQ(info["rows"][4], "8.6  ly");
    EXPECT_TRUE(d["app"]["Global.StarInfoMode"].get<bool>());
    // The time and layer panels step aside while the card is open.
    EXPECT_FALSE(d["app"]["timePanel"]["visible"].get<bool>());
    EXPECT_FALSE(apprun::UiNode(d, "UIRoot/DlgLayer")["active"].get<bool>());
    double az = 0, alt = 0;
    ParseAzAlt(info["rows"][8], az, alt);
    const json tool = ToolAnswer(UtcOf(d));
    ASSERT_TRUE(tool.is_object()) << "no answer from " << SkyTool();
    const json& star = tool["stars"][0];
    EXPECT_NEAR(alt, star["alt"].get<double>(), 0.05) << "degrees";
    EXPECT_NEAR(AngleBetweenDeg(alt, az, star["alt"], star["az"]), 0, 0.05) << "degrees on the sky";
    // The chart opens at the present: no preview offset, the marker on the wave's start phase.
    EXPECT_NEAR(OffsetHours(d), 0, 1e-6);
    EXPECT_NEAR(Picking(d)["chart"]["contentX"].get<double>(), -Picking(d)["chart"]["xOffset"].get<double>(), 1e-3);
    EXPECT_EQ(SignsShown(d), 1);
}

TEST_F(PickingObjects, JupiterAndM42OpenTheirCards) {
    const json& jupiter = s_dumps[0];
    EXPECT_EQ(Selected(jupiter), "木星");
    EXPECT_EQ(Picking(jupiter)["infoPanel"]["infoType"], 2);
    EXPECT_EQ(Picking(jupiter)["infoPanel"]["rows"][0], "木星");
    EXPECT_FALSE(Picking(jupiter)["infoPanel"]["rows"][4].get<std::string>().empty()) << "the live Az/Alt row";
    EXPECT_EQ(SignsShown(jupiter), 1);

    // The tap stood within M42's reach: 0.8 degrees from its centre on the screen before the tap.
    std::ifstream in(s_run->Dir() / "m42.json");
    const json before = SkyEntry(json::parse(in, nullptr, false), "Sky/Nebula/M42");
    ASSERT_TRUE(before.is_object());
    EXPECT_NEAR(std::hypot(before["center"][0].get<double>() - 430, before["center"][1].get<double>() - 1004), 30, 3);
    const json& m42 = s_dumps[5];
    EXPECT_EQ(Picking(m42)["selection"]["kind"], "nebula");
    EXPECT_EQ(Picking(m42)["infoPanel"]["rows"][0], "M42 星云");
    EXPECT_EQ(Picking(m42)["infoPanel"]["rows"][1], "猎户座");
    EXPECT_TRUE(SkyEntry(m42, "Sky/Nebula/M42")["outline"].get<bool>()) << "the selected nebula's outline shows";
}

TEST_F(PickingObjects, ClosingTakesTheSignAwayAndBringsThePanelsBack) {
    const json& d = s_dumps[1];
    EXPECT_EQ(Picking(d)["selection"]["kind"], "none");
    EXPECT_FALSE(Picking(d)["infoPanel"]["visible"].get<bool>());
    EXPECT_EQ(SignsShown(d), 0) << "the body's sign once stayed after the close button";
    EXPECT_TRUE(d["app"]["timePanel"]["visible"].get<bool>());
    EXPECT_TRUE(apprun::UiNode(d, "UIRoot/DlgLayer")["active"].get<bool>());
    EXPECT_FALSE(d["app"]["Global.StarInfoMode"].get<bool>());
}

// Scrolling the chart 500 units to the left previews the sky 24 hours later: the preview offset, the
// star nodes (held against a fresh computation for that moment) and the card's live rows follow;
// closing returns everything to the present.
TEST_F(PickingObjects, ScrollingTheChartADayPreviewsTheSkyAndClosingReturns) {
    const json& scrolled = s_dumps[3];
    EXPECT_NEAR(OffsetHours(scrolled), 24.0, 0.02) << "hours";
    EXPECT_NEAR(Picking(scrolled)["chart"]["contentX"].get<double>() - Picking(s_dumps[2])["chart"]["contentX"].get<double>(),
                -500.0, 0.5);

    // The moment the sky shows: the dump's clock plus the offset.
    const std::string utc = UtcOf(scrolled);
    const std::string later = "2025-03-07" + utc.substr(10);
    ASSERT_EQ(utc.substr(0, 10), "2025-03-06");
    const json fresh = ToolAnswer(later);
    ASSERT_TRUE(fresh.is_object());
    double alt = 0, az = 0;
    AltAzOf(FirstNode(scrolled)["position"], alt, az);
    EXPECT_LT(AngleBetweenDeg(alt, az, fresh["stars"][0]["alt"], fresh["stars"][0]["az"]), 0.05)
        << "Sirius's node stands where the sky is a day later";
    double alt0 = 0, az0 = 0;
    AltAzOf(FirstNode(s_dumps[2])["position"], alt0, az0);
    EXPECT_GT(AngleBetweenDeg(alt, az, alt0, az0), 0.5) << "the stars moved (the sidereal day is 4 minutes short)";
    double rowAz = 0, rowAlt = 0;
    ParseAzAlt(Picking(scrolled)["infoPanel"]["rows"][8], rowAz, rowAlt);
    EXPECT_LT(AngleBetweenDeg(rowAlt, rowAz, fresh["stars"][0]["alt"], fresh["stars"][0]["az"]), 0.05);

    const json& closed = s_dumps[4];
    EXPECT_EQ(OffsetHours(closed), 0.0);
    EXPECT_FALSE(closed["app"]["Global.StarInfoMode"].get<bool>());
    const json now = ToolAnswer(UtcOf(closed));
    AltAzOf(FirstNode(closed)["position"], alt, az);
    EXPECT_LT(AngleBetweenDeg(alt, az, now["stars"][0]["alt"], now["stars"][0]["az"]), 0.05) << "back at the present";
}

TEST_F(PickingObjects, AClickThatEndsADragChangesNothing) {
    const json& before = s_dumps[5];
    const json& after = s_dumps[6];
    EXPECT_NE(after["camera"]["rootRotation"], before["camera"]["rootRotation"]) << "the drag turned the view";
    EXPECT_EQ(Selected(after), Selected(before));
    EXPECT_TRUE(Picking(after)["infoPanel"]["visible"].get<bool>());
}

// The stale-selection sequences, tapped: each of these once opened nothing on the last tap (or left
// a sign behind), because the selected fields outlived what the screen showed. The view stays put.
TEST(Picking, StaleSelectionSequences) {
    const std::string star = "Sky/Stars/毕宿五", planet = "Sky/Planets/JUPITER", nebula = "Sky/Nebula/NGC1662";
    const json emptySky = {300, 250};
    struct Step {
        std::string tap;  // a sky path, "empty" or "close"
        std::string selected;  // the selection's name afterwards, "" for none
    };
    struct Case {
        const char* story;
        std::vector<Step> steps;
    };
    const std::vector<Case> cases = {
        {"(a) select, tap empty sky, tap it again", {{star, "毕宿五"}, {"empty", ""}, {star, "毕宿五"}}},
        {"(b) select, close, tap it again", {{"close", ""}, {star, "毕宿五"}}},
        {"(c) a body, a star, the body again", {{planet, "木星"}, {star, "毕宿五"}, {planet, "木星"}}},
        {"(d) a body closed, tapped again", {{"close", ""}, {planet, "木星"}}},
        {"(d) a nebula closed, tapped again", {{nebula, "NGC1662 星云"}, {"close", ""}, {nebula, "NGC1662 星云"}}},
        {"the selected object tapped again is deselected", {{nebula, ""}, {star, "毕宿五"}, {star, ""}}},
    };
    AppRun run("picking-stale");
    SkyPlace(run);
    Turn(run, {540, 960}, {652, 1000});
    run.Dump();
    for (const Case& c : cases) {
        for (const Step& s : c.steps) {
            if (s.tap == "empty") {
                run.Tap(emptySky).Frames(1);
            } else if (s.tap == "close") {
                run.Cmd({{"cmd", "tap"}, {"path", kClose}}).Frames(1);
            } else {
                TapPath(run, s.tap);
            }
            run.Dump();
        }
    }
    ASSERT_EQ(run.Run(kZone), 0) << run.Output();
    const std::vector<json> dumps = run.Dumps();
    for (const std::string& path : {star, planet, nebula}) {
        EXPECT_TRUE(SkyEntry(dumps[0], path)["active"].get<bool>()) << path << " is not on screen";
    }
    std::size_t i = 1;
    for (const Case& c : cases) {
        for (const Step& s : c.steps) {
            ASSERT_LT(i, dumps.size());
            const json& d = dumps[i++];
            EXPECT_EQ(Selected(d), s.selected) << c.story << ", after " << s.tap;
            const bool nebulaSelected = s.selected == "NGC1662 星云";
            EXPECT_EQ(SignsShown(d), s.selected.empty() || nebulaSelected ? 0 : 1) << c.story << ", after " << s.tap;
            EXPECT_EQ(SkyEntry(d, nebula)["outline"].get<bool>(), nebulaSelected) << c.story << ", after " << s.tap;
            EXPECT_EQ(Picking(d)["infoPanel"]["visible"].get<bool>(), !s.selected.empty()) << c.story;
        }
    }
}

// A star of the seventh level is not drawn at the opening 50 degrees (the phone's view settles at
// 49.9999924, where that level once stayed switched on at an opacity of 2.4e-7 and took about 30 % of
// the taps on empty-looking sky); zoomed to 5 degrees, where it is drawn, the same tap picks it.
TEST(Picking, AFaintStarIsPickedOnlyWhereItIsDrawn) {
    AppRun look("picking-faint-look");
    apprun::Device(look, "2024-06-15T14:00:00Z").Frames(150).Dump();
    ASSERT_EQ(look.Run(kZone), 0) << look.Output();
    const json first = look.Dumps()[0];
    // A faint star next to the view centre, so that it stays on the screen at 5 degrees.
    std::string faint;
    for (const json& e : first["sky"]) {
        const std::string path = e["path"];
        if (path.rfind("Sky/Stars/", 0) != 0 || !e["active"].get<bool>()) continue;
        // The seventh level (magnitudes above 6 and below 7): the one left switched on at 49.99999
        // degrees.
        const double m = e["magnitude"];
        if (m > 6.1 && m < 6.99 && e["fromCentreDeg"].get<double>() < 1.2) {
            faint = path;
            break;
        }
    }
    ASSERT_FALSE(faint.empty()) << "no faint star near the centre of the opening view";

    // At 50 degrees, then (in a run of its own, so no card opened by the first tap covers the star)
    // zoomed to 5 degrees by a pinch about the centre.
    AppRun wide("picking-faint-50");
    apprun::Device(wide, "2024-06-15T14:00:00Z").Frames(150);
    TapPath(wide, faint);
    wide.Dump();
    AppRun narrow("picking-faint-5");
    apprun::Device(narrow, "2024-06-15T14:00:00Z").Frames(150);
    narrow.Cmd({{"cmd", "pinch"}, {"center", {540, 960}}, {"from", 100}, {"to", 1000}, {"frames", 20}});
    narrow.Frames(120);
    TapPath(narrow, faint);
    narrow.Dump();
    ASSERT_EQ(wide.Run(kZone), 0) << wide.Output();
    ASSERT_EQ(narrow.Run(kZone), 0) << narrow.Output();
    const json at50 = wide.Dumps()[0];
    const json at5 = narrow.Dumps()[0];
    EXPECT_NEAR(at50["view"]["view"].get<double>(), 50.0, 1e-3);
    // A drawn star or a nebula near it may take the tap; the undrawn star itself must not.
    EXPECT_NE("Sky/Stars/" + Selected(at50), faint) << faint << " was picked at 50 degrees";
    EXPECT_NEAR(at5["view"]["view"].get<double>(), 5.0, 0.01);
    EXPECT_EQ("Sky/Stars/" + Selected(at5), faint) << "at 5 degrees";
}

// A fling of three days and more, to either side, at canvas scales 0.67, 1 and 1.33: the cells keep
// the whole strip covered (the old recycling compared screen pixels with interface units and moved
// one cell per scroll event, leaving 460 px blank at 720 px after 2.8 days back).
TEST(Picking, AFlingOfDaysKeepsTheChartCoveredAtEveryScreenWidth) {
    struct {
        int width;
        int direction;  // +1: the content flung right (back in time)
    } const cases[] = {{720, +1}, {1080, -1}, {1440, +1}};
    for (const auto& c : cases) {
        const int height = c.width * 16 / 9;
        const double scale = c.width / 1080.0;
        AppRun run("picking-fling-" + std::to_string(c.width));
        run.Cmd({{"cmd", "screen"}, {"w", c.width}, {"h", height}});
        SkyPlace(run);
        Turn(run, {c.width / 2, height / 2}, {c.width / 2 + 112 * scale, height / 2 + 40 * scale});
        TapPath(run, "Sky/Planets/JUPITER");
        run.Dump();
        const double stripY = 1711 * scale;
        for (int k = 0; k < 3; ++k) {
            run.Cmd({{"cmd", "drag"},
                     {"from", {c.width / 2 - c.direction * 0.4 * c.width, stripY}},
                     {"to", {c.width / 2 + c.direction * 0.4 * c.width, stripY}},
                     {"frames", 3}});
            run.Frames(1);
        }
        run.Frames(240);
        run.Dump();
        ASSERT_EQ(run.Run(kZone), 0) << run.Output();
        const std::vector<json> d = run.Dumps();
        const double moved = Picking(d[1])["chart"]["contentX"].get<double>() - Picking(d[0])["chart"]["contentX"].get<double>();
        EXPECT_GT(moved * c.direction, 1500.0) << "units at " << c.width << " px: at least three days";
        EXPECT_NEAR(OffsetHours(d[1]) - OffsetHours(d[0]), -moved / 500 * 24, 0.05) << c.width;
        // Every pixel column of the strip lies in some cell.
        const json strip = apprun::UiNode(d[1], kStrip);
        ASSERT_TRUE(strip.is_object());
        const double left = strip["rect"][0], right = left + strip["rect"][2].get<double>();
        double lo = 1e9, hi = -1e9;
        for (int k = 1; k <= 5; ++k) {
            const json cell = apprun::UiNode(d[1], std::string(kStrip) + "/Content/Ceil" + std::to_string(k));
            ASSERT_TRUE(cell.is_object());
            lo = std::min(lo, cell["rect"][0].get<double>());
            hi = std::max(hi, cell["rect"][0].get<double>() + cell["rect"][2].get<double>());
        }
        EXPECT_LE(lo, left) << c.width;
        EXPECT_GE(hi, right) << c.width;
        std::vector<double> xs = Picking(d[1])["chart"]["cells"].get<std::vector<double>>();
        for (std::size_t i = 1; i < xs.size(); ++i) EXPECT_NEAR(xs[i] - xs[i - 1], 500, 1e-3) << c.width;
    }
}

// The expanded time panel needs the corner the layer button stands in: the layer panel steps aside
// while it is open and comes back when it closes (it was once drawn over the open time panel).
TEST(TimePanelAndLayers, TheExpandedClockHidesTheLayerPanel) {
    AppRun run("picking-timepanel");
    apprun::Device(run).Frames(40).Dump();
    run.Cmd({{"cmd", "tap"}, {"path", "UIRoot/DlgTimePanel/DefaultTime/TimeText"}}).Frames(1).Dump();
    run.Cmd({{"cmd", "tap"}, {"path", "UIRoot/DlgTimePanel/RectImage/CloseButton"}}).Frames(1).Dump();
    ASSERT_EQ(run.Run(kZone), 0) << run.Output();
    const std::vector<json> d = run.Dumps();
    const bool expected[] = {true, false, true};
    for (std::size_t i = 0; i < d.size(); ++i) {
        EXPECT_EQ(d[i]["app"]["timePanel"]["StateDefault"].get<bool>(), expected[i]) << i;
        EXPECT_EQ(apprun::UiNode(d[i], "UIRoot/DlgLayer")["active"].get<bool>(), expected[i]) << i;
    }
}

}  // namespace
