// The asset store over a small asset folder written by each test: files, templates, pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "engine/assets/AssetContext.h"
#include "engine/assets/AssetStore.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Writes small files into a temporary folder and reads them back through an AssetStore as bytes,
// text, pictures and node trees built from JSON templates. A template names its components by
// registered type; the store creates the nodes, calls Configure with the JSON properties and then
// Awake. The Probe component records what it saw in those calls, and reports their order through
// this pointer to the running fixture's list. Failures are checked by their result and by counting
// log lines, so the log is cleared where earlier lines would disturb a count.
std::vector<std::string>* g_events = nullptr;

// A component with properties: a number, a colour name, a path to a node of its instance and an
// asset it loads itself.
class Probe : public Component {
public:
    std::string_view TypeName() const override { return "Probe"; }
    void Configure(const nlohmann::json& p, AssetContext& context) override {
        // A missing speed gives 0, but a value of another type makes the JSON library throw. That
        // leaves Configure before the target, the picture and the event are handled.
        speed = p.value("speed", 0.0f);
        // The path is looked up in the instance being built, not in the whole scene, so two
        // instances of one template each find their own node.
        if (auto it = p.find("target"); it != p.end()) target = context.FindInInstance(it->get<std::string>());
        if (auto it = p.find("picture"); it != p.end()) picture = context.Assets().LoadImage(it->get<std::string>());
        sawPositionAtConfigure = GetNode()->Position();
        if (g_events) g_events->push_back("Configure " + GetNode()->Name());
    }
    void Awake() override {
        awakePosition = GetNode()->Position();
        if (g_events) g_events->push_back("Awake " + GetNode()->Name());
    }

    float speed = 0;
    Node* target = nullptr;
    std::shared_ptr<const ImageData> picture;
    Vec3 sawPositionAtConfigure;
    Vec3 awakePosition;
};

class AssetStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::ClearBuffer();
        // The folder carries the name of the running test, so different tests do not touch each
        // other's files.
        root = fs::temp_directory_path() /
               ("quorvia-assets-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Removes what an earlier run left behind if it ended before TearDown.
        fs::remove_all(root);
        fs::create_directories(root / "Resources");
        fs::create_directories(root / "StreamingAssets");
        store.SetRoot(root);
        // Templates refer to the class by this string in their "type" field; without the
        // registration Probe would be an unknown type.
        store.Registry().Register<Probe>("Probe");
        g_events = &events;
    }
    void TearDown() override {
        // The list is a member of the fixture, so the global pointer must not outlive it.
        g_events = nullptr;
        fs::remove_all(root);
    }
    void Write(const std::string& relative, const std::string& text) {
        fs::create_directories((root / relative).parent_path());
        // Binary mode keeps the bytes as given, which the PNG data and the embedded zero need.
        std::ofstream(root / relative, std::ios::binary) << text;
    }
    // Counts log lines that contain the text, not occurrences within a line.
    std::size_t LogLinesWith(const std::string& text) {
        std::size_t n = 0;
        for (const LogLine& line : Log::Tail()) n += line.message.find(text) != std::string::npos ? 1 : 0;
        return n;
    }

    fs::path root;
    AssetStore store;
    Scene scene;
    std::vector<std::string> events;
};

TEST_F(AssetStoreTest, ReadsFilesAndReportsMissingOnce) {
    // The explicit length keeps the zero byte and what follows: 3 + 1 + 3 = 7. Built from the
    // literal alone, the string would end at index 3.
    Write("StreamingAssets/csv.byte", std::string("csv\0ver", 7));
    auto bytes = store.ReadBytes("StreamingAssets/csv.byte");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->size(), 7u);
    EXPECT_EQ((*bytes)[3], 0);
    EXPECT_EQ(store.StreamingAssetsPath(), root / "StreamingAssets");

    Write("Resources/Texts/hello.txt", "你好");
    // LoadTextAsset takes a path below Resources/ without its extension, while ReadText takes the
    // full path below the root.
    EXPECT_EQ(store.LoadTextAsset("Texts/hello"), "你好");
    EXPECT_EQ(store.ReadText("Resources/Texts/hello.txt"), "你好");

    EXPECT_FALSE(store.ReadText("nothing.txt"));
    EXPECT_FALSE(store.ReadBytes("StreamingAssets"));  // a folder is not a file
    EXPECT_FALSE(store.LoadTextAsset("Texts/none"));
    EXPECT_EQ(LogLinesWith("nothing.txt"), 1u);
    EXPECT_EQ(LogLinesWith("Texts/none"), 1u);
}

