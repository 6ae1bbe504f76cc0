// The app's sky drawn offscreen: Sirius, the Moon and Jupiter stand at the pixels that the main
// camera's projection predicts for a fixed time and place, and each is drawn once. The app runs
// headless on a script; the camera and the nodes come from its dump of the very frame photographed.
//
// Place and time: latitude -50, longitude -70, 2025-03-06 00:00 UTC, the device in UTC+8 as the
// time panel expects. Then the Moon (alt 9.5, az 332) and Jupiter (alt 15.2, az 338) are low in the
// north-west and Sirius (alt 56.2, az 12.5) high in the north; right-button drags turn the view.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/ImageData.h"
#include "engine/render/CameraProjection.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kApp = fs::path(QUORVIA_BINARY_DIR) / "apps" / "quorvia" / "quorvia";

struct Shot {
    engine::ImageData image;
    json dump;
};

// The largest `value(pixel)` in the pixel window of radius `r` around a screen point (bottom-left origin).
template <typename Value>
int MostInWindow(const engine::ImageData& img, engine::Vec3 screen, int r, Value value) {
    const int cx = static_cast<int>(std::floor(screen.x));
    const int cy = img.height - 1 - static_cast<int>(std::floor(screen.y));
    int best = 0;
    for (int y = std::max(0, cy - r); y <= std::min(img.height - 1, cy + r); ++y) {
        for (int x = std::max(0, cx - r); x <= std::min(img.width - 1, cx + r); ++x) {
            best = std::max(best, value(img.PixelAt(x, y)));
        }
    }
    return best;
}

// The window's brightest channel.
int Brightest(const engine::ImageData& img, engine::Vec3 screen, int r) {
    return MostInWindow(img, screen, r, [](const std::uint8_t* p) { return std::max({int(p[0]), int(p[1]), int(p[2])}); });
}

engine::Vec3 Vec(const json& a) { return {a[0].get<float>(), a[1].get<float>(), a[2].get<float>()}; }

// The main camera of a dump as a projection on the photographed screen.
engine::CameraProjection Projection(const json& dump, float fovDeg) {
    engine::CameraProjection p;
    const json& cam = dump["camera"];
    p.fovDeg = fovDeg;
    p.nearClip = 1;
    p.farClip = 3000;
    p.pixelSize = {dump["screen"]["w"].get<float>(), dump["screen"]["h"].get<float>()};
    p.position = Vec(cam["position"]);
    const json& q = cam["rotation"];
    p.rotation = {q[0].get<float>(), q[1].get<float>(), q[2].get<float>(), q[3].get<float>()};
    return p;
}

// The first node of the dump whose path is `path` or ends in "/" + `path`.
std::optional<engine::Vec3> NodePosition(const json& dump, const std::string& path) {
    for (const json& n : dump["nodes"]) {
        const std::string p = n["path"].get<std::string>();
        if (p == path || (p.size() > path.size() && p.compare(p.size() - path.size() - 1, std::string::npos,
                                                             "/" + path) == 0)) {
            return Vec(n["position"]);
        }
    }
    return std::nullopt;
}

