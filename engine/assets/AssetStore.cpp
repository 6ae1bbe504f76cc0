/*
 * Turns paths into files, files into cached templates and pictures, and templates into live nodes.
 * Loading a template or picture checks the cache, maps the path under Resources/, reads and
 * decodes, and caches successes only, so a failed load is tried and logged again on the next call.
 * Instantiation runs in two passes: Build creates the nodes and collects their components in a
 * BuildState, then InstantiateAt configures those components, once the nodes their properties may
 * name by path exist.
 */
#include "engine/assets/AssetStore.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/assets/AssetContext.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Templates nest other templates; deeper than this is taken for a template that contains itself.
constexpr int kMaxTemplateDepth = 32;

bool EndsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// The file's contents, or nullopt without a log line (callers log with their own context).
template <typename Container>
std::optional<Container> ReadWhole(const fs::path& file) {
    std::error_code ec;
    // The error_code overload reports failure as false instead of throwing, and folders are turned
    // away here too. An empty file still gives an empty container, not nullopt.
    if (!fs::is_regular_file(file, ec)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    Container data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return data;
}

// A path as a log line can show it: a NUL as "\0".
std::string SafeForLog(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\0') {
            out += "\\0";
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

// Work list passed from Build to InstantiateAt. It holds plain pointers into the templates'
// component lists, so a template must outlive the configure loop: keepAlive holds the nested ones,
// the caller holds the top one.
struct AssetStore::BuildState {
    std::vector<std::pair<Component*, const ComponentTemplate*>> toConfigure;
    // Nested templates stay alive while their component templates are configured.
    std::vector<std::shared_ptr<const NodeTemplate>> keepAlive;
};

// Both parts of the key count, so assets of two types cached under one path are separate entries.
// Must stay in step with Key's operator==: equal keys need equal hashes.
std::size_t AssetStore::KeyHash::operator()(const Key& k) const noexcept {
    return std::hash<std::type_index>{}(k.type) ^ (std::hash<std::string>{}(k.path) * 31u);
}

AssetStore::AssetStore() : AssetStore(DefaultRoot()) {}

AssetStore::AssetStore(fs::path root) : m_root(std::move(root)) {}

fs::path AssetStore::DefaultRoot() {
#ifdef QUORVIA_DEFAULT_ASSETS
    std::error_code ec;
    fs::path built(QUORVIA_DEFAULT_ASSETS);
    if (fs::is_directory(built, ec)) return built;
#endif
    return fs::path("assets");
}

void AssetStore::SetRoot(fs::path root) {
    std::error_code ec;
    if (!fs::is_directory(root, ec)) {
        Log::Warning("assets", "asset root \"" + root.string() + "\" is not a folder; every asset will be missing");
    }
    m_root = std::move(root);
    // Cache keys hold the path but not the root, so old entries would otherwise answer for files
    // under the new root.
    ClearCache();
}

bool AssetStore::IsConfinedPath(std::string_view path) {
    if (path.find('\0') != std::string_view::npos) return false;
    if (!path.empty() && (path.front() == '/' || path.front() == '\\')) return false;
    if (path.size() >= 2 && path[1] == ':') return false;  // a drive letter
    std::size_t start = 0;
    // Compares whole pieces: "UI/../x" is refused at its second piece, while "a..b" passes. The <=
    // lets the piece after the last separator be checked; for "a/b" start goes 0, 2, 4 and the
    // loop ends.
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find_first_of("/\\", start), path.size());
        if (path.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

fs::path AssetStore::ResourceFile(std::string_view resourcePath, std::string_view extension) const {
    if (!IsConfinedPath(resourcePath)) {
        Log::Error("assets",
                   "the resource path \"" + SafeForLog(resourcePath) + "\" leaves Resources/; not read");
        return {};
    }
    std::string name(resourcePath);
    // Appends rather than replaces, so a dot in the name survives: "v1.2" with ".png" gives
    // "v1.2.png".
    if (!extension.empty() && !EndsWith(name, extension)) name += extension;
    return m_root / "Resources" / fs::path(name);
}

fs::path AssetStore::FilePath(std::string_view path) const {
    fs::path p{std::string(path)};
    return p.is_absolute() ? p : m_root / p;
}

std::optional<std::string> AssetStore::ReadText(std::string_view path) const {
    auto text = ReadWhole<std::string>(FilePath(path));
    if (!text) Log::Warning("assets", "cannot read \"" + FilePath(path).string() + "\" (missing or unreadable)");
    return text;
}

std::optional<std::vector<std::uint8_t>> AssetStore::ReadBytes(std::string_view path) const {
    auto bytes = ReadWhole<std::vector<std::uint8_t>>(FilePath(path));
    if (!bytes) Log::Warning("assets", "cannot read \"" + FilePath(path).string() + "\" (missing or unreadable)");
    return bytes;
}

bool AssetStore::Exists(std::string_view path) const {
    std::error_code ec;
    return fs::is_regular_file(FilePath(path), ec);
}

std::optional<std::string> AssetStore::LoadTextAsset(std::string_view resourcePath) const {
    // The order decides when several files share a name: .txt wins over .json. The empty extension
    // comes last and serves paths that are already complete.
    for (std::string_view ext : {".txt", ".json", ".bytes", ""}) {
        if (auto text = ReadWhole<std::string>(ResourceFile(resourcePath, ext))) return text;
    }
    Log::Warning("assets", "text asset \"" + std::string(resourcePath) + "\" not found under " +
                               (m_root / "Resources").string());
    return std::nullopt;
}

std::shared_ptr<const NodeTemplate> AssetStore::LoadTemplate(std::string_view templatePath) {
    // The key is the path as given, so "A" and "A.json" are cached apart even though both read the
    // same file.
    if (auto cached = CacheGet<const NodeTemplate>(templatePath)) return cached;
    const fs::path file = ResourceFile(templatePath, ".json");
    auto text = ReadWhole<std::string>(file);
    if (!text) {
        Log::Warning("assets", "template \"" + std::string(templatePath) + "\" not found (" + file.string() + ")");
        return nullptr;
    }
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(*text);
    } catch (const nlohmann::json::parse_error& e) {
        Log::Error("assets", "template \"" + std::string(templatePath) + "\": not valid JSON: " + e.what());
        return nullptr;
    }
    std::string error;
    auto parsed = NodeTemplate::FromJson(json, &error);
    if (!parsed) {
        Log::Error("assets", "template \"" + std::string(templatePath) + "\": " + error);
        return nullptr;
    }
    auto tmpl = std::make_shared<const NodeTemplate>(std::move(*parsed));
    CachePut<const NodeTemplate>(templatePath, tmpl);
    return tmpl;
}

fs::path AssetStore::PictureFile(std::string_view resourcePath) const {
    const bool named = EndsWith(resourcePath, ".png") || EndsWith(resourcePath, ".jpg");
    for (std::string_view ext : {".png", ".jpg"}) {
        const fs::path file = ResourceFile(resourcePath, named ? "" : ext);
        std::error_code error;
        if (!file.empty() && fs::is_regular_file(file, error)) return file;
    }
    return {};
}

std::optional<ImageData> AssetStore::DecodePictureFile(const fs::path& file) {
    std::optional<std::vector<std::uint8_t>> bytes = ReadWhole<std::vector<std::uint8_t>>(file);
    if (!bytes) {
        Log::Error("assets", "picture \"" + file.string() + "\" cannot be read");
        return std::nullopt;
    }
    std::string error;
    auto image = ImageData::Decode(*bytes, &error);
    if (!image) Log::Error("assets", "picture \"" + file.string() + "\" cannot be decoded: " + error);
    return image;
}

std::shared_ptr<const ImageData> AssetStore::LoadImage(std::string_view resourcePath) {
    if (auto cached = CacheGet<const ImageData>(resourcePath)) return cached;
    const fs::path file = PictureFile(resourcePath);
    if (file.empty()) {
        Log::Warning("assets", "picture \"" + std::string(resourcePath) + "\" not found (" +
                                   ResourceFile(resourcePath, ".png").string() + ")");
        return nullptr;
    }
    auto image = DecodePictureFile(file);
    if (!image) return nullptr;
    auto shared = std::make_shared<const ImageData>(std::move(*image));
    CachePut<const ImageData>(resourcePath, shared);
    return shared;
}

// ---- instantiation ----

Node* AssetStore::Instantiate(Scene& scene, std::string_view templatePath, const Vec3& position,
                              const Quat& rotation, Node* parent) {
    // This local pointer holds the template until the build ends, so it stays valid even if a
    // Configure clears the cache.
    auto tmpl = LoadTemplate(templatePath);
    if (!tmpl) return nullptr;
    return InstantiateAt(scene, *tmpl, templatePath, parent, &position, &rotation);
}

Node* AssetStore::Instantiate(Scene& scene, std::string_view templatePath, Node* parent) {
    auto tmpl = LoadTemplate(templatePath);
    if (!tmpl) return nullptr;
    return InstantiateAt(scene, *tmpl, templatePath, parent, nullptr, nullptr);
}

Node* AssetStore::Instantiate(Scene& scene, const NodeTemplate& tmpl, std::string_view templatePath, Node* parent) {
    return InstantiateAt(scene, tmpl, templatePath, parent, nullptr, nullptr);
}

Node* AssetStore::InstantiateAt(Scene& scene, const NodeTemplate& tmpl, std::string_view templatePath, Node* parent,
                                const Vec3* position, const Quat* rotation) {
    // Awake and OnEnable wait until the whole instance is built, placed and configured.
    Scene::AwakeBatch batch(scene);
    BuildState state;
    Node* root = Build(scene, tmpl, parent, 0, templatePath, state);
    if (!root) return nullptr;
    // Placed before the configure loop, so components see the requested transform. Null pointers
    // leave the template's own values.
    if (position) root->SetPosition(*position);
    if (rotation) root->SetRotation(*rotation);

    AssetContext context(*this, scene, *root, std::string(templatePath));
    for (auto& [component, source] : state.toConfigure) {
        // An earlier Configure in this loop may have destroyed this component.
        if (component->IsDestroyed()) continue;
        const nlohmann::json& props = source->properties;
        // The try sits inside the loop: a component whose Configure throws is logged and the rest
        // are still configured. The enabled flag is applied first, so it is set even when
        // Configure then throws.
        try {
            if (auto it = props.find("enabled"); it != props.end() && it->is_boolean()) {
                component->SetEnabled(it->get<bool>());
            }
            component->Configure(props, context);
        } catch (const std::exception& e) {
            Log::Error("assets", "template \"" + std::string(templatePath) + "\": component \"" + source->type +
                                     "\" on \"" + component->GetNode()->Path() + "\": " + e.what());
        }
    }
    return root;
}

// Writes only the fields the template sets. For a nested template this runs twice on the same
// node, first with the nested file's root and then with the outer entry, so outer values win,
// while a nested scale survives an outer entry that sets just a position. Components add up
// instead, nested ones first.
void AssetStore::ApplyNodeFields(Node& node, const NodeTemplate& tmpl, std::string_view templatePath,
                                 BuildState& state) {
    if (tmpl.active && !*tmpl.active) node.SetActive(false);
    if (tmpl.active && *tmpl.active) node.SetActive(true);
    if (tmpl.position) node.SetLocalPosition(*tmpl.position);
    if (tmpl.rotationEulerDeg) node.SetLocalRotation(Quat::Euler(*tmpl.rotationEulerDeg));
    if (tmpl.scale) node.SetLocalScale(*tmpl.scale);
    for (const ComponentTemplate& ct : tmpl.components) {
        const ComponentRegistry::Entry* entry = m_registry.Find(ct.type);
        if (!entry) {
            Log::Warning("assets", "template \"" + std::string(templatePath) + "\": unknown component type \"" +
                                       ct.type + "\" on node \"" + node.Name() + "\"; the node is created without it");
            continue;
        }
        // The address of ct is kept and read after the whole tree is built, so tmpl must stay in
        // place until then. When AttachComponent returns null there is nothing to configure.
        if (Component* c = node.AttachComponent(entry->create(), *entry->info)) state.toConfigure.emplace_back(c, &ct);
    }
}

// Creates the node, then applies its fields and components, then builds its children in file
// order. A template reference recurses into the loaded file and takes the resulting root as this
// node, so no wrapper node appears. The outer entry's components and children therefore come after
// everything the nested file added.
Node* AssetStore::Build(Scene& scene, const NodeTemplate& tmpl, Node* parent, int depth, std::string_view templatePath,
                        BuildState& state) {
    // Child levels count as well as nested templates. The root is depth 0, so depth 32 is still
    // built and 33 is refused. This limit is what ends the recursion when a template contains
    // itself.
    if (depth > kMaxTemplateDepth) {
        Log::Error("assets", "template \"" + std::string(templatePath) + "\": templates nested more than " +
                                 std::to_string(kMaxTemplateDepth) + " deep (does a template contain itself?)");
        return nullptr;
    }
    Node* node = nullptr;
    if (!tmpl.templatePath.empty()) {
        auto nested = LoadTemplate(tmpl.templatePath);
        if (nested) {
            state.keepAlive.push_back(nested);
            node = Build(scene, *nested, parent, depth + 1, tmpl.templatePath, state);
        }
        if (!node) {
            // Keep the tree's shape: an empty node where the instance would be.
            std::string name = tmpl.name;
            // With no name given, the last path piece serves: "UI/Dlg/Title" gives "Title".
            if (name.empty()) {
                const std::size_t slash = tmpl.templatePath.rfind('/');
                name = slash == std::string::npos ? tmpl.templatePath : tmpl.templatePath.substr(slash + 1);
            }
            node = scene.CreateNode(std::move(name), parent);
        } else if (!tmpl.name.empty()) {
            node->SetName(tmpl.name);
        }
    } else {
        node = scene.CreateNode(tmpl.name, parent);
    }
    ApplyNodeFields(*node, tmpl, templatePath, state);
    for (const NodeTemplate& child : tmpl.children) {
        // The result is ignored: a child refused for its depth is left out and its siblings are
        // still built.
        Build(scene, child, node, depth + 1, templatePath, state);
    }
    return node;
}

}  // namespace engine
