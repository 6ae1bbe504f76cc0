#include "engine/ui/UiAssets.h"

#include "engine/assets/AssetContext.h"
#include "engine/assets/AssetStore.h"
#include "engine/render/Texture.h"
#include "engine/ui/Sprite.h"

namespace engine {

std::shared_ptr<Texture> LoadUiTexture(AssetStore& assets, std::string_view path) {
    if (auto cached = assets.CacheGet<Texture>(path)) return cached;
    std::shared_ptr<const ImageData> image = assets.LoadImage(path);
    if (!image || image->Empty()) return nullptr;
    auto tex = Texture::FromImageRows(image->width, image->height, image->pixels);
    if (tex) assets.CachePut<Texture>(path, tex);
    return tex;
}

std::shared_ptr<Sprite> LoadSprite(AssetStore& assets, std::string_view path) {
    if (auto cached = assets.CacheGet<Sprite>(path)) return cached;
    auto sprite = Sprite::FromTexture(LoadUiTexture(assets, path));
    if (sprite) {
        sprite->SetName(std::string(path));
        assets.CachePut<Sprite>(path, sprite);
    }
    return sprite;
}

std::shared_ptr<Texture> LoadUiTexture(AssetContext& context, std::string_view path) {
    return LoadUiTexture(context.Assets(), path);
}

std::shared_ptr<Sprite> LoadSprite(AssetContext& context, std::string_view path) {
    return LoadSprite(context.Assets(), path);
}

}  // namespace engine