class SkyRender : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_dir = fs::temp_directory_path() / ("quorvia-sky-render-" + std::to_string(::getpid()));
        fs::create_directories(s_dir);
        std::string script;
        auto cmd = [&](const json& j) { script += j.dump() + "\n"; };
        auto shoot = [&](const std::string& n, const std::string& nodes) {
            cmd({{"cmd", "screenshot"}, {"path", (s_dir / ("shot" + n + ".png")).string()}});
            cmd({{"cmd", "dump"}, {"path", (s_dir / ("dump" + n + ".json")).string()}, {"nodes", "Planets/*"}});
            cmd({{"cmd", "dump"}, {"path", (s_dir / ("stars" + n + ".json")).string()}, {"nodes", nodes}});
        };
        cmd({{"cmd", "prefs"}, {"set", {{"latitude", -50.0}, {"longitude", -70.0}}}});
        cmd({{"cmd", "clock"}, {"utc", "2025-03-06T00:00:00Z"}});
        cmd({{"cmd", "frames"}, {"n", 40}});
        // The camera root follows a drag only while it lasts, by a slerp of the frame time: long frames
        // and slow drags let it reach the aim.
        cmd({{"cmd", "dt"}, {"s", 0.1}});
        // Towards the Moon and Jupiter: about 28 degrees west, 10 up.
        cmd({{"cmd", "drag"}, {"from", {540, 960}}, {"to", {652, 1000}}, {"frames", 30}, {"button", "right"}});
        cmd({{"cmd", "frames"}, {"n", 5}});
        shoot("0", "Stars/*/天狼星");
        // Then up to Sirius: 40 degrees east and 45 up (the drag starts where the mouse stands).
        cmd({{"cmd", "drag"}, {"from", {652, 1000}}, {"to", {492, 1180}}, {"frames", 30}, {"button", "right"}});
        cmd({{"cmd", "frames"}, {"n", 5}});
        shoot("1", "Stars/*/天狼星");
        cmd({{"cmd", "dump"}, {"path", (s_dir / "level5.json").string()}, {"nodes", "Stars/level5/*"}});
        s_status = RunApp("place", script);

        // The default place and view, Cygnus in the north: Deneb, and the interface camera's placement.
        script.clear();
        cmd({{"cmd", "clock"}, {"utc", "2025-03-01T14:00:00Z"}});
        cmd({{"cmd", "frames"}, {"n", 120}});
        shoot("2", "Stars/*/天津四");
        cmd({{"cmd", "dump"}, {"path", (s_dir / "uicamera.json").string()}, {"nodes", "UICamera"}});
        s_status2 = RunApp("default", script);

        // Daylight and night with the atmosphere on, Beijing's default place, the default view (north
        // at the horizon): noon and 22:00 local time.
        script.clear();
        cmd({{"cmd", "platform"}, {"name", "Android"}});
        cmd({{"cmd", "clock"}, {"utc", "2025-01-15T04:00:00Z"}});
        cmd({{"cmd", "frames"}, {"n", 90}});
        for (const char* path : {"UIRoot/DlgLayer/LayerButton", "UIRoot/DlgLayer/Rect/Atmosphere"}) {
            cmd({{"cmd", "tap"}, {"path", path}});
            cmd({{"cmd", "frames"}, {"n", 2}});
        }
        cmd({{"cmd", "tap"}, {"x", 540}, {"y", 1000}});  // on the sky: the panel closes
        cmd({{"cmd", "frames"}, {"n", 30}});
        shoot("3", "Stars/level5/*");
        cmd({{"cmd", "clock"}, {"utc", "2025-01-15T14:00:00Z"}});
        cmd({{"cmd", "frames"}, {"n", 30}});
        shoot("4", "Stars/level5/*");
        // Noon again, aimed at Venus (about magnitude -4.6) and Saturn (about 1.1) 3 degrees apart low
        // in the south-east; then the same with the atmosphere off.
        cmd({{"cmd", "clock"}, {"utc", "2025-01-15T04:00:00Z"}});
        cmd({{"cmd", "act"}, {"name", "look"}, {"args", {{"alt", 21}, {"az", 120}, {"fov", 60}}}});
        cmd({{"cmd", "frames"}, {"n", 30}});
        shoot("7", "none");
        for (const char* path : {"UIRoot/DlgLayer/LayerButton", "UIRoot/DlgLayer/Rect/Atmosphere"}) {
            cmd({{"cmd", "tap"}, {"path", path}});
            cmd({{"cmd", "frames"}, {"n", 2}});
        }
        cmd({{"cmd", "tap"}, {"x", 540}, {"y", 1500}});  // on empty sky, away from the planets
        cmd({{"cmd", "frames"}, {"n", 30}});
        shoot("8", "none");
        s_status3 = RunApp("daylight", script);

        // The horizontal grid at about 30 and 90 degrees of view (the wheel over the sky).
        script.clear();
        cmd({{"cmd", "clock"}, {"utc", "2025-03-01T14:00:00Z"}});
        cmd({{"cmd", "frames"}, {"n", 60}});
        for (const char* path : {"UIRoot/DlgLayer/LayerButton", "UIRoot/DlgLayer/Rect/Line"}) {
            cmd({{"cmd", "tap"}, {"path", path}});
            cmd({{"cmd", "frames"}, {"n", 2}});
        }
        cmd({{"cmd", "tap"}, {"x", 540}, {"y", 1000}});
        cmd({{"cmd", "frames"}, {"n", 30}});
        cmd({{"cmd", "scroll"}, {"x", 540}, {"y", 960}, {"dy", 12}});
        cmd({{"cmd", "frames"}, {"n", 90}});
        shoot("5", "none");
        cmd({{"cmd", "scroll"}, {"x", 540}, {"y", 960}, {"dy", -36}});
        cmd({{"cmd", "frames"}, {"n", 90}});
        shoot("6", "none");
        s_status4 = RunApp("grid", script);

        // Jupiter (altitude 58, azimuth 244.5) 19.5 degrees straight above the view's centre: its
        // name, lifted above it, would stand on the clock pill.
        script.clear();
        cmd({{"cmd", "clock"}, {"utc", "2025-01-15T15:19:00Z"}});
        cmd({{"cmd", "frames"}, {"n", 60}});
        cmd({{"cmd", "act"}, {"name", "look"}, {"args", {{"alt", 38.55}, {"az", 244.5}, {"fov", 50}}}});
        cmd({{"cmd", "frames"}, {"n", 30}});
        shoot("9", "none");
        s_status5 = RunApp("pill", script);
    }

    static int RunApp(const std::string& name, const std::string& script) {
        std::ofstream(s_dir / (name + ".jsonl")) << script;
        const std::string command = "TZ=CST-8 \"" + kApp.string() + "\" --headless --offscreen --script \"" +
                                    (s_dir / (name + ".jsonl")).string() + "\" >> \"" +
                                    (s_dir / "out.txt").string() + "\" 2>&1";
        return std::system(command.c_str());
    }
    static void TearDownTestSuite() { fs::remove_all(s_dir); }

    void SetUp() override {
        ASSERT_TRUE(fs::exists(kApp)) << kApp << " is not built";
        for (int status : {s_status, s_status2, s_status3, s_status4, s_status5}) {
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "an app run failed:\n" << Output();
        }
    }

    static std::string Output() {
        std::ifstream in(s_dir / "out.txt");
        return {std::istreambuf_iterator<char>(in), {}};
    }

    static Shot Load(int i) {
        const std::string n = std::to_string(i);
        std::ifstream png(s_dir / ("shot" + n + ".png"), std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(png), {}};
        std::string error;
        std::optional<engine::ImageData> img = engine::ImageData::Decode(bytes, &error);
        std::ifstream dump(s_dir / ("dump" + n + ".json"));
        std::ifstream stars(s_dir / ("stars" + n + ".json"));
        Shot shot{img ? std::move(*img) : engine::ImageData{}, json::parse(dump, nullptr, false)};
        const json starDump = json::parse(stars, nullptr, false);
        EXPECT_FALSE(shot.image.Empty()) << error;
        EXPECT_FALSE(shot.dump.is_discarded() || starDump.is_discarded());
        if (!shot.dump.is_discarded() && !starDump.is_discarded()) {
            for (const json& node : starDump["nodes"]) shot.dump["nodes"].push_back(node);
        }
        return shot;
    }

    // The object at `path` is on screen and drawn bright within `radius` pixels of its predicted
    // pixel (the Moon's centre may lie on its unlit half, so its window spans its disc).
    static void ExpectDrawnAt(const Shot& shot, const std::string& path, int radius, int minBrightness) {
        SCOPED_TRACE(path);
        const std::optional<engine::Vec3> world = NodePosition(shot.dump, path);
        ASSERT_TRUE(world.has_value()) << "no node " << path << " in the dump";
        const engine::Vec3 s = Projection(shot.dump, shot.dump["camera"]["fov"].get<float>()).WorldToScreenPoint(*world);
        ASSERT_GT(s.z, 0.0f) << "behind the camera";
        ASSERT_TRUE(s.x >= 8 && s.y >= 8 && s.x < shot.image.width - 8 && s.y < shot.image.height - 8)
            << "off screen at " << s.x << ", " << s.y;
        EXPECT_GE(Brightest(shot.image, s, radius), minBrightness) << "at " << s.x << ", " << s.y;
    }

    static inline fs::path s_dir;
    static inline int s_status = -1;
    static inline int s_status2 = -1;
    static inline int s_status3 = -1;
    static inline int s_status4 = -1;
    static inline int s_status5 = -1;
};

