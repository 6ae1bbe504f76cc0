// A sliced image: a small picture with a border drawn over a rectangle of any size keeps its corners
// at their pixel size and stretches only its edges and middle (rounded panels are drawn this way).
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

#include "engine/assets/AssetContext.h"
#include "engine/assets/AssetStore.h"
#include "engine/render/Overlay.h"
#include "engine/render/Screenshot.h"
#include "tests/unit/engine/ui/UiTestSupport.h"

using namespace engine;
using uitest::UiFixture;

namespace {

namespace fs = std::filesystem;

class SlicedImageTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        fs::remove_all(m_root);
        fs::create_directories(m_root / "Resources");
        std::string png;
        ASSERT_TRUE(EncodePng(8, 8, std::vector<std::uint8_t>(8 * 8 * 4, 255), png));
        std::ofstream(m_root / "Resources/Panel.png", std::ios::binary) << png;
        m_store.SetRoot(m_root);
    }
    void TearDown() override { fs::remove_all(m_root); }

    // A 1000 x 600 image at the screen's centre, configured from `properties`, painted once.
    OverlayDrawList Paint(const nlohmann::json& properties) {
        Node* node = Box("Panel", canvasNode, {0, 0}, {1000, 600});
        AssetContext context(m_store, scene, *node, "Test/Panel");
        node->AddComponent<Image>()->Configure(properties, context);
        ui.UpdateCanvases();
        OverlayDrawList list;
        ui.Paint(list);
        return list;
    }
    static std::set<float> Xs(const OverlayDrawList& list) {
        std::set<float> xs;
        for (const Vertex& v : list.Vertices()) xs.insert(v.position.x);
        return xs;
    }
    static std::set<float> Us(const OverlayDrawList& list) {
        std::set<float> us;
        for (const Vertex& v : list.Vertices()) us.insert(v.uv.x);
        return us;
    }

    const fs::path m_root = fs::temp_directory_path() / ("quorvia-sliced-" + std::to_string(::getpid()));
    AssetStore m_store;
};

TEST_F(SlicedImageTest, TheBorderNamedByTheLayoutKeepsTheCornersAtTheirPixelSize) {
    const OverlayDrawList list = Paint({{"sprite", "Panel"}, {"imageType", "Sliced"}, {"spriteBorder", {3, 2, 3, 2}}});
    ASSERT_EQ(list.Vertices().size(), 9u * 4u);
    // The rectangle spans x 40 .. 1040; the corners take 3 pixels each side, the middle the rest.
    EXPECT_EQ(Xs(list), (std::set<float>{40, 43, 1037, 1040}));
    EXPECT_EQ(Us(list), (std::set<float>{0, 3 / 8.0f, 5 / 8.0f, 1}));
}

TEST_F(SlicedImageTest, WithoutAUsableBorderThePictureIsStretchedWhole) {
    const nlohmann::json cases[] = {
        {{"sprite", "Panel"}, {"imageType", "Sliced"}},
        {{"sprite", "Panel"}, {"imageType", "Sliced"}, {"spriteBorder", {3, 2, 3}}},
        {{"sprite", "Panel"}, {"spriteBorder", {3, 2, 3, 2}}},  // bordered, but drawn simple
    };
    for (const nlohmann::json& properties : cases) {
        SCOPED_TRACE(properties.dump());
        Log::ClearBuffer();
        const OverlayDrawList list = Paint(properties);
        ASSERT_EQ(list.Vertices().size(), 4u);
        EXPECT_EQ(Xs(list), (std::set<float>{40, 1040}));
        const bool malformed = properties.contains("spriteBorder") && properties["spriteBorder"].size() != 4;
        EXPECT_EQ(Log::Contains("spriteBorder"), malformed);
        scene.DestroyImmediate(scene.FindByName("Panel"));
    }
}

}  // namespace
