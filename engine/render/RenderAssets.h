// Renderer assets from the asset store: textures from pictures, materials from JSON, and the
// registration of the render components for templates.
//
// A material file is a text asset (Resources/<path>.json) such as
//   {"shader": "Sprite/Glow", "queue": 3000, "blend": "additive",
//    "floats": {"_Alpha": 1}, "colors": {"_Color": "#ffeecc"}, "textures": {"_Texture": "Nebula/M31"}}
// Both kinds are cached by path, so everyone who names the same material shares it.
#pragma once

#include <memory>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/render/RenderDevice.h"

namespace engine {

class AssetStore;
class ComponentRegistry;
class Material;
class Texture;

// The picture at `resourcePath` as a texture sampled with `sampling`; null and one log line when it
// is missing. Cached by path and sampling: the same picture sampled two ways is two textures.
std::shared_ptr<Texture> LoadTexture(AssetStore& assets, std::string_view resourcePath, TextureOptions sampling);
// The same with the materials' sampling: trilinear (mipmapped), clamped at the edges.
std::shared_ptr<Texture> LoadTexture(AssetStore& assets, std::string_view resourcePath);
// The picture as a texture of its own that the store does not keep (it goes when its last user
// lets go of it); null and one log line when it is missing.
std::shared_ptr<Texture> DecodeTexture(AssetStore& assets, std::string_view resourcePath, TextureOptions sampling);
// The material file at `resourcePath`; null and one log line when it is missing or malformed.
std::shared_ptr<Material> LoadMaterial(AssetStore& assets, std::string_view resourcePath);
// A material from a JSON object of the form above (textures loaded through `assets`). Bad fields are
// logged (with `where` in the line) and skipped.
std::shared_ptr<Material> MaterialFromJson(const nlohmann::json& object, AssetStore& assets, std::string_view where);

// Registers Camera, MeshRenderer, LineStrip and DirectionalLight by name.
void RegisterRenderComponents(ComponentRegistry& registry);

}  // namespace engine
