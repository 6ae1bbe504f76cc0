/*
 * Makes the textures and sprites that widgets show from resource paths, with a sprite cache in
 * front of one of the two ways to make a sprite.
 */
#include "engine/ui/UiAssets.h"

#include "engine/assets/AssetContext.h"
#include "engine/assets/AssetStore.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Texture.h"
#include "engine/ui/Sprite.h"

namespace engine {

std::shared_ptr<Texture> LoadUiTexture(AssetStore& assets, std::string_view path) {
    return LoadTexture(assets, path, kUiSampling);
}

std::shared_ptr<Sprite> LoadSprite(AssetStore& assets, std::string_view path) {
    if (auto cached = assets.CacheGet<Sprite>(path)) return cached;
    auto sprite = Sprite::FromTexture(LoadUiTexture(assets, path));
    // Only a finished sprite enters the cache, so after a null result the next call tries the load
    // again.
    if (sprite) {
        sprite->SetName(std::string(path));
        assets.CachePut<Sprite>(path, sprite);
    }
    return sprite;
}

std::shared_ptr<Sprite> LoadUncachedSprite(AssetStore& assets, std::string_view path) {
    // The sprite cache is neither asked nor filled here, so two calls build two sprites.
    auto sprite = Sprite::FromTexture(DecodeTexture(assets, path, kUiSampling));
    if (sprite) sprite->SetName(std::string(path));
    return sprite;
}

std::shared_ptr<Texture> LoadUiTexture(AssetContext& context, std::string_view path) {
    return LoadUiTexture(context.Assets(), path);
}

std::shared_ptr<Sprite> LoadSprite(AssetContext& context, std::string_view path) {
    return LoadSprite(context.Assets(), path);
}

}  // namespace engine
