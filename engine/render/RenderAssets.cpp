/*
 * Turns picture files and JSON material files into shared render objects. LoadMaterial looks in
 * the store's cache, parses the text and hands it to MaterialFromJson, which loads the textures it
 * names through LoadTexture, itself a cache lookup followed by DecodeTexture. Null results are not
 * put in the cache under these keys, so a failed load is tried again at the next request. Decoded
 * pictures are dropped from the store once their texture is made, and the texture is given a way
 * to read them back from the file.
 */
#include "engine/render/RenderAssets.h"

#include <nlohmann/json.hpp>

#include <string>

#include "engine/assets/AssetStore.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine {

namespace {

// Takes a hex string or an array of three or four numbers, used as they are with no clamping: [1,
// 0.5, 0] becomes r 1, g 0.5, b 0 and alpha 1.
bool ReadColor(const nlohmann::json& v, Color& out) {
    if (v.is_string()) return Color::TryParseHex(v.get<std::string>(), out);
    if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        // Checked before any conversion, because get<float> throws on a string or null; a bad
        // array also leaves `out` untouched.
        for (const auto& c : v) {
            if (!c.is_number()) return false;
        }
        out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v.size() == 4 ? v[3].get<float>() : 1.0f};
        return true;
    }
    return false;
}

}  // namespace

std::shared_ptr<Texture> LoadTexture(AssetStore& assets, std::string_view resourcePath, TextureOptions sampling) {
    // One picture may be sampled two ways (a mipmapped material and a plain widget): each way is a
    // texture of its own, so the first loader does not decide the other's look.
    const std::string key = std::string(resourcePath) + "#filter" + std::to_string(static_cast<int>(sampling.filter)) +
                            "#wrap" + std::to_string(static_cast<int>(sampling.wrap));
    // For example "Nebula/M31" with LinearMipmap (2) and Clamp (0) is kept under
    // "Nebula/M31#filter2#wrap0", so reordering those enums changes the keys.
    if (auto cached = assets.CacheGet<Texture>(key)) return cached;
    auto tex = DecodeTexture(assets, resourcePath, sampling);
    if (tex) assets.CachePut<Texture>(key, tex);
    return tex;
}

std::shared_ptr<Texture> DecodeTexture(AssetStore& assets, std::string_view resourcePath, TextureOptions sampling) {
    // This reference keeps the picture alive past CacheForget below; its size is still read for
    // the pixel source.
    std::shared_ptr<const ImageData> image = assets.LoadImage(resourcePath);
    if (!image || image->Empty()) return nullptr;
    auto tex = Texture::FromImageRows(image->width, image->height, image->pixels, sampling);
    // The texture keeps its own copy of the pixels: the decoded picture would be a second one for
    // as long as the app runs (19 MB for the landscape alone). A second sampling decodes it again.
    assets.CacheForget<const ImageData>(resourcePath);
    // And a device that keeps the pixels itself lets the texture drop even that copy: the file
    // gives them back when they are needed again.
    if (tex) {
        // Captures only the file and the size by value, not the store or the image: holding the
        // image here would keep the very pixels in memory that this is meant to release.
        tex->SetPixelSource([file = assets.PictureFile(resourcePath), width = image->width,
                             height = image->height]() -> std::optional<std::vector<std::uint8_t>> {
            std::optional<ImageData> again = AssetStore::DecodePictureFile(file);
            // The file may have changed since the first load; rows of another size would not fit
            // the texture already made, so they are refused.
            if (!again || again->width != width || again->height != height) return std::nullopt;
            return Texture::RowsBottomFirst(width, height, again->pixels);
        });
    }
    return tex;
}

std::shared_ptr<Texture> LoadTexture(AssetStore& assets, std::string_view resourcePath) {
    return LoadTexture(assets, resourcePath, {TextureFilter::LinearMipmap, TextureWrap::Clamp});
}

std::shared_ptr<Material> MaterialFromJson(const nlohmann::json& object, AssetStore& assets, std::string_view where) {
    const std::string at(where);
    if (!object.is_object()) {
        Log::Error("render", "material " + at + " is not a JSON object");
        return nullptr;
    }
    // A missing or non-string shader falls back to Unlit/Color without a log line.
    auto mat = Material::Create(object.contains("shader") && object["shader"].is_string()
                                    ? object["shader"].get<std::string>()
                                    : std::string("Unlit/Color"));
    if (auto it = object.find("queue"); it != object.end()) {
        // 3000 passes, but 3000.0 is parsed as a floating-point number and only earns the warning.
        if (it->is_number_integer()) {
            mat->SetRenderQueue(it->get<int>());
        } else {
            Log::Warning("render", "material " + at + ": \"queue\" must be an integer");
        }
    }
    if (auto it = object.find("blend"); it != object.end()) {
        const std::string b = it->is_string() ? it->get<std::string>() : "";
        if (b == "opaque") mat->SetBlend(BlendMode::Opaque);
        else if (b == "alpha") mat->SetBlend(BlendMode::Alpha);
        else if (b == "additive") mat->SetBlend(BlendMode::Additive);
        else Log::Warning("render", "material " + at + ": \"blend\" is opaque, alpha or additive");
    }
    // When "floats", "colors" or "textures" is present but not an object, the whole section is
    // skipped silently; warnings are for single entries inside it.
    if (auto it = object.find("floats"); it != object.end() && it->is_object()) {
        for (const auto& [name, v] : it->items()) {
            if (v.is_number()) mat->SetFloat(name, v.get<float>());
            else Log::Warning("render", "material " + at + ": float " + name + " is not a number");
        }
    }
    if (auto it = object.find("colors"); it != object.end() && it->is_object()) {
        for (const auto& [name, v] : it->items()) {
            Color c;
            if (ReadColor(v, c)) mat->SetColor(name, c);
            else Log::Warning("render", "material " + at + ": colour " + name + " is not \"#rrggbb[aa]\" or [r,g,b,a]");
        }
    }
    if (auto it = object.find("textures"); it != object.end() && it->is_object()) {
        for (const auto& [name, v] : it->items()) {
            // A texture that fails leaves its property unset, yet the material is still returned
            // and LoadMaterial caches it that way, so the texture is not tried again while that
            // entry lasts.
            auto tex = v.is_string() ? LoadTexture(assets, v.get<std::string>()) : nullptr;
            if (tex) mat->SetTexture(name, tex);
            else Log::Warning("render", "material " + at + ": texture " + name + " was not loaded");
        }
    }
    return mat;
}

std::shared_ptr<Material> LoadMaterial(AssetStore& assets, std::string_view resourcePath) {
    if (auto cached = assets.CacheGet<Material>(resourcePath)) return cached;
    std::optional<std::string> text = assets.LoadTextAsset(resourcePath);
    if (!text) return nullptr;
    // The last argument turns exceptions off: malformed text gives a discarded value, which has to
    // be tested before use.
    nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
    if (j.is_discarded()) {
        Log::Error("render", "material " + std::string(resourcePath) + " is not valid JSON");
        return nullptr;
    }
    auto mat = MaterialFromJson(j, assets, resourcePath);
    if (mat) assets.CachePut<Material>(resourcePath, mat);
    return mat;
}

// Templates find components by these strings, so renaming one breaks the templates that use it.
void RegisterRenderComponents(ComponentRegistry& registry) {
    registry.Register<Camera>("Camera");
    registry.Register<MeshRenderer>("MeshRenderer");
    registry.Register<LineStrip>("LineStrip");
    registry.Register<DirectionalLight>("DirectionalLight");
}

}  // namespace engine
