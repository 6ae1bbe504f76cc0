// The Andromeda galaxy's picture as the app draws it: found through the search (which centres it at
// a 10 degree view), photographed offscreen, its light must be an ellipse whose long axis points
// along the catalogue's position angle (35 degrees from north through east) and is clearly flattened.
//
// North and east on the screen come from the dump's targets: under the camera's perspective a great
// circle is a straight line, so the screen line from the centre to Polaris is the meridian (Polaris
// stands 0.7 degrees from the pole), and Almach, east of M31, tells which side east is.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/ImageData.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr double kPi = 3.14159265358979323846;
constexpr double kPositionAngleDeg = 35.0;  // OpenNGC's position angle of M 31

struct Direction {
    double x, y;  // screen pixels, y downwards
};

class DeepSkyRender : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_dir = fs::temp_directory_path() / ("quorvia-deep-sky-render-" + std::to_string(::getpid()));
        fs::create_directories(s_dir);
        std::string script;
        auto cmd = [&](const json& j) { script += j.dump() + "\n"; };
        // Beijing's default place, 21:00 local time in January: Andromeda high in the north-west.
        cmd({{"cmd", "clock"}, {"utc", "2025-01-15T13:00:00Z"}});
        cmd({{"cmd", "frames"}, {"n", 60}});
        cmd({{"cmd", "tap"}, {"path", "UIRoot/DlgSerch/SerchButton"}});
        cmd({{"cmd", "frames"}, {"n", 2}});
        cmd({{"cmd", "text"}, {"text", "M31"}});
        cmd({{"cmd", "frames"}, {"n", 2}});
        cmd({{"cmd", "key"}, {"key", "Return"}});
        cmd({{"cmd", "frames"}, {"n", 90}});
        cmd({{"cmd", "tap"}, {"path", "UIRoot/DlgStarInfo/Grid/Content/CloseButton"}});
        cmd({{"cmd", "frames"}, {"n", 60}});
        cmd({{"cmd", "screenshot"}, {"path", (s_dir / "m31.png").string()}});
        cmd({{"cmd", "dump"}, {"path", (s_dir / "m31.json").string()}, {"nodes", "none"}});
        std::ofstream(s_dir / "m31.jsonl") << script;
        const fs::path app = fs::path(QUORVIA_BINARY_DIR) / "apps" / "quorvia" / "quorvia";
        const std::string command = "TZ=CST-8 \"" + app.string() + "\" --headless --offscreen --script \"" +
                                    (s_dir / "m31.jsonl").string() + "\" > \"" +
                                    (s_dir / "out.txt").string() + "\" 2>&1";
        s_status = std::system(command.c_str());
    }
    static void TearDownTestSuite() { fs::remove_all(s_dir); }

    static std::string Output() {
        std::ifstream in(s_dir / "out.txt");
        return {std::istreambuf_iterator<char>(in), {}};
    }

    static inline fs::path s_dir;
    static inline int s_status = -1;
};

TEST_F(DeepSkyRender, AndromedaIsDrawnAsAnEllipseAlongItsPositionAngle) {
    ASSERT_TRUE(WIFEXITED(s_status) && WEXITSTATUS(s_status) == 0) << "the app run failed:\n" << Output();
    std::ifstream png(s_dir / "m31.png", std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(png), {}};
    std::string error;
    const std::optional<engine::ImageData> img = engine::ImageData::Decode(bytes, &error);
    ASSERT_TRUE(img.has_value()) << error;
    std::ifstream dumpFile(s_dir / "m31.json");
    const json dump = json::parse(dumpFile, nullptr, false);
    ASSERT_FALSE(dump.is_discarded());
    EXPECT_NEAR(dump["camera"]["fov"].get<double>(), 10.0, 0.5) << "the search's view";

    const double cx = img->width / 2.0, cy = img->height / 2.0;
    auto towards = [&](const std::string& star) -> std::optional<Direction> {
        for (const json& t : dump["sky"])
            if (t["path"] == "Sky/Stars/" + star && t["fromCentreDeg"].get<double>() < 89) {
                const double dx = t["center"][0].get<double>() - cx, dy = t["center"][1].get<double>() - cy;
                const double length = std::hypot(dx, dy);
                return Direction{dx / length, dy / length};
            }
        return std::nullopt;
    };
    const std::optional<Direction> north = towards("北极星"), almach = towards("天大将军一");
    ASSERT_TRUE(north && almach) << "Polaris and Almach are in the dump's targets, in front of the camera";
    // East: north turned a quarter towards Almach's side; the long axis: north turned by the angle.
    const double side = north->x * almach->y - north->y * almach->x > 0 ? 1 : -1;
    const Direction east{-side * north->y, side * north->x};
    const double pa = kPositionAngleDeg * kPi / 180;
    const double expectedDeg = std::atan2(north->y * std::cos(pa) + east.y * std::sin(pa),
                                          north->x * std::cos(pa) + east.x * std::sin(pa)) *
                               180 / kPi;

    // Second moments of the light above the dark sky within 250 pixels of the centre (the galaxy's
    // inner disc; M32 and M110 sit beside it and weigh little).
    double sum = 0, xx = 0, yy = 0, xy = 0;
    const int radius = 250;
    for (int y = static_cast<int>(cy) - radius; y < static_cast<int>(cy) + radius; ++y)
        for (int x = static_cast<int>(cx) - radius; x < static_cast<int>(cx) + radius; ++x) {
            const double u = x - cx, v = y - cy;
            if (u * u + v * v > radius * radius) continue;
            const std::uint8_t* p = img->PixelAt(x, y);
            const double w = std::max(0.0, (p[0] + p[1] + p[2]) / 3.0 - 12.0);
            sum += w, xx += w * u * u, yy += w * v * v, xy += w * u * v;
        }
    ASSERT_GT(sum, 0) << "nothing drawn at the centre";
    const double measuredDeg = 0.5 * std::atan2(2 * xy, xx - yy) * 180 / kPi;
    double offDeg = std::fmod(std::fabs(measuredDeg - expectedDeg), 180.0);
    offDeg = std::min(offDeg, 180.0 - offDeg);
    EXPECT_LT(offDeg, 5.0) << "long axis at " << measuredDeg << " degrees on the screen, expected "
                           << expectedDeg;
    const double spread = std::sqrt(((xx - yy) / 2) * ((xx - yy) / 2) + xy * xy), mean = (xx + yy) / 2;
    EXPECT_LT(std::sqrt((mean - spread) / (mean + spread)), 0.7) << "minor over major of the drawn light";
}

}  // namespace