// Names from the catalogue (nebula pictures) become resource paths: one that leaves Resources/ is refused.
TEST_F(AssetStoreTest, AResourcePathThatLeavesResourcesIsRefused) {
    struct Case {
        std::string path;
        bool confined;
    };
    // Two dots are refused where they form a whole path segment, so "m42..png" and "..hidden"
    // pass. Backslashes count as separators too, and a leading separator, a drive prefix or an
    // embedded zero is refused.
    const std::vector<Case> cases = {
        {"Nebula/m42", true},
        {"Nebula/m42..png", true},
        {"..hidden/x", true},
        {"../StreamingAssets/csv", false},
        {"Nebula/../../../etc/passwd", false},
        {"Nebula\\..\\x", false},
        {"/etc/passwd", false},
        {"\\share\\x", false},
        {"C:/x", false},
        {std::string("m42\0.png", 8), false},
        {"..", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(AssetStore::IsConfinedPath(c.path), c.confined);
    }
    // The file does exist one level above Resources/, so the empty path below comes from the
    // refusal and not from a missing file.
    Write("secret.png", "x");
    Log::ClearBuffer();
    EXPECT_TRUE(store.ResourceFile("../secret", ".png").empty());
    EXPECT_EQ(LogLinesWith("leaves Resources/"), 1u);
    EXPECT_FALSE(store.LoadImage("../secret"));
}

TEST_F(AssetStoreTest, InstantiatesATemplateWithComponentsChildrenAndPlacement) {
    Write("Resources/Models/Planet/SUN.json", R"({
        "name": "SUN", "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
        "components": [{"type": "Probe", "speed": 2.5, "target": "Halo/Label"}],
        "children": [
            {"name": "Halo", "active": false, "position": [0, 0, 1],
             "children": [{"name": "Label", "components": [{"type": "Probe"}]}]},
            {"name": "Ring", "components": [{"type": "Probe", "enabled": false}]}
        ]})");
    Node* parent = scene.CreateNode("Planets");
    parent->SetLocalPosition({100, 0, 0});

    // The position is in world space and replaces the template's [1, 2, 3]: with the parent at x =
    // 100, a world x of 0 means a local x of -100. The scale still comes from the template.
    Node* sun = store.Instantiate(scene, "Models/Planet/SUN", Vec3{0, 10, 0}, Quat::Identity(), parent);
    ASSERT_NE(sun, nullptr);
    EXPECT_EQ(sun->Parent(), parent);
    EXPECT_EQ(sun->Name(), "SUN");
    EXPECT_NEAR(sun->Position().y, 10.0f, 1e-4f);  // world placement given to Instantiate
    EXPECT_NEAR(sun->Position().x, 0.0f, 1e-4f);
    EXPECT_NEAR(sun->LocalScale().x, 2.0f, 1e-6f);

    Node* halo = sun->Find("Halo");
    ASSERT_NE(halo, nullptr);
    EXPECT_FALSE(halo->ActiveSelf());
    EXPECT_NEAR(halo->LocalPosition().z, 1.0f, 1e-6f);
    Node* label = sun->Find("Halo/Label");
    ASSERT_NE(label, nullptr);

    auto* probe = sun->GetComponent<Probe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_FLOAT_EQ(probe->speed, 2.5f);
    // The root is configured first and yet finds a grandchild, so the nodes of the instance must
    // exist before the first Configure call.
    EXPECT_EQ(probe->target, label);
    EXPECT_FALSE(sun->Find("Ring")->GetComponent<Probe>()->Enabled());
    // Configure sees the final placement, and Awake comes after every Configure of the instance;
    // the probe under the inactive Halo does not wake.
    EXPECT_NEAR(probe->sawPositionAtConfigure.y, 10.0f, 1e-4f);
    // Configure runs from parent to child in template order, inactive and disabled parts included.
    // Awake follows the same order but skips nodes under an inactive parent; the disabled Probe on
    // Ring still wakes.
    EXPECT_EQ(events, (std::vector<std::string>{"Configure SUN", "Configure Label", "Configure Ring", "Awake SUN",
                                                "Awake Ring"}));

    // A second instance comes from the cache and is a separate tree.
    Node* again = store.Instantiate(scene, "Models/Planet/SUN", parent);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, sun);
    // Without a placement the template's position is used as a local one, so x is 1 below a parent
    // that stands at 100.
    EXPECT_NEAR(again->LocalPosition().x, 1.0f, 1e-6f);  // the template's own transform
    EXPECT_EQ(parent->ChildCount(), 2u);
}

