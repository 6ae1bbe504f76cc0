/*
 * Prepares a running engine for the app and fills its scene from a JSON file. LoadStartScene sets
 * the clock and component types first, then hangs the renderer and interface on a scene node, and
 * only then has BuildMainScene turn each entry of the file's roots array into nodes. A failed
 * build ends the start-up with a log line, while a single bad root is just left out.
 */
#include "apps/quorvia/StartScene.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "startup/AppState.h"
#include "core/Global.h"
#include "startup/AppEntry.h"
#include "engine/app/AutomationDump.h"
#include "engine/app/Engine.h"
#include "engine/app/Platform.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/NodeTemplate.h"
#include "engine/log/Log.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UiSystem.h"
#include "scene/Backdrop.h"

namespace {

constexpr const char* kMainScene = "Scenes/Main.json";

// Owns the engine's renderer and interface for as long as the scene lives (they go with it, the
// interface first, while the engine still runs its destructor).
class AppServices : public engine::Component {
public:
    std::unique_ptr<engine::Renderer> renderer;
    std::unique_ptr<engine::UiSystem> ui;
    void OnDestroy() override {
        ui.reset();
        renderer.reset();
    }
};

// Builds every root of the main scene, in file order. False (after a log line) when the scene file
// is missing or malformed.
bool BuildMainScene(engine::Engine& engine) {
    engine::AssetStore& assets = engine.GetAssets();
    const std::optional<std::string> text = assets.ReadText(kMainScene);
    if (!text) return false;
    // With exceptions turned off, malformed text yields a discarded value, which the next check
    // catches.
    const nlohmann::json json = nlohmann::json::parse(*text, nullptr, false);
    // The order matters: the short-circuit keeps "roots" from being looked up in a non-object or
    // when the key is absent.
    if (json.is_discarded() || !json.is_object() || !json.contains("roots") || !json["roots"].is_array()) {
        engine::Log::Error("startup", std::string(kMainScene) + " is not a scene: expected {\"roots\": [nodes]}");
        return false;
    }
    for (std::size_t i = 0; i < json["roots"].size(); ++i) {
        std::string error;
        std::optional<engine::NodeTemplate> node = engine::NodeTemplate::FromJson(json["roots"][i], &error);
        if (!node) {
            engine::Log::Error("startup", std::string(kMainScene) + ": roots[" + std::to_string(i) + "]: " + error);
            // A bad root does not fail the scene: with three roots and a bad roots[1], roots 0 and
            // 2 are still built and the result is true. An empty array also returns true.
            continue;
        }
        assets.Instantiate(engine.GetScene(), *node, kMainScene, nullptr);
    }
    return true;
}

}  // namespace

void LoadStartScene(engine::Engine& engine) {
    engine::Platform& platform = engine.GetPlatform();
    // Both lambdas hold the platform by reference, so it must outlive every use of this clock.
    Global::SetClock([&platform] { return platform.Clock().UtcNow(); }, [&platform] { return platform.Clock().LocalNow(); });

    engine::ComponentRegistry& registry = engine.GetAssets().Registry();
    engine::RegisterRenderComponents(registry);
    RegisterStartupComponents(registry);

    engine::Scene& scene = engine.GetScene();
    // The node's component holds both objects, so they outlive this function; the local pointer
    // only fills it in.
    auto* services = scene.CreateNode("AppServices")->AddComponent<AppServices>();
    services->renderer = std::make_unique<engine::Renderer>(scene);
    services->renderer->SetScreenSize(
        engine::Vec2(static_cast<float>(platform.ScreenWidth()), static_cast<float>(platform.ScreenHeight())));
    services->renderer->Install(engine);
    services->ui = std::make_unique<engine::UiSystem>(engine);
    services->ui->AttachRenderer(*services->renderer);

    engine::AutomationDump::AddSection("app", [] { return DescribeAppState(); });

    if (!BuildMainScene(engine)) {
        engine::Log::Error("startup", "the main scene could not be built; the app does not start");
        // The services, clock and registrations made above stay in place; only the trimming below
        // is skipped.
        return;
    }
    Backdrop::TrimMilkyWay(scene);
}
