// quorvia: the planetarium.
//   quorvia --headless --script FILE [--assets DIR] [--prefs FILE]   run a JSON-lines automation script
//   headless quorvia [--assets DIR] [--offscreen] [--prefs FILE]              the windowed app
//   --demo with either: the interface demo (DemoLayout) instead of the app's main scene
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "apps/quorvia/DemoLayout.h"
#include "apps/quorvia/StartScene.h"
#include "engine/app/Engine.h"
#include "engine/assets/AssetStore.h"
#include "platform/desktop/JsonFilePreferences.h"
#include "platform/headless/AutomationScript.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/sdl/SdlGraphics.h"
#include "platform/sdl/SdlMessage.h"
#include "platform/sdl/SdlPlatform.h"

namespace {

struct Options {
    bool headless = false;
    bool offscreen = false;
    bool demo = false;
    std::string script;
    std::string assets;
    std::string prefs;
};

void PrintUsage(std::ostream& out) {
    out << "usage: quorvia --headless --script FILE [--assets DIR] [--prefs FILE]\n"
           "       quorvia [--assets DIR] [--offscreen] [--prefs FILE]\n"
           "  --headless       run without a window, driven by an automation script\n"
           "  --script FILE    the JSON-lines script to run (see docs/automation.md)\n"
           "  --assets DIR     the asset folder (holds Resources/ and StreamingAssets/)\n"
           "  --offscreen      render without showing a window (screenshots in scripts)\n"
           "  --prefs FILE     the preferences file (windowed default: $XDG_CONFIG_HOME/quorvia/prefs.json;\n"
           "                   headless runs keep preferences in memory unless this is given)\n"
           "  --demo           show the interface demo instead of the planetarium\n";
}

// False (after a message) on a bad command line.
bool ParseArgs(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) {
                std::cerr << "quorvia: " << a << " needs a value\n";
                return false;
            }
            into = argv[++i];
            return true;
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--offscreen") {
            o.offscreen = true;
        } else if (a == "--demo") {
            o.demo = true;
        } else if (a == "--script") {
            if (!value(o.script)) return false;
        } else if (a == "--assets") {
            if (!value(o.assets)) return false;
        } else if (a == "--prefs") {
            if (!value(o.prefs)) return false;
        } else if (a == "--help" || a == "-h") {
            PrintUsage(std::cout);
            std::exit(0);
        } else {
            std::cerr << "quorvia: unknown option " << a << "\n";
            return false;
        }
    }
    return true;
}

int RunHeadless(const Options& o) {
    if (o.script.empty()) {
        std::cerr << "quorvia: --headless needs --script FILE\n";
        PrintUsage(std::cerr);
        return 2;
    }
    engine::HeadlessPlatform platform;
    // --offscreen: the same frames drawn without a display, so scripts can take screenshots.
    std::unique_ptr<platform::SdlGraphics> graphics;
    if (o.offscreen) {
        platform::SdlGraphicsOptions g;
        g.width = platform.ScreenWidth();
        g.height = platform.ScreenHeight();
        g.offscreen = true;
        graphics = platform::SdlGraphics::Create(g);
        if (!graphics) {
            std::cerr << "quorvia: no offscreen rendering here (see the log above)\n";
            return 1;
        }
        platform.SetGraphics(&graphics->Device());
    }
    // --prefs: the file store, as the desktop keeps it, instead of the run's in-memory one.
    std::unique_ptr<engine::JsonFilePreferences> prefs;
    if (!o.prefs.empty()) {
        prefs = std::make_unique<engine::JsonFilePreferences>(o.prefs);
        platform.UsePreferences(prefs.get());
    }
    int result = 0;
    {
        engine::EngineOptions options;
        options.assetRoot = o.assets;
        engine::Engine engine(platform, options);
        engine::AutomationScript script(engine, platform, o.demo ? &LoadDemoScene : &LoadStartScene);
        result = script.RunFile(o.script);
    }
    platform.SetGraphics(nullptr);
    platform.UsePreferences(nullptr);
    return result;
}

// The windowed app without its assets would open a window that stays blank: say so and stop.
bool AssetsPresent(const Options& o) {
    const std::filesystem::path root =
        o.assets.empty() ? engine::AssetStore::DefaultRoot() : std::filesystem::path(o.assets);
    std::error_code ec;
    if (std::filesystem::is_directory(root / "StreamingAssets", ec) &&
        std::filesystem::is_directory(root / "Resources", ec))
        return true;
    const std::string message =
        "no assets folder at " + root.string() +
        " (it holds Resources/ and StreamingAssets/); give the folder with --assets DIR";
    std::cerr << "quorvia: " << message << "\n";
    if (!o.offscreen) platform::ShowErrorWindow("Quorvia cannot start", message);
    return false;
}

int RunWindowed(const Options& o) {
    if (!AssetsPresent(o)) return 2;
    platform::SdlPlatformOptions p;
    p.graphics.offscreen = o.offscreen;
    if (!o.assets.empty()) p.assetRoot = o.assets;
    p.prefsFile = o.prefs;
    auto desktop = platform::SdlPlatform::Create(p);
    if (!desktop) {
        std::cerr << "quorvia: cannot open a window; on a machine without a display run with --offscreen, "
                     "or --headless --offscreen --script FILE for screenshots\n";
        return 1;
    }
    engine::EngineOptions options;
    options.assetRoot = o.assets;
    engine::Engine engine(*desktop, options);
    if (o.demo) {
        LoadDemoScene(engine);
    } else {
        LoadStartScene(engine);
    }
    return engine.Run();
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!ParseArgs(argc, argv, o)) {
        PrintUsage(std::cerr);
        return 2;
    }
    if (o.headless) return RunHeadless(o);
    return RunWindowed(o);
}
