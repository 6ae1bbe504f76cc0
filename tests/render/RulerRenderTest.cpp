// The finder circle drawn offscreen in the running app: after the eyepiece tool is opened at its
// start values (50°, 10 mm, 700 mm: a true field of 0.714°), the red ring's diameter in pixels
// matches what the main camera's projection gives for that angle, within 1 %. The row through the
// circle's centre is measured (the pickers cover the ring's bottom).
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
#include "engine/render/CameraProjection.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kApp = fs::path(QUORVIA_BINARY_DIR) / "apps" / "quorvia" / "quorvia";

bool IsRingRed(const std::uint8_t* p) { return p[0] > 120 && p[0] > 2 * p[1] && p[0] > 2 * p[2]; }

// The centres of the first and last runs of ring pixels along row `y`.
std::optional<std::pair<float, float>> RingCrossings(const engine::ImageData& img, int y) {
    std::vector<std::pair<int, int>> runs;
    for (int x = 0; x < img.width; ++x) {
        if (!IsRingRed(img.PixelAt(x, y))) continue;
        if (!runs.empty() && runs.back().second == x - 1) {
            runs.back().second = x;
        } else {
            runs.push_back({x, x});
        }
    }
    if (runs.size() < 2) return std::nullopt;
    return std::pair{(runs.front().first + runs.front().second) / 2.0f, (runs.back().first + runs.back().second) / 2.0f};
}

TEST(RulerRender, TheFinderCircleSpansTheEyepiecesTrueField) {
    ASSERT_TRUE(fs::exists(kApp)) << kApp << " is not built";
    const fs::path dir = fs::temp_directory_path() / ("quorvia-ruler-render-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string script;
    auto cmd = [&](const json& j) { script += j.dump() + "\n"; };
    cmd({{"cmd", "platform"}, {"name", "Android"}});
    cmd({{"cmd", "frames"}, {"n", 150}});
    cmd({{"cmd", "tap"}, {"path", "UIRoot/DlgRuler2/Button"}});
    // The camera approaches the eyepiece view with a smoothing of 10 / s: settled after 2 s.
    cmd({{"cmd", "frames"}, {"n", 120}});
    cmd({{"cmd", "screenshot"}, {"path", (dir / "shot.png").string()}});
    cmd({{"cmd", "dump"}, {"path", (dir / "dump.json").string()}, {"nodes", "CameraRoot/Main Camera/CircleWorld"}});
    std::ofstream(dir / "script.jsonl") << script;
    const std::string command = "\"" + kApp.string() + "\" --headless --offscreen --script \"" + (dir / "script.jsonl").string() +
                                "\" > \"" + (dir / "out.txt").string() + "\" 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream out(dir / "out.txt");
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << std::string(std::istreambuf_iterator<char>(out), {});

    std::ifstream png(dir / "shot.png", std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(png), {}};
    std::optional<engine::ImageData> img = engine::ImageData::Decode(bytes);
    std::ifstream dumpFile(dir / "dump.json");
    const json dump = json::parse(dumpFile, nullptr, false);
    fs::remove_all(dir);
    ASSERT_TRUE(img.has_value());
    ASSERT_FALSE(dump.is_discarded());
    ASSERT_TRUE(dump["ruler"]["circle"].get<bool>());
    const float field = dump["ruler"]["view"].get<float>() / 5;
    EXPECT_NEAR(field, 0.7143f, 1e-3f);

    // The circle's centre on the screen, by the camera of the photographed frame.
    engine::CameraProjection camera;
    camera.fovDeg = dump["camera"]["fov"].get<float>();
    camera.nearClip = 1;
    camera.farClip = 3000;
    camera.pixelSize = {static_cast<float>(img->width), static_cast<float>(img->height)};
    const json& p = dump["camera"]["position"];
    const json& q = dump["camera"]["rotation"];
    camera.position = {p[0].get<float>(), p[1].get<float>(), p[2].get<float>()};
    camera.rotation = {q[0].get<float>(), q[1].get<float>(), q[2].get<float>(), q[3].get<float>()};
    ASSERT_EQ(dump["nodes"].size(), 1u);
    const json& c = dump["nodes"][0]["position"];
    const engine::Vec3 centre = camera.WorldToScreenPoint({c[0].get<float>(), c[1].get<float>(), c[2].get<float>()});
    ASSERT_GT(centre.z, 0.0f);
    const int row = img->height - 1 - static_cast<int>(std::lround(centre.y));

    const auto crossings = RingCrossings(*img, row);
    ASSERT_TRUE(crossings.has_value()) << "no ring on row " << row;
    const float measured = crossings->second - crossings->first;
    const float expected = static_cast<float>(img->height) * std::tan(field * 0.5f * 3.14159265f / 180) /
                           std::tan(camera.fovDeg * 0.5f * 3.14159265f / 180);
    EXPECT_NEAR(measured / expected, 1.0f, 0.01f) << measured << " px measured, " << expected << " px expected";
}

}  // namespace
