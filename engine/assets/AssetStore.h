// The asset store: files under one asset root folder, read by path, cached, and turned into node
// templates, pictures and text.
//
// Layout of the root (the assets/ folder of the source tree unless set otherwise):
//   Resources/        templates (*.json), pictures (*.png), text assets, materials, by resource path
//   StreamingAssets/  files read as they are (the catalogue container csv.byte)
//
// Paths. Two kinds, never mixed:
//   * a file path, relative to the root ("StreamingAssets/csv.byte") or absolute: ReadText, ReadBytes;
//   * a resource path, relative to Resources/ and without extension ("UI/DlgTimePanel/DlgTimePanel",
//     "Nebula/M31"): LoadTemplate, Instantiate, LoadImage, LoadTextAsset. A resource path that already
//     ends with the extension is accepted too.
//
// Failures are never exceptions: a missing or damaged asset gives a null / nullopt result and one log
// line (subsystem "assets") naming the file; the caller goes on with what it has.
//
// Cache. Templates and images are cached by resource path (shared, immutable); other parts of the
// engine cache what they build on top (textures, sprites, materials) with CacheGet / CachePut, keyed
// by their own type and the path. ClearCache() (and SetRoot) forget everything.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/assets/ImageData.h"
#include "engine/assets/NodeTemplate.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine {

class Scene;
class Node;

class AssetStore {
public:
    // A store over DefaultRoot().
    AssetStore();
    explicit AssetStore(std::filesystem::path root);

    // The assets/ folder of the source tree this build comes from, or "assets" relative to the
    // working directory when that folder does not exist (an installed copy).
    static std::filesystem::path DefaultRoot();

    const std::filesystem::path& Root() const { return m_root; }
    // Changes the root (the app's --assets DIR); clears the cache. A folder that does not exist is
    // accepted with a warning (every read will then miss).
    void SetRoot(std::filesystem::path root);
    // <root>/StreamingAssets.
    std::filesystem::path StreamingAssetsPath() const { return m_root / "StreamingAssets"; }
    // <root>/Resources/<resourcePath><extension> (extension with its dot, e.g. ".png"; not added
    // twice when resourcePath already ends with it). A resource path that would leave Resources/
    // (IsConfinedPath is false) gives an empty path and one log line, so every read of it misses.
    std::filesystem::path ResourceFile(std::string_view resourcePath, std::string_view extension) const;
    // Whether a relative path stays inside the folder it is joined to: not absolute, no ".." piece
    // (between '/' or '\\'), no NUL. Names that come from data files pass through this first.
    static bool IsConfinedPath(std::string_view path);
    // A file path made absolute against the root.
    std::filesystem::path FilePath(std::string_view path) const;

    // The whole file as text or bytes; nullopt and one log line when it cannot be read. Not cached.
    std::optional<std::string> ReadText(std::string_view path) const;
    std::optional<std::vector<std::uint8_t>> ReadBytes(std::string_view path) const;
    bool Exists(std::string_view path) const;

    // A text asset: Resources/<resourcePath> with the first of .txt, .json, .bytes, "" that exists.
    std::optional<std::string> LoadTextAsset(std::string_view resourcePath) const;

    // The template Resources/<templatePath>.json, parsed and checked; null and one log line when it
    // is missing or malformed. Cached.
    std::shared_ptr<const NodeTemplate> LoadTemplate(std::string_view templatePath);

    // The picture Resources/<resourcePath>.png (or .jpg), decoded to RGBA8; null and one log line
    // when missing or undecodable. Cached.
    std::shared_ptr<const ImageData> LoadImage(std::string_view resourcePath);
    // The file LoadImage reads for resourcePath (the .png, else the .jpg); empty when neither is there.
    std::filesystem::path PictureFile(std::string_view resourcePath) const;
    // A picture file decoded to RGBA8; nothing and one log line when it cannot be read or decoded.
    static std::optional<ImageData> DecodePictureFile(const std::filesystem::path& file);

    // Builds the template's nodes in `scene`: the instance root goes under `parent` (a root when
    // null) at world `position` and `rotation`, keeping the template root's scale. Components are made
    // through Registry(): an unknown type is one log line and the node is still created. All
    // components of the instance are configured (Component::Configure) once every node exists, and
    // then wake (Awake, OnEnable) in tree order. Returns the instance root, or null (and one log
    // line) when the template cannot be loaded.
    Node* Instantiate(Scene& scene, std::string_view templatePath, const Vec3& position, const Quat& rotation,
                      Node* parent = nullptr);
    // The same keeping the template root's own transform, under `parent` (local values).
    Node* Instantiate(Scene& scene, std::string_view templatePath, Node* parent = nullptr);
    // Builds an already parsed template (tests, generated layouts); `templatePath` is for log lines.
    Node* Instantiate(Scene& scene, const NodeTemplate& tmpl, std::string_view templatePath, Node* parent);

    // The registry templates create components with; each library registers its types here.
    ComponentRegistry& Registry() { return m_registry; }
    const ComponentRegistry& Registry() const { return m_registry; }

    // Cache of derived assets, keyed by T and path: CacheGet<Texture>("Nebula/M31").
    template <typename T>
    std::shared_ptr<T> CacheGet(std::string_view path) const {
        auto it = m_cache.find(Key{typeid(T), std::string(path)});
        return it == m_cache.end() ? nullptr : std::static_pointer_cast<T>(it->second);
    }
    template <typename T>
    void CachePut(std::string_view path, std::shared_ptr<T> asset) {
        m_cache[Key{typeid(T), std::string(path)}] = std::const_pointer_cast<std::remove_const_t<T>>(std::move(asset));
    }
    template <typename T>
    void CacheForget(std::string_view path) {
        m_cache.erase(Key{typeid(T), std::string(path)});
    }
    void ClearCache() { m_cache.clear(); }

private:
    struct Key {
        std::type_index type;
        std::string path;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const noexcept;
    };

    struct BuildState;
    Node* InstantiateAt(Scene& scene, const NodeTemplate& tmpl, std::string_view templatePath, Node* parent,
                        const Vec3* position, const Quat* rotation);
    Node* Build(Scene& scene, const NodeTemplate& tmpl, Node* parent, int depth, std::string_view templatePath,
                BuildState& state);
    void ApplyNodeFields(Node& node, const NodeTemplate& tmpl, std::string_view templatePath, BuildState& state);

    std::filesystem::path m_root;
    ComponentRegistry m_registry;
    std::unordered_map<Key, std::shared_ptr<void>, KeyHash> m_cache;
};

}  // namespace engine