TEST_F(SkyRender, TheMoonAndJupiterStandAtThePixelsTheCameraPredicts) {
    const Shot shot = Load(0);
    ExpectDrawnAt(shot, "Planets/MOON", 12, 120);
    ExpectDrawnAt(shot, "Planets/JUPITER", 4, 100);
}

TEST_F(SkyRender, SiriusStandsAtThePixelTheCameraPredicts) {
    const Shot shot = Load(1);
    ExpectDrawnAt(shot, "Stars/level1/天狼星", 3, 100);
}

// The across of a star's drawn blob: along the row through its brightest pixel near `screen`, the
// run of pixels brighter than the darkest sky 40 px around by more than 24 of 255.
int BlobDiameter(const engine::ImageData& img, engine::Vec3 screen, int r) {
    const int cx = static_cast<int>(std::floor(screen.x));
    const int cy = img.height - 1 - static_cast<int>(std::floor(screen.y));
    auto value = [&](int x, int y) {
        const std::uint8_t* p = img.PixelAt(std::clamp(x, 0, img.width - 1), std::clamp(y, 0, img.height - 1));
        return std::max({int(p[0]), int(p[1]), int(p[2])});
    };
    int bx = cx, by = cy, best = -1, dark = 255;
    for (int y = cy - r; y <= cy + r; ++y) {
        for (int x = cx - r; x <= cx + r; ++x) {
            if (value(x, y) > best) best = value(x, y), bx = x, by = y;
        }
    }
    for (int y = cy - 40; y <= cy + 40; y += 4) {
        for (int x = cx - 40; x <= cx + 40; x += 4) dark = std::min(dark, value(x, y));
    }
    int left = bx, right = bx;
    while (left > bx - 60 && value(left - 1, by) > dark + 24) --left;
    while (right < bx + 60 && value(right + 1, by) > dark + 24) ++right;
    return value(bx, by) > dark + 24 ? right - left + 1 : 0;
}

