// quorvia: the planetarium.
//   quorvia --headless --script FILE [--assets DIR]   run a JSON-lines automation script headless
//   quorvia [--assets DIR] [--offscreen]              the windowed app
//   --prefs FILE with either: the preferences file (headless runs otherwise keep them in memory)
//   --demo with either: the interface demo (DemoLayout) instead of the app's main scene
//   --lat L --lon L with either: the observer's place, reported as the location service's fix
//   --fps N, --size WxH with the window: its frame rate (0: uncapped) and size
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "apps/quorvia/DemoLayout.h"
#include "apps/quorvia/StartScene.h"
#include "core/AppOptions.h"
#include "engine/app/Engine.h"
#include "engine/assets/AssetStore.h"
#include "engine/io/DecimalText.h"
#include "platform/desktop/DesktopLocationService.h"
#include "platform/desktop/JsonFilePreferences.h"
#include "platform/headless/AutomationScript.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/sdl/SdlGraphics.h"
#include "platform/sdl/SdlMessage.h"
#include "platform/sdl/SdlPlatform.h"
#include "view/AutoPositionManager.h"

namespace {

struct Options {
    bool headless = false;
    bool offscreen = false;
    bool demo = false;
    std::string script;
    std::string assets;
    std::string lat;
    std::string lon;
    std::string fps;   // --fps as given
    std::string size;  // --size as given
    int fpsValue = -1;
    int width = 0, height = 0;
    std::optional<platform::DesktopLocationService::Place> place;
    std::string prefs;
};

void PrintUsage(std::ostream& out) {
    out << "usage: quorvia --headless --script FILE [--assets DIR] [--lat L --lon L] [--prefs FILE]\n"
           "       quorvia [--assets DIR] [--offscreen] [--lat L --lon L] [--prefs FILE] [--fps N] [--size WxH]\n"
           "  --headless       run without a window, driven by an automation script\n"
           "  --script FILE    the JSON-lines script to run (see docs/automation.md)\n"
           "  --assets DIR     the asset folder (holds Resources/ and StreamingAssets/)\n"
           "  --offscreen      render without showing a window (screenshots in scripts)\n"
           "  --prefs FILE     the preferences file (windowed default: $XDG_CONFIG_HOME/quorvia/prefs.json;\n"
           "                   headless runs keep preferences in memory unless this is given)\n"
           "  --demo           show the interface demo instead of the planetarium\n"
           "  --update-endpoint URL  check this version service for a newer release (https, or\n"
           "                   http://127.0.0.1 for tests); the desktop checks nothing without one\n"
           "  --update-page URL      the download page the update prompt opens\n"
           "  --developer      show the test panel's developer widgets\n"
           "  --fps N          frames a second in the window (N >= 1), or 0 for as many as the machine\n"
           "                   can draw (for measuring); the app's own pacing without it\n"
           "  --size WxH       the window's size in screen points (default 540x960)\n"
           "  --lat L --lon L  the observer's place in degrees (latitude -90..90, north positive;\n"
           "                   longitude -180..180 or 0..360, east positive), kept for later starts\n";
}

// A decimal number of degrees that is the whole of `text` ("0x10", "inf" and " 5" are refused).
bool ParseDegrees(const std::string& text, double& out) {
    const std::optional<double> v = engine::ParseDecimal(text);
    if (v) out = *v;
    return v.has_value();
}

// --lat and --lon, both or neither, into o.place; false after a message.
bool ParsePlace(Options& o) {
    if (o.lat.empty() && o.lon.empty()) return true;
    if (o.lat.empty() || o.lon.empty()) {
        std::cerr << "quorvia: --lat and --lon go together (the place needs both)\n";
        return false;
    }
    double lat = 0, lon = 0;
    if (!ParseDegrees(o.lat, lat) || !ParseDegrees(o.lon, lon)) {
        std::cerr << "quorvia: --lat " << o.lat << " --lon " << o.lon << " is not a place: both must be numbers of degrees\n";
        return false;
    }
    std::string why;
    double folded = lon;
    if (!AutoPositionManager::ValidatePlace(lat, lon, folded, why)) {
        std::cerr << "quorvia: --lat " << o.lat << " --lon " << o.lon << " is not a place: " << why << "\n";
        return false;
    }
    o.place = platform::DesktopLocationService::Place{lat, folded};
    return true;
}

// A whole number 0..max that is the whole of `text`.
bool ParseCount(const std::string& text, int max, int& out) {
    if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    out = std::stoi(text);
    return out <= max;
}

// --fps and --size into their values; false after a message.
bool ParseWindowOptions(Options& o) {
    if (!o.fps.empty() && !ParseCount(o.fps, 1000, o.fpsValue)) {
        std::cerr << "quorvia: --fps " << o.fps << " is not a frame rate: give a whole number 0..1000 (0: uncapped)\n";
        return false;
    }
    if (!o.size.empty()) {
        const std::size_t x = o.size.find('x');
        if (x == std::string::npos || !ParseCount(o.size.substr(0, x), 16384, o.width) ||
            !ParseCount(o.size.substr(x + 1), 16384, o.height) || o.width < 1 || o.height < 1) {
            std::cerr << "quorvia: --size " << o.size << " is not a window size: give WIDTHxHEIGHT, e.g. 1080x1920\n";
            return false;
        }
    }
    if (o.headless && (!o.fps.empty() || !o.size.empty())) {
        std::cerr << "quorvia: --fps and --size are for the window; a headless run takes its frame time and "
                     "screen from the script (dt, screen)\n";
        return false;
    }
    return true;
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
        } else if (a == "--lat") {
            if (!value(o.lat)) return false;
        } else if (a == "--lon") {
            if (!value(o.lon)) return false;
        } else if (a == "--fps") {
            if (!value(o.fps)) return false;
        } else if (a == "--size") {
            if (!value(o.size)) return false;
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
    return ParsePlace(o) && ParseWindowOptions(o);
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
    // --prefs: the file store, as the desktop keeps it, instead of the run's in-memory one.
    std::unique_ptr<engine::JsonFilePreferences> prefs;
    if (!o.prefs.empty()) {
        prefs = std::make_unique<engine::JsonFilePreferences>(o.prefs);
        platform.UsePreferences(prefs.get());
    }
    if (o.place) {
        // The place given is the location service's fix, as the desktop's service reports it.
        platform.Location().SetFix(o.place->latitudeDeg, o.place->longitudeDeg);
        platform.Location().SetStatus(engine::LocationStatus::Running);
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
    platform::DesktopLocationService location(o.place);
    platform::SdlPlatformOptions p;
    p.graphics.offscreen = o.offscreen;
    if (o.width > 0) {
        p.graphics.width = o.width;
        p.graphics.height = o.height;
    }
    p.fps = o.fpsValue;
    p.location = &location;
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