TEST_F(AssetStoreTest, NestedTemplatesAndOverrides) {
    Write("Resources/Models/Line.json", R"({"name": "Line", "components": [{"type": "Probe", "speed": 1}]})");
    Write("Resources/Models/Grid.json", R"({"name": "Grid", "children": [
        {"template": "Models/Line", "name": "Equator", "position": [0, 5, 0]},
        {"template": "Models/Line"},
        {"template": "Models/Missing", "name": "Hole"}]})");
    Node* grid = store.Instantiate(scene, "Models/Grid");
    ASSERT_NE(grid, nullptr);
    // Fields beside "template" override those of the nested template: the first entry gets its own
    // name and position, while the second gives neither and keeps the name Line. The missing
    // template still takes up its place, so later children keep their index.
    ASSERT_EQ(grid->ChildCount(), 3u);
    EXPECT_EQ(grid->Child(0)->Name(), "Equator");
    EXPECT_NEAR(grid->Child(0)->LocalPosition().y, 5.0f, 1e-6f);
    ASSERT_NE(grid->Child(0)->GetComponent<Probe>(), nullptr);
    EXPECT_EQ(grid->Child(1)->Name(), "Line");
    EXPECT_EQ(grid->Child(2)->Name(), "Hole");  // kept as an empty node
    EXPECT_EQ(LogLinesWith("Models/Missing"), 1u);
}

TEST_F(AssetStoreTest, BadTemplatesGiveNullAndOneLogLine) {
    Write("Resources/Bad/syntax.json", R"({"name": "x", )");
    Write("Resources/Bad/position.json", R"({"name": "x", "children": [{"name": "y", "position": [1, 2]}]})");
    Write("Resources/Bad/noname.json", R"({"active": true})");
    Write("Resources/Bad/component.json", R"({"name": "x", "components": [{"speed": 1}]})");
    struct Case {
        const char* path;
        const char* logged;
    };
    // The logged text names the place of the fault inside the JSON, with indexes from 0:
    // children[0].position is the position of the first child.
    const Case cases[] = {
        {"Bad/missing", "Bad/missing"},
        {"Bad/syntax", "not valid JSON"},
        {"Bad/position", "children[0].position: expected an array of 3 numbers"},
        {"Bad/noname", "name: missing"},
        {"Bad/component", "components[0].type"},
    };
    for (const Case& c : cases) {
        // Clearing per case makes the size check below count this case's lines alone.
        Log::ClearBuffer();
        EXPECT_EQ(store.Instantiate(scene, c.path, Vec3{}, Quat::Identity()), nullptr) << c.path;
        EXPECT_EQ(Log::Tail().size(), 1u) << c.path;
        EXPECT_EQ(LogLinesWith(c.logged), 1u) << c.path;
    }
    // In the position case the fault sits in a child of a valid parent, and still no node of the
    // tree is left in the scene.
    EXPECT_EQ(scene.NodeCount(), 0u);  // nothing half-built
}

