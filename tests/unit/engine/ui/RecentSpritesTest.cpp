// The bounded picture cache of a result list, and pictures loaded without the store keeping them:
// together they hold a list's memory to a few screens of pictures, however many have been shown.
// (The search panel once kept every icon it had ever shown, twice: in its own map and in the store.)
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/assets/AssetStore.h"
#include "engine/log/Log.h"
#include "engine/render/Screenshot.h"
#include "engine/render/Texture.h"
#include "engine/ui/RecentSprites.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiAssets.h"

namespace {

namespace fs = std::filesystem;

std::shared_ptr<engine::Sprite> OnePixelSprite() {
    return engine::Sprite::FromTexture(engine::Texture::Create(1, 1));
}

TEST(RecentSprites, KeepsTheMostRecentlyUsedUpToItsCapacity) {
    engine::RecentSprites kept(3);
    const auto a = OnePixelSprite(), b = OnePixelSprite(), c = OnePixelSprite(), d = OnePixelSprite();
    kept.Put("a", a);
    kept.Put("b", b);
    kept.Put("c", c);
    EXPECT_EQ(kept.Find("a"), a);  // a is now the most recent: b is the oldest
    kept.Put("d", d);
    EXPECT_EQ(kept.Size(), 3u);
    EXPECT_EQ(kept.Find("b"), nullptr);
    EXPECT_EQ(kept.Find("a"), a);
    EXPECT_EQ(kept.Find("c"), c);
    EXPECT_EQ(kept.Find("d"), d);
    // Putting a name again replaces its sprite without taking another place.
    const auto c2 = OnePixelSprite();
    kept.Put("c", c2);
    EXPECT_EQ(kept.Size(), 3u);
    EXPECT_EQ(kept.Find("c"), c2);
    // A thousand names later the cache still holds three; a sprite forgotten lives while used.
    std::weak_ptr<engine::Sprite> first = a;
    for (int i = 0; i < 1000; ++i) kept.Put("n" + std::to_string(i), OnePixelSprite());
    EXPECT_EQ(kept.Size(), 3u);
    EXPECT_FALSE(first.expired());  // `a` is still held here, as a widget showing it would
    EXPECT_EQ(kept.Find("a"), nullptr);
    EXPECT_EQ(engine::RecentSprites(0).Capacity(), 1u);
}

TEST(RecentSprites, AnUncachedSpriteIsNotKeptByTheStore) {
    engine::Log::SetEcho(false);
    const fs::path root = fs::temp_directory_path() / ("quorvia-recent-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "Resources");
    const std::vector<std::uint8_t> rgba(3 * 2 * 4, 120);
    std::string png;
    ASSERT_TRUE(engine::EncodePng(3, 2, rgba, png));
    std::ofstream(root / "Resources/Icon.png", std::ios::binary) << png;
    engine::AssetStore store;
    store.SetRoot(root);

    std::weak_ptr<engine::Texture> texture;
    {
        const auto sprite = engine::LoadUncachedSprite(store, "Icon");
        ASSERT_TRUE(sprite);
        EXPECT_EQ(sprite->Size(), (engine::Vec2{3, 2}));
        EXPECT_EQ(sprite->GetTexture()->Options().filter, engine::kUiSampling.filter);
        texture = sprite->GetTexture();
        EXPECT_NE(engine::LoadUncachedSprite(store, "Icon")->GetTexture(), sprite->GetTexture());
    }
    EXPECT_TRUE(texture.expired());  // nothing but its user held it: no pixels stay behind
    EXPECT_EQ(store.CacheGet<engine::Sprite>("Icon"), nullptr);
    EXPECT_EQ(store.CacheGet<const engine::ImageData>("Icon"), nullptr);
    // A missing picture is null, as for the cached loader.
    EXPECT_EQ(engine::LoadUncachedSprite(store, "Missing"), nullptr);
    fs::remove_all(root);
}

}  // namespace
