// quorvia: the planetarium.
//   quorvia --headless --script FILE [--assets DIR]   run a JSON-lines automation script headless
//   quorvia [--assets DIR] [--offscreen]              the windowed app
#include <cstdlib>
#include <iostream>
#include <string>

#include "apps/quorvia/StartScene.h"
#include "engine/app/Engine.h"
#include "platform/headless/AutomationScript.h"
#include "platform/headless/HeadlessPlatform.h"

namespace {

struct Options {
    bool headless = false;
    bool offscreen = false;
    std::string script;
    std::string assets;
};

void PrintUsage(std::ostream& out) {
    out << "usage: quorvia --headless --script FILE [--assets DIR]\n"
           "       quorvia [--assets DIR] [--offscreen]\n"
           "  --headless       run without a window, driven by an automation script\n"
           "  --script FILE    the JSON-lines script to run (see docs/automation.md)\n"
           "  --assets DIR     the asset folder (holds Resources/ and StreamingAssets/)\n"
           "  --offscreen      render without showing a window (screenshots in scripts)\n";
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
        } else if (a == "--script") {
            if (!value(o.script)) return false;
        } else if (a == "--assets") {
            if (!value(o.assets)) return false;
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
    engine::EngineOptions options;
    options.assetRoot = o.assets;
    engine::Engine engine(platform, options);
    engine::AutomationScript script(engine, platform, &LoadStartScene);
    return script.RunFile(o.script);
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!ParseArgs(argc, argv, o)) {
        PrintUsage(std::cerr);
        return 2;
    }
    if (o.headless) return RunHeadless(o);
    std::cerr << "quorvia: the windowed platform is not built into this program yet; "
                 "run it with --headless --script FILE (see docs/automation.md)\n";
    return 1;
}