TEST_F(AssetStoreTest, UnknownComponentTypeStillCreatesTheNode) {
    Write("Resources/UI/Panel.json", R"({"name": "Panel", "components": [{"type": "Gizmo"}, {"type": "Probe"}]})");
    Node* panel = store.Instantiate(scene, "UI/Panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_NE(panel->GetComponent<Probe>(), nullptr);
    // The unknown type is skipped and the component after it is still added, so one of the two
    // listed remains.
    EXPECT_EQ(panel->ComponentCount(), 1u);
    EXPECT_EQ(LogLinesWith("unknown component type \"Gizmo\""), 1u);
}

TEST_F(AssetStoreTest, ComponentThatThrowsOnBadPropertyIsLoggedAndKept) {
    // The text "fast" makes Configure throw while it reads a number. The store catches that, logs
    // the type and the node, and leaves the component attached with its default speed.
    Write("Resources/UI/Typo.json", R"({"name": "Typo", "components": [{"type": "Probe", "speed": "fast"}]})");
    Node* n = store.Instantiate(scene, "UI/Typo");
    ASSERT_NE(n, nullptr);
    EXPECT_NE(n->GetComponent<Probe>(), nullptr);
    EXPECT_EQ(LogLinesWith("component \"Probe\" on \"Typo\""), 1u);
}

// Write callback for the PNG encoder: context is the vector passed along with it. Appending,
// rather than assigning, keeps the result right if the encoder delivers its output in several
// pieces.
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<unsigned char>*>(context);
    out->insert(out->end(), static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
}

TEST_F(AssetStoreTest, LoadsPicturesAsRgbaRowsTopFirst) {
    // 2 x 2: red, green on top; blue, half-transparent white below.
    const unsigned char rgba[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
    std::vector<unsigned char> png;
    // 4 is the number of bytes per pixel and 8 the length of a row, 2 pixels * 4 bytes.
    ASSERT_NE(stbi_write_png_to_func(AppendBytes, &png, 2, 2, 4, rgba, 8), 0);
    Write("Resources/Nebula/M31.png", std::string(png.begin(), png.end()));
    Write("Resources/Nebula/Broken.png", "not a png at all");
    Write("Resources/Probe.json", R"({"name": "p", "components": [{"type": "Probe", "picture": "Nebula/M31"}]})");

    auto image = store.LoadImage("Nebula/M31");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 2);
    EXPECT_EQ(image->height, 2);
    EXPECT_EQ(std::vector<unsigned char>(image->pixels.begin(), image->pixels.end()),
              std::vector<unsigned char>(std::begin(rgba), std::end(rgba)));
    // The pixel at (1, 1) starts at byte (1 * 2 + 1) * 4 = 12, so its alpha is byte 15, the 128 at
    // the end of the array.
    EXPECT_EQ(image->PixelAt(1, 1)[3], 128);
    EXPECT_EQ(store.LoadImage("Nebula/M31.png"), store.LoadImage("Nebula/M31.png"));  // cached

    // A component resolves the picture it names itself, through the store it is configured with.
    Node* n = store.Instantiate(scene, "Probe");
    ASSERT_NE(n, nullptr);
    // Comparing shared pointers compares addresses, so the component holds the very picture loaded
    // above and not a second decoded copy.
    EXPECT_EQ(n->GetComponent<Probe>()->picture, image);

    Log::ClearBuffer();
    EXPECT_EQ(store.LoadImage("Nebula/Broken"), nullptr);
    EXPECT_EQ(store.LoadImage("Nebula/None"), nullptr);
    // A file that exists but holds no picture gets its own message, distinct from the one for a
    // missing file, which names the path.
    EXPECT_EQ(LogLinesWith("cannot be decoded"), 1u);
    EXPECT_EQ(LogLinesWith("Nebula/None"), 1u);
}

TEST_F(AssetStoreTest, DerivedAssetCacheIsKeyedByTypeAndPath) {
    struct Texture {
        int id;
    };
    auto t = std::make_shared<Texture>(Texture{7});
    store.CachePut<Texture>("Nebula/M31", t);
    EXPECT_EQ(store.CacheGet<Texture>("Nebula/M31"), t);
    EXPECT_EQ(store.CacheGet<Texture>("Nebula/M32"), nullptr);
    // The path is in the cache, but under another type. Returning that entry here would hand out a
    // Texture as ImageData.
    EXPECT_EQ(store.CacheGet<ImageData>("Nebula/M31"), nullptr);
    // This drops the store's references; the object itself lives on through the local t.
    store.ClearCache();
    EXPECT_EQ(store.CacheGet<Texture>("Nebula/M31"), nullptr);
}

TEST(AssetStoreDefaults, DefaultRootIsTheSourceTreeAssets) {
    // equivalent compares what the two paths lead to on disk, so a different spelling of the same
    // folder still matches.
    EXPECT_TRUE(fs::equivalent(AssetStore::DefaultRoot(), fs::path(QUORVIA_SOURCE_DIR) / "assets"));
}

}  // namespace