// The photometry on screen: Sirius's blob is at least twice as wide as that of a magnitude-4 star
// (an isolated star of the fifth level, magnitudes 3.5 .. 4.5, on the same frame).
TEST_F(SkyRender, SiriusIsDrawnAtLeastTwiceAsWideAsAMagnitudeFourStar) {
    const Shot shot = Load(1);
    const engine::CameraProjection cam = Projection(shot.dump, shot.dump["camera"]["fov"].get<float>());
    const std::optional<engine::Vec3> sirius = NodePosition(shot.dump, "Stars/level1/天狼星");
    ASSERT_TRUE(sirius.has_value());
    const int siriusWidth = BlobDiameter(shot.image, cam.WorldToScreenPoint(*sirius), 4);
    std::ifstream in(s_dir / "level5.json");
    const json level5 = json::parse(in, nullptr, false);
    ASSERT_FALSE(level5.is_discarded());
    std::vector<engine::Vec3> onScreen;
    for (const json& n : level5["nodes"]) {
        const engine::Vec3 s = cam.WorldToScreenPoint(Vec(n["position"]));
        if (s.z > 0 && s.x > 60 && s.y > 300 && s.x < shot.image.width - 60 && s.y < shot.image.height - 300) onScreen.push_back(s);
    }
    int measured = 0;
    for (const engine::Vec3& s : onScreen) {
        // Isolated: nothing else bright within 40 px (the brightest pixel 40 px around is the sky's).
        bool alone = true;
        for (int dx : {-40, 40}) alone = alone && Brightest(shot.image, {s.x + dx, s.y, 0}, 12) < 40;
        if (!alone || measured >= 3) continue;
        const int width = BlobDiameter(shot.image, s, 3);
        ASSERT_GT(width, 0) << "a magnitude-4 star is not drawn at " << s.x << ", " << s.y;
        EXPECT_GE(siriusWidth, 2 * width) << "Sirius " << siriusWidth << " px, a magnitude-4 star " << width << " px";
        ++measured;
    }
    EXPECT_GT(measured, 0) << "no isolated magnitude-4 star on screen among " << onScreen.size();
}

