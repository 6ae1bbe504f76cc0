// The sky scene in the running app: star nodes where the astronomy puts them after start-up and
// after the time panel ran the clock on, the bodies following the panel's clock, and the names of
// the stars and constellations nearest the view centre coming and going as the view turns. The
// expected directions come from the astronomy command-line program built beside the app.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "AppRun.h"

namespace {

using apprun::AppRun;
using apprun::json;

constexpr double kDeg = 3.14159265358979323846 / 180.0;
// The device runs in UTC+8, as the time panel expects its clock.
constexpr const char* kZone = "TZ=CST-8";
// Deneb as the catalogue gives it: right ascension in hours, declination in degrees.
constexpr const char* kDeneb = "天津四:20.6905327:45.2803001";

std::filesystem::path SkyTool() {
    return std::filesystem::path(QUORVIA_APP).parent_path().parent_path() / "quorvia-sky" / "quorvia-sky";
}

// The scene direction (unit) of altitude and azimuth in degrees: x east, y up, z north.
struct Dir {
    double x, y, z;
};
Dir FromAltAz(double altDeg, double azDeg) {
    const double c = std::cos(altDeg * kDeg);
    return {c * std::sin(azDeg * kDeg), std::sin(altDeg * kDeg), c * std::cos(azDeg * kDeg)};
}
Dir FromPosition(const json& p) {
    const double x = p[0], y = p[1], z = p[2];
    const double r = std::sqrt(x * x + y * y + z * z);
    return {x / r, y / r, z / r};
}
double AngleDeg(const Dir& a, const Dir& b) {
    const double d = std::fmax(-1.0, std::fmin(1.0, a.x * b.x + a.y * b.y + a.z * b.z));
    return std::acos(d) / kDeg;
}

// Altitude and azimuth of `name` (a body, or the star given with --star) from the astronomy tool.
json ToolAnswer(double lat, double lon, const std::string& utc) {
    const std::string command = "\"" + SkyTool().string() + "\" --lat " + std::to_string(lat) + " --lon " +
                                std::to_string(lon) + " --utc " + utc + " --star " + kDeneb + " --json";
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string out;
    char buffer[4096];
    std::size_t n;
    while (pipe && (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    if (pipe) ::pclose(pipe);
    return json::parse(out, nullptr, false);
}

// The first object with "alt" and "az" found under a key or "name" equal to `name`.
bool FindAltAz(const json& j, const std::string& name, double& alt, double& az, bool named = false) {
    if (j.is_object()) {
        if (named && j.contains("alt") && j.contains("az")) {
            alt = j["alt"];
            az = j["az"];
            return true;
        }
        const bool selfNamed = j.contains("name") && j["name"].is_string() && j["name"] == name;
        if (selfNamed && j.contains("alt") && j.contains("az")) return FindAltAz(j, name, alt, az, true);
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (FindAltAz(it.value(), name, alt, az, it.key() == name)) return true;
        }
    } else if (j.is_array()) {
        for (const json& e : j) {
            if (FindAltAz(e, name, alt, az, false)) return true;
        }
    }
    return false;
}

json Node(const json& dump, const std::string& suffix) {
    for (const json& n : dump["nodes"]) {
        const std::string p = n["path"];
        if (p.size() >= suffix.size() && p.compare(p.size() - suffix.size(), std::string::npos, suffix) == 0) return n;
    }
    return nullptr;
}

// The texts of the labels under a group node of the labels overlay: the shown ones, or with
// `anyLabel` every label that exists (a new label waits one frame inactive before it is placed).
std::set<std::string> Labels(const json& dump, const std::string& group, bool anyLabel = false) {
    std::set<std::string> out;
    const std::string prefix = "UIRoot/DlgStarTips/" + group + "/";
    for (const json& e : dump["ui"]) {
        const std::string p = e.value("path", "");
        if (p.rfind(prefix, 0) == 0 && e.contains("text") && (anyLabel || e.value("active", false))) {
            out.insert(e["text"]);
        }
    }
    return out;
}

std::set<std::string> Names(const json& list) {
    std::set<std::string> out;
    for (const json& n : list) out.insert(n.get<std::string>());
    return out;
}

// "2025-03-01T14:00:00.017Z" -> "2025-03-01T14:00:00Z" for the tool.
std::string WholeSeconds(const std::string& iso) { return iso.substr(0, 19) + "Z"; }

void ExpectNodeAt(const json& dump, const std::string& node, const std::string& toolName, double toleranceDeg) {
    SCOPED_TRACE(node);
    const json n = Node(dump, node);
    ASSERT_FALSE(n.is_null()) << "no node " << node;
    const json& astro = dump["app"]["UtilsAstro"];
    // The sky clock's time: what the sky root shows. Whole seconds: 1 s turns the sky by 0.004°.
    const json answer = ToolAnswer(astro["latitude"], astro["longitude"], WholeSeconds(astro["_Time"]));
    double alt = 0, az = 0;
    ASSERT_TRUE(FindAltAz(answer, toolName, alt, az)) << "the tool gave no position for " << toolName << ": " << answer;
    EXPECT_LT(AngleDeg(FromPosition(n["position"]), FromAltAz(alt, az)), toleranceDeg);
}

class SkySceneTest : public ::testing::Test {};

TEST_F(SkySceneTest, AStarStandsWhereTheAstronomyPutsItAfterStartUpAndAfterThePanelRanTheClockOn) {
    ASSERT_TRUE(std::filesystem::exists(SkyTool())) << SkyTool() << " is not built (the full build makes it)";
    AppRun run("sky-stars");
    apprun::Device(run, "2025-03-01T14:00:00Z");
    run.Frames(30).Cmd({{"cmd", "dump"}, {"path", (run.Dir() / "probe.json").string()}});
    // First dump: after start-up.
    run.Cmd({{"cmd", "dump"}, {"path", (run.Dir() / "d0.json").string()}, {"nodes", "Stars/*/天津四"}});
    ASSERT_EQ(run.Run(kZone), 0) << run.Output();
    std::ifstream probeIn(run.Dir() / "probe.json");
    const json probe = json::parse(probeIn, nullptr, false);
    std::ifstream d0In(run.Dir() / "d0.json");
    const json d0 = json::parse(d0In, nullptr, false);
    ExpectNodeAt(d0, "/天津四", "天津四", 0.05);

    // The expanded panel, its bar dragged past the right end (10,000 times faster) for about an hour.
    const json clock = apprun::Centre(probe, "UIRoot/DlgTimePanel/DefaultTime/TimeText");
    const json bar = apprun::Centre(probe, "UIRoot/DlgTimePanel/RectImage/Scrollbar");
    AppRun ran("sky-stars-ran");
    apprun::Device(ran, "2025-03-01T14:00:00Z");
    ran.Frames(30).Tap(clock);
    ran.Cmd({{"cmd", "drag"}, {"from", bar}, {"to", {1070, bar[1]}}, {"frames", 10}});
    ran.Frames(14);
    ran.Cmd({{"cmd", "dump"}, {"path", (ran.Dir() / "d1.json").string()}, {"nodes", "Stars/*/天津四"}});
    ran.Cmd({{"cmd", "dump"}, {"path", (ran.Dir() / "d2.json").string()}, {"nodes", "Planets/*"}});
    ASSERT_EQ(ran.Run(kZone), 0) << ran.Output();
    std::ifstream d1In(ran.Dir() / "d1.json"), d2In(ran.Dir() / "d2.json");
    const json d1 = json::parse(d1In, nullptr, false), d2 = json::parse(d2In, nullptr, false);
    ASSERT_EQ(d1["app"]["timePanel"]["TimeSpeed"], 10000);
    const std::string skyTime = d1["app"]["UtilsAstro"]["_Time"];
    ASSERT_GE(skyTime, "2025-03-01T15:00:00") << "the panel clock did not run on for an hour";
    ExpectNodeAt(d1, "/天津四", "天津四", 0.05);
    // The bodies follow the panel's clock in the same frame.
    for (const char* body : {"MOON", "JUPITER", "SUN"}) ExpectNodeAt(d2, std::string("Planets/") + body, body, 0.05);
}

TEST_F(SkySceneTest, NamesOfTheNearestStarsAndConstellationComeAndGoAsTheViewTurns) {
    AppRun run("sky-labels");
    apprun::Device(run, "2025-03-01T14:00:00Z", "Desktop");
    // Looking north at Cygnus after start-up.
    run.Frames(120).Dump();
    // Turned about 90 degrees east: Cygnus leaves the view.
    run.Cmd({{"cmd", "dt"}, {"s", 0.1}});
    run.Cmd({{"cmd", "drag"}, {"from", {540, 960}}, {"to", {180, 960}}, {"frames", 30}, {"button", "right"}});
    run.Frames(6).Dump();
    ASSERT_EQ(run.Run(kZone), 0) << run.Output();
    const std::vector<json> d = run.Dumps();
    ASSERT_EQ(d.size(), 2u);
    const std::set<std::string> before = Labels(d[0], "StarParent");
    EXPECT_TRUE(before.count("天津四")) << "Deneb, near the view centre, has no name";
    EXPECT_TRUE(Labels(d[0], "ConstellationParent").count("天鹅座"));
    EXPECT_FALSE(Labels(d[1], "StarParent").count("天津四")) << "Deneb kept its name after leaving the view";
    EXPECT_FALSE(Labels(d[1], "ConstellationParent").count("天鹅座"));
    // The new view names its own bright stars: Arcturus is among the brightest in the east then.
    EXPECT_TRUE(Labels(d[1], "StarParent").count("大角星"));
}

// The view turns a little every frame, east and back, with a dump after each frame. Whenever a pass
// lets a star into the named set, its label does not exist yet in that frame and exists in the next;
// whenever a pass lets one out, its label is still there in that frame and gone in the next. No pass
// runs in a frame whose number is divisible by 3.
TEST_F(SkySceneTest, AStarsNameComesAndGoesOneFrameAfterThePassThatDecides) {
    AppRun run("sky-loop");
    apprun::Device(run, "2025-03-01T14:00:00Z", "Desktop");
    run.Frames(120);
    int x = 540;
    run.Cmd({{"cmd", "mouse"}, {"x", x}, {"y", 960}, {"button", "right"}, {"action", "down"}});
    for (int i = 0; i < 90; ++i) {
        x += i < 45 ? -8 : 8;
        run.Cmd({{"cmd", "mouse"}, {"x", x}, {"y", 960}});
        run.Frames(1).Dump();
    }
    ASSERT_EQ(run.Run(kZone), 0) << run.Output();
    const std::vector<json> d = run.Dumps();
    ASSERT_EQ(d.size(), 90u);
    int entries = 0, exits = 0, passes = 0;
    for (std::size_t k = 1; k + 1 < d.size(); ++k) {
        const json& look = d[k]["lookAt"];
        const long long frame = d[k]["frame"];
        if (look["lastPassFrame"].get<long long>() != frame) continue;
        ++passes;
        EXPECT_NE(frame % 3, 0) << "a pass ran in frame " << frame;
        const std::set<std::string> before = Names(d[k - 1]["lookAt"]["CurStars"]);
        const std::set<std::string> now = Names(look["CurStars"]);
        for (const std::string& s : now) {
            if (before.count(s)) continue;
            ++entries;
            SCOPED_TRACE("entering " + s + " in frame " + std::to_string(frame));
            EXPECT_FALSE(Labels(d[k], "StarParent", true).count(s));
            EXPECT_TRUE(Labels(d[k + 1], "StarParent", true).count(s));
        }
        for (const std::string& s : before) {
            if (now.count(s)) continue;
            ++exits;
            SCOPED_TRACE("leaving " + s + " in frame " + std::to_string(frame));
            EXPECT_TRUE(Labels(d[k], "StarParent", true).count(s));
            EXPECT_FALSE(Labels(d[k + 1], "StarParent", true).count(s));
        }
    }
    EXPECT_GT(passes, 20);
    EXPECT_GT(entries, 2) << "the turn let too few stars in to tell";
    EXPECT_GT(exits, 2) << "the turn let too few stars out to tell";
}

}  // namespace
