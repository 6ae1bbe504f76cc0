// Pictures for widgets from the asset store: textures and sprites by resource path ("UI/icon",
// "SerchIcon/star"), cached in the store. A missing picture gives null and the store's log line.
// Widgets sample their pictures bilinearly without mipmaps (kUiSampling); a material naming the same
// picture gets a texture of its own (LoadTexture keys by path and sampling).
#pragma once

#include <memory>
#include <string_view>

#include "engine/render/RenderDevice.h"

namespace engine {

class AssetContext;
class AssetStore;
class Sprite;
class Texture;

inline constexpr TextureOptions kUiSampling{TextureFilter::Linear, TextureWrap::Clamp};

std::shared_ptr<Texture> LoadUiTexture(AssetStore& assets, std::string_view path);
// A sprite over the whole picture, pivot at its centre.
std::shared_ptr<Sprite> LoadSprite(AssetStore& assets, std::string_view path);
// The same, not kept by the store: for pictures shown a while out of a large set (a result list's
// icons), which would otherwise all stay in memory once each had been shown. The caller keeps what
// it wants to keep (RecentSprites).
std::shared_ptr<Sprite> LoadUncachedSprite(AssetStore& assets, std::string_view path);

std::shared_ptr<Texture> LoadUiTexture(AssetContext& context, std::string_view path);
std::shared_ptr<Sprite> LoadSprite(AssetContext& context, std::string_view path);

}  // namespace engine
