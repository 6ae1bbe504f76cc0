// Fuzz target: the automation script parser and runner. Each input is a script; it is parsed and,
// when it passes the checks, run on a fresh headless engine with a small scene (a camera under a
// root, a few nodes, a tappable target), at most kFrameLimit frames. The only outputs a script names
// (dump and screenshot paths) are redirected into one scratch folder, so no input writes elsewhere.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app/AutomationDump.h"
#include "engine/app/Engine.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "platform/headless/AutomationScript.h"
#include "platform/headless/HeadlessPlatform.h"

namespace {

constexpr std::int64_t kFrameLimit = 400;

const std::filesystem::path& Scratch() {
    static const std::filesystem::path dir = [] {
        auto d =
            std::filesystem::temp_directory_path() / ("quorvia-fuzz-script-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

void LoadScene(engine::Engine& e) {
    engine::Scene& scene = e.GetScene();
    engine::Node* root = scene.CreateNode("CameraRoot");
    engine::Node* cam = scene.CreateNode("Main Camera", root);
    cam->AddComponent<engine::Camera>();
    engine::Node* planets = scene.CreateNode("Planets");
    scene.CreateNode("Sun", planets)->SetLocalPosition({1, 2, 3});
    scene.CreateNode("Moon", planets)->SetActive(false);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetEcho(false);
    // One target a tap or a drag may name by path, as the interface's section lists its widgets.
    engine::AutomationDump::AddSection("targets", [] {
        return nlohmann::json::array({{{"path", "Canvas/OK"}, {"center", {540, 960}}, {"active", true}},
                                      {{"path", "Canvas/Off"}, {"center", {10, 10}}, {"active", false}}});
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::HeadlessPlatform platform;
    engine::Engine engine(platform);
    engine::AutomationScript script(engine, platform, &LoadScene);
    script.SetFrameLimit(kFrameLimit);
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::vector<engine::AutomationScript::Command> commands;
    if (script.Parse(in, commands)) {
        for (auto& c : commands) {
            const std::string& name = c.json["cmd"].get_ref<const std::string&>();
            if ((name == "dump" || name == "screenshot") && c.json.contains("path"))
                c.json["path"] = (Scratch() / (name + ".out")).string();
        }
        script.Execute(commands);
    }
    engine::Log::ClearBuffer();
    return 0;
}