// Mended fault: the interface camera, standing unturned at the origin with its own 60 degree field of
// view, drew the whole sky a second time: every star and figure appeared twice, the copies some 40 px
// apart, each with its own dots at the stars.
TEST_F(SkyRender, TheSkyIsDrawnOnceNotAgainThroughTheInterfaceCamera) {
    const Shot shot = Load(2);
    const std::optional<engine::Vec3> deneb = NodePosition(shot.dump, "天津四");
    ASSERT_TRUE(deneb.has_value()) << "no node for Deneb in the dump";
    std::ifstream in(s_dir / "uicamera.json");
    const json ui = json::parse(in, nullptr, false);
    ASSERT_FALSE(ui.is_discarded());
    ASSERT_EQ(ui["nodes"].size(), 1u) << "the scene is expected to keep its interface camera";
    json interfaceView = shot.dump;
    interfaceView["camera"]["position"] = ui["nodes"][0]["position"];
    interfaceView["camera"]["rotation"] = ui["nodes"][0]["rotation"];
    const engine::Vec3 seen = Projection(shot.dump, shot.dump["camera"]["fov"].get<float>()).WorldToScreenPoint(*deneb);
    const engine::Vec3 ghost = Projection(interfaceView, 60.0f).WorldToScreenPoint(*deneb);
    ASSERT_GT(std::hypot(seen.x - ghost.x, seen.y - ghost.y), 20.0f) << "the two projections must be apart";
    EXPECT_GE(Brightest(shot.image, seen, 3), 100) << "Deneb at " << seen.x << ", " << seen.y;
    EXPECT_LT(Brightest(shot.image, ghost, 3), 60) << "a second Deneb at " << ghost.x << ", " << ghost.y;
}

// The mean of the brightest channel over a grid of the sky between the panels (rows 400 .. 1500).
double MeanSky(const engine::ImageData& img) {
    double sum = 0;
    int n = 0;
    for (int y = 400; y < std::min(img.height, 1500); y += 37) {
        for (int x = 20; x < img.width - 20; x += 41, ++n) {
            const std::uint8_t* p = img.PixelAt(x, y);
            sum += std::max({p[0], p[1], p[2]});
        }
    }
    return n ? sum / n : 0;
}

// With the atmosphere on, noon's sky is bright and hides the magnitude-4 stars that the night shows.
TEST_F(SkyRender, ADaylightSkyIsBrightAndHidesMagnitudeFourStars) {
    const Shot day = Load(3), night = Load(4);
    const double daySky = MeanSky(day.image), nightSky = MeanSky(night.image);
    EXPECT_GT(daySky, nightSky + 60.0) << "day " << daySky << ", night " << nightSky;
    auto starsSeen = [](const Shot& shot, int& onScreen) {
        const engine::CameraProjection cam = Projection(shot.dump, shot.dump["camera"]["fov"].get<float>());
        int seen = 0;
        onScreen = 0;
        for (const json& n : shot.dump["nodes"]) {
            if (n["path"].get<std::string>().find("Stars/level5/") == std::string::npos) continue;
            const engine::Vec3 s = cam.WorldToScreenPoint(Vec(n["position"]));
            if (!(s.z > 0 && s.x > 30 && s.y > 400 && s.x < shot.image.width - 30 && s.y < shot.image.height - 300)) continue;
            ++onScreen;
            // Seen: its pixel stands out of the sky 12 px to either side by more than 16 of 255.
            const int centre = Brightest(shot.image, s, 1);
            const int side = std::max(Brightest(shot.image, {s.x - 12, s.y, 0}, 1), Brightest(shot.image, {s.x + 12, s.y, 0}, 1));
            if (centre > side + 16) ++seen;
        }
        return seen;
    };
    int dayOnScreen = 0, nightOnScreen = 0;
    const int dayStars = starsSeen(day, dayOnScreen), nightStars = starsSeen(night, nightOnScreen);
    ASSERT_GT(dayOnScreen, 3) << "too few magnitude-4 stars on screen to judge";
    EXPECT_EQ(dayStars, 0) << "of " << dayOnScreen << " on screen";
    EXPECT_GT(nightStars, nightOnScreen / 2) << "the night shows them: " << nightStars << " of " << nightOnScreen;
}

// The texts of the active labels under `parent` (a path of the labels overlay) in a dump.
std::vector<std::string> ActiveLabels(const json& dump, const std::string& parent) {
    std::vector<std::string> texts;
    for (const json& u : dump["ui"]) {
        const std::string path = u["path"].get<std::string>();
        if (path.rfind(parent, 0) == 0 && u.contains("text") && u["active"].get<bool>()) texts.push_back(u["text"]);
    }
    return texts;
}

