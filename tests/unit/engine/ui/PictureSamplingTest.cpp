// One picture named by a widget and by a material: each gets the sampling it asks for, whichever
// loads it first. (Both loaders once shared one cache entry per path, so the first to load a
// picture decided the other's filtering: a mipmapped widget, or a material without mipmaps.)
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/assets/AssetStore.h"
#include "engine/log/Log.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Screenshot.h"
#include "engine/render/Texture.h"
#include "engine/ui/UiAssets.h"

namespace {

namespace fs = std::filesystem;

TEST(PictureSampling, EachLoaderKeepsItsSamplingWhicheverLoadsFirstAndEachIsCached) {
    engine::Log::SetEcho(false);
    const fs::path root = fs::temp_directory_path() / ("quorvia-sampling-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "Resources");
    const std::vector<std::uint8_t> rgba(2 * 2 * 4, 200);
    std::string png;
    ASSERT_TRUE(engine::EncodePng(2, 2, rgba, png));
    std::ofstream(root / "Resources/Picture.png", std::ios::binary) << png;

    for (const bool widgetFirst : {true, false}) {
        SCOPED_TRACE(widgetFirst ? "the widget loads first" : "the material loads first");
        engine::AssetStore store;
        store.SetRoot(root);
        std::shared_ptr<engine::Texture> widget, material;
        if (widgetFirst) {
            widget = engine::LoadUiTexture(store, "Picture");
            material = engine::LoadTexture(store, "Picture");
        } else {
            material = engine::LoadTexture(store, "Picture");
            widget = engine::LoadUiTexture(store, "Picture");
        }
        ASSERT_TRUE(widget && material);
        EXPECT_NE(widget, material);
        EXPECT_EQ(widget->Options().filter, engine::TextureFilter::Linear);
        EXPECT_EQ(material->Options().filter, engine::TextureFilter::LinearMipmap);
        EXPECT_EQ(engine::LoadUiTexture(store, "Picture"), widget);
        EXPECT_EQ(engine::LoadTexture(store, "Picture"), material);
        // A third sampling of the same picture is a third texture.
        const auto tiled = engine::LoadTexture(store, "Picture", {engine::TextureFilter::Nearest, engine::TextureWrap::Repeat});
        ASSERT_TRUE(tiled);
        EXPECT_NE(tiled, widget);
        EXPECT_NE(tiled, material);
        EXPECT_EQ(tiled->Options().wrap, engine::TextureWrap::Repeat);
        // The textures hold the pixels; the decoded picture is not kept beside them as well.
        EXPECT_EQ(store.CacheGet<const engine::ImageData>("Picture"), nullptr);
        EXPECT_EQ(tiled->GetPixel(1, 1), (engine::Color{200 / 255.0f, 200 / 255.0f, 200 / 255.0f, 200 / 255.0f}));
    }
    fs::remove_all(root);
}

}  // namespace
