// quorvia: the planetarium.
//   quorvia --headless --script FILE [--assets DIR]   run a JSON-lines automation script headless
//   quorvia [--assets DIR] [--offscreen]              the windowed app
//   --demo with either: the interface demo (DemoLayout) instead of the app's main scene
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "apps/quorvia/DemoLayout.h"
#include "apps/quorvia/StartScene.h"
#include "core/AppOptions.h"
#include "engine/app/Engine.h"
#include "platform/headless/AutomationScript.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/sdl/SdlGraphics.h"
#include "platform/sdl/SdlPlatform.h"

namespace {

struct Options {
    bool headless = false;
    bool offscreen = false;
    bool demo = false;
    std::string script;
    std::string assets;
};

void PrintUsage(std::ostream& out) {
    out << "usage: quorvia --headless --script FILE [--assets DIR]\n"
           "       quorvia [--assets DIR] [--offscreen]\n"
           "  --headless       run without a window, driven by an automation script\n"
           "  --script FILE    the JSON-lines script to run (see docs/automation.md)\n"
           "  --assets DIR     the asset folder (holds Resources/ and StreamingAssets/)\n"
           "  --offscreen      render without showing a window (screenshots in scripts)\n"
           "  --demo           show the interface demo instead of the planetarium\n"
           "  --update-endpoint URL  check this version service for a newer release (https, or\n"
           "                   http://127.0.0.1 for tests); the desktop checks nothing without one\n"
           "  --update-page URL      the download page the update prompt opens\n"
           "  --developer      show the test panel's developer widgets\n";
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
        } else if (a == "--update-endpoint") {
            if (!value(AppOptions::Current().updateEndpoint)) return false;
        } else if (a == "--update-page") {
            if (!value(AppOptions::Current().updatePage)) return false;
        } else if (a == "--developer") {
            AppOptions::Current().developer = true;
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
        graphics = platform::SdlGraphics::CreateOffscreen(platform.ScreenWidth(), platform.ScreenHeight());
        if (!graphics) {
            std::cerr << "quorvia: no offscreen rendering here (see the log above)\n";
            return 1;
        }
        platform.SetGraphics(&graphics->Device());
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
    return result;
}

int RunWindowed(const Options& o) {
    platform::SdlPlatformOptions p;
    p.graphics.offscreen = o.offscreen;
    if (!o.assets.empty()) p.assetRoot = o.assets;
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