// The window's largest difference, summed over the channels, from the colour `sky`.
int MostUnlike(const engine::ImageData& img, engine::Vec3 screen, int r, const std::uint8_t* sky) {
    return MostInWindow(img, screen, r, [sky](const std::uint8_t* p) {
        return std::abs(p[0] - sky[0]) + std::abs(p[1] - sky[1]) + std::abs(p[2] - sky[2]);
    });
}

// Whether the body at `path` stands out of the sky around it: a pixel within 4 px of it differs from
// the sky 30 px to its side by more than 40 (of 3 x 255), in brightness or in colour (a tan Venus on
// a blue sky).
bool BodyStandsOut(const Shot& shot, const std::string& path) {
    const std::optional<engine::Vec3> world = NodePosition(shot.dump, path);
    if (!world) return false;
    const engine::Vec3 s = Projection(shot.dump, shot.dump["camera"]["fov"].get<float>()).WorldToScreenPoint(*world);
    EXPECT_TRUE(s.z > 0 && s.x > 40 && s.y > 40 && s.x < shot.image.width - 40 && s.y < shot.image.height - 40)
        << path << " is off screen at " << s.x << ", " << s.y;
    const int sx = std::clamp(static_cast<int>(s.x) - 30, 0, shot.image.width - 1);
    const int sy = std::clamp(shot.image.height - 1 - static_cast<int>(s.y), 0, shot.image.height - 1);
    return MostUnlike(shot.image, s, 4, shot.image.PixelAt(sx, sy)) > 40;
}

// A bright sky takes the planets fainter than its limit with it, their names, the constellation
// figures' names and the star names, as it takes the stars: at noon Venus stays and Saturn, 3 degrees
// from it, goes (and shows again with the atmosphere off); the night shows names the noon does not.
TEST_F(SkyRender, ByDayOnlyThePlanetsBrightEnoughAndNoFiguresOrStarNamesRemain) {
    const Shot noon = Load(7), clear = Load(8), day = Load(3);
    EXPECT_TRUE(BodyStandsOut(noon, "Planets/VENUS"));
    EXPECT_FALSE(BodyStandsOut(noon, "Planets/SATURN"));
    EXPECT_TRUE(BodyStandsOut(clear, "Planets/SATURN"));
    const std::vector<std::string> noonNames = ActiveLabels(noon.dump, "UIRoot/DlgStarTips/StarParent/");
    EXPECT_NE(std::find(noonNames.begin(), noonNames.end(), "金星"), noonNames.end());
    EXPECT_EQ(std::find(noonNames.begin(), noonNames.end(), "土星"), noonNames.end());
    const std::vector<std::string> clearNames = ActiveLabels(clear.dump, "UIRoot/DlgStarTips/StarParent/");
    EXPECT_NE(std::find(clearNames.begin(), clearNames.end(), "土星"), clearNames.end());

    // The constellation and the stars there are named without the atmosphere, not at noon.
    EXPECT_FALSE(ActiveLabels(clear.dump, "UIRoot/DlgStarTips/ConstellationParent/").empty());
    EXPECT_TRUE(ActiveLabels(noon.dump, "UIRoot/DlgStarTips/ConstellationParent/").empty());
    for (const Shot* shot : {&noon, &day}) {
        for (const std::string& name : ActiveLabels(shot->dump, "UIRoot/DlgStarTips/StarParent/")) {
            EXPECT_TRUE(name == "日" || name == "月" || name == "金星") << "shown by day: " << name;
        }
    }
}

// The grid's visible core: in columns across the middle of the screen, every local peak of the
// grid's green (green above both red and blue, which neither a star, a label nor a figure has) is
// measured across, the shorter
// of its vertical and horizontal runs of pixels above half the peak; the widest of them.
int WidestGridCore(const engine::ImageData& img, int& lines) {
    auto green = [&](int x, int y) {
        const std::uint8_t* p = img.PixelAt(std::clamp(x, 0, img.width - 1), std::clamp(y, 0, img.height - 1));
        return int(p[1]) - std::max(int(p[0]), int(p[2]));
    };
    auto run = [&](int x, int y, int dx, int dy, int half) {
        int n = 1;
        for (int k = 1; k < 40 && green(x + k * dx, y + k * dy) >= half; ++k) ++n;
        for (int k = 1; k < 40 && green(x - k * dx, y - k * dy) >= half; ++k) ++n;
        return n;
    };
    int widest = 0;
    lines = 0;
    for (int x : {400, 540, 680}) {
        for (int y = 400; y < 1500; ++y) {
            const int v = green(x, y);
            if (v < 12 || v < green(x, y - 1) || v <= green(x, y + 1)) continue;
            const int half = (v + 1) / 2;
            widest = std::max(widest, std::min(run(x, y, 0, 1, half), run(x, y, 1, 0, half)));
            ++lines;
        }
    }
    return widest;
}

// The grid's lines are labelled where they cross the screen's edges, and no label, of the grid or of
// a star, a body or a constellation, stands on a panel (the clock pill, the buttons, the compass).
TEST_F(SkyRender, TheGridIsLabelledAtTheScreensEdgesAndNoLabelStandsOnAPanel) {
    const char* panels[] = {"UIRoot/DlgTimePanel/DefaultTime", "UIRoot/DlgLayer/LayerButton", "UIRoot/DlgMenu/MenuButton",
                            "UIRoot/DlgSerch/SerchButton",    "UIRoot/DlgRuler2/ButtonBG",  "UIRoot/DlgCompass/Rotation"};
    for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}) {
        const Shot shot = Load(i);
        SCOPED_TRACE(::testing::Message() << "shot " << i);
        std::vector<std::vector<float>> rects;
        for (const json& u : shot.dump["ui"]) {
            const std::string path = u["path"].get<std::string>();
            const bool panel = std::find(std::begin(panels), std::end(panels), path) != std::end(panels);
            if (panel && u["active"].get<bool>()) rects.push_back(u["rect"].get<std::vector<float>>());
        }
        EXPECT_GE(rects.size(), 4u) << "the panels are not in the dump";
        int gridLabels = 0;
        for (const json& u : shot.dump["ui"]) {
            const std::string path = u["path"].get<std::string>();
            if (path.rfind("UIRoot/DlgStarTips/", 0) != 0 || !u.contains("text") || !u["active"].get<bool>()) continue;
            const float x = u["center"][0].get<float>(), y = u["center"][1].get<float>();
            for (const std::vector<float>& r : rects) {
                EXPECT_FALSE(x >= r[0] && x <= r[0] + r[2] && y >= r[1] && y <= r[1] + r[3])
                    << u["text"].get<std::string>() << " at " << x << ", " << y << " stands on a panel";
            }
            if (path.find("/GridParent/") == std::string::npos) continue;
            ++gridLabels;
            const bool nearAnEdge = x < 120 || x > 960 || y < 90 || y > 1830;
            EXPECT_TRUE(nearAnEdge) << u["text"].get<std::string>() << " at " << x << ", " << y;
        }
        if (i == 9) {
            const std::optional<engine::Vec3> jupiter = NodePosition(shot.dump, "Planets/JUPITER");
            ASSERT_TRUE(jupiter.has_value());
            const engine::Vec3 at = Projection(shot.dump, shot.dump["camera"]["fov"].get<float>()).WorldToScreenPoint(*jupiter);
            EXPECT_NEAR(at.y, 1920 - 232, 20) << "Jupiter is not where its name would reach the pill";
        }
        if (i == 5 || i == 6) {
            EXPECT_GE(gridLabels, 2) << "the grid shows: its lines are labelled";
        } else {
            EXPECT_EQ(gridLabels, 0) << "no grid, no grid labels";
        }
    }
}

// The grid lines keep their width rule (a ribbon some 11-14 px wide) but read as thin lines: the
// pixels above half the peak are at most 3 across, at 30 and at 90 degrees of view.
TEST_F(SkyRender, AGridLinesVisibleCoreIsAtMostThreePixelsWide) {
    for (int i : {5, 6}) {
        const Shot shot = Load(i);
        const float fov = shot.dump["camera"]["fov"].get<float>();
        SCOPED_TRACE(::testing::Message() << "field of view " << fov);
        int lines = 0;
        const int widest = WidestGridCore(shot.image, lines);
        EXPECT_GE(lines, 2) << "too few grid lines crossed to judge";
        EXPECT_LE(widest, 3);
    }
    EXPECT_NEAR(Load(5).dump["camera"]["fov"].get<float>(), 30.0f, 6.0f);
    EXPECT_NEAR(Load(6).dump["camera"]["fov"].get<float>(), 90.0f, 12.0f);
}

}  // namespace

