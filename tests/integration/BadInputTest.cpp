// Bad input at the command line and in scripts: each gets its exit code and a message that says what
// is wrong, and none of them changes the preferences file. Each row pins a fault that was found by
// feeding the programs hostile input (the row's comment says what happened before).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "AppRun.h"

namespace {

namespace fs = std::filesystem;

const std::string kPrefs = "{\n  \"latitude\": -33.87,\n  \"longitude\": 151.21\n}\n";

std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

fs::path SkyTool() {
    return fs::path(QUORVIA_APP).parent_path().parent_path() / "quorvia-sky" / "quorvia-sky";
}

struct Outcome {
    int exitCode = -1;
    std::string output;
};

// Runs `command` (already quoted) with the preferences folder under `dir`, so no run reaches the
// user's own preferences.
Outcome RunCommand(const fs::path& dir, const std::string& command) {
    Outcome o;
    o.exitCode =
        apprun::RunShell("XDG_CONFIG_HOME=\"" + dir.string() + "\" TZ=UTC " + command + " 2>&1", o.output);
    return o;
}

class BadInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("quorvia-bad-input-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "quorvia");
        prefs = dir / "quorvia" / "prefs.json";
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir, prefs;
};

TEST_F(BadInputTest, EachBadInputGetsItsExitCodeAndMessageAndTheStoredPreferencesStayAsTheyWere) {
    const std::string app = "\"" + std::string(QUORVIA_APP) + "\"";
    const std::string sky = "\"" + SkyTool().string() + "\"";
    fs::create_directory(dir / "a-folder");
    std::ofstream(dir / "real.json") << "keep";
    fs::create_symlink(dir / "real.json", dir / "link.json");
    struct Case {
        std::string what;
        std::string prefsText;  // the preferences file before the run
        std::string script;     // empty: the command has no script
        std::string args;       // after the program; "SCRIPT" stands for the script's path
        std::string program;
        int exitCode;
        std::string message;
    };
    const std::string headless = "--headless --prefs \"" + prefs.string() + "\" --script SCRIPT";
    const std::vector<Case> cases = {
        // A non-text action aborted the driver with exit 134.
        {"action not text", kPrefs, R"({"cmd":"key","key":"A","action":5})", headless, app, 2,
         "line 1: key: \"action\" must be"},
        {"mouse action not text", kPrefs,
         "{\"cmd\":\"frames\",\"n\":1}\n{\"cmd\":\"mouse\",\"x\":1,\"y\":1,\"action\":[1]}", headless, app, 2,
         "line 2: mouse: \"action\""},
        // Numbers beyond a field's range were accepted (a silent 1-frame run, undefined behaviour, memory).
        {"frames beyond int", kPrefs, R"({"cmd":"frames","n":4294967297})", headless, app, 2,
         "frames: needs \"n\", an integer in 0..10000000"},
        {"seconds 1e300", kPrefs, R"({"cmd":"seconds","s":1e300})", headless, app, 2, "seconds: needs \"s\""},
        {"dt 1e30", kPrefs, R"({"cmd":"dt","s":1e30})", headless, app, 2, "dt: needs \"s\""},
        {"drag of 2^31-1 frames", kPrefs, R"({"cmd":"drag","from":[1,1],"to":[2,2],"frames":2147483647})",
         headless, app, 2, "drag: \"frames\" must be"},
        {"prefs value beyond float", kPrefs, R"({"cmd":"prefs","set":{"latitude":1e300}})", headless, app, 2,
         "prefs: value of \"latitude\""},
        // A folder as the script ran nothing and exited 0.
        {"script is a folder", kPrefs, "",
         "--headless --prefs \"" + prefs.string() + "\" --script \"" + (dir / "a-folder").string() + "\"",
         app, 2, "is a folder"},
        // A dump replaced a link (and could replace a device) with a file.
        {"dump over a link", kPrefs, "{\"cmd\":\"dump\",\"path\":\"" + (dir / "link.json").string() + "\"}",
         headless, app, 3, "it is a symbolic link"},
        {"dump over a device", kPrefs, R"({"cmd":"dump","path":"/dev/null"})", headless, app, 3,
         "it is not a regular file"},
        // A stored place that is no place on Earth: the default place, a log line, the file as it was.
        {"latitude 1000 in the file", R"({"latitude": 1000, "longitude": 5})",
         "{\"cmd\":\"frames\",\"n\":60}\n{\"cmd\":\"dump\"}", headless, app, 0,
         "is not on Earth; using the default place"},
        {"latitude NaN-like text", R"({"latitude": "north", "longitude": 5})",
         "{\"cmd\":\"frames\",\"n\":60}", headless, app, 0, ""},
        // A number beyond a double's range made the whole file unreadable and the first save wiped it.
        {"number beyond double", R"({"latitude": -33.87, "x": 1e400})", "{\"cmd\":\"frames\",\"n\":5}",
         headless, app, 0, "is not a JSON object"},
        // The windowed app without assets showed a blank window until killed.
        {"no assets folder", kPrefs, "", "--offscreen --assets \"" + (dir / "no-assets").string() + "\"", app,
         2, "no assets folder at"},
        // quorvia-sky aborted on the calendar's last day, on a name that is not UTF-8 (with --json),
        // and took "0x10" as a latitude and a time without its zone.
        {"sky on the last day", kPrefs, "", "--lat 39.9 --lon 116.38 --utc 9999-12-31T00:00:00Z", sky, 0,
         "moon phase"},
        {"sky star name not UTF-8", kPrefs, "",
         "--lat 39.9 --lon 116.38 --utc 2025-03-01T12:00:00Z --json --star $'A\\xff':6.75:-16.7", sky, 2,
         "not valid UTF-8"},
        {"sky hex latitude", kPrefs, "", "--lat 0x10 --lon 116.38 --utc 2025-03-01T12:00:00Z", sky, 2,
         "--lat wants decimal degrees"},
        {"sky latitude inf", kPrefs, "", "--lat inf --lon 116.38 --utc 2025-03-01T12:00:00Z", sky, 2,
         "--lat wants decimal degrees"},
        {"sky time without zone", kPrefs, "", "--lat 39.9 --lon 116.38 --utc 2025-03-01T12:00:00", sky, 2,
         "--utc wants a universal time with its zone"},
        // The app's own --lat took "0x10" as 16 degrees.
        {"app hex latitude", kPrefs, "{\"cmd\":\"frames\",\"n\":1}", "--lat 0x10 --lon 116.38 " + headless, app, 2,
         "both must be numbers of degrees"},
        {"sky unknown model", kPrefs, "", "--lat 39.9 --lon 116.38 --utc 2025-03-01T12:00:00Z --model fancy", sky, 2,
         "--model wants accurate or simple, not 'fancy'"},
        // An unknown sky model in the preferences is reported, and the app runs the accurate one.
        {"unknown sky model preference", R"({"skyModel": "fancy"})", "{\"cmd\":\"frames\",\"n\":30}", headless,
         app, 0, "is not a sky model; using accurate"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(prefs, std::ios::binary | std::ios::trunc) << c.prefsText;
        std::string args = c.args;
        if (!c.script.empty()) {
            const fs::path script = dir / "script.jsonl";
            std::ofstream(script, std::ios::binary | std::ios::trunc) << c.script << "\n";
            args.replace(args.find("SCRIPT"), 6, "\"" + script.string() + "\"");
        }
        // bash for the $'...' quoting of raw bytes.
        std::string command = c.program + " " + args;
        std::string quoted;
        for (char ch : command) quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
        const Outcome o = RunCommand(dir, "bash -c '" + quoted + "'");
        EXPECT_EQ(o.exitCode, c.exitCode) << o.output.substr(0, 2000);
        EXPECT_NE(o.output.find(c.message), std::string::npos) << o.output.substr(0, 2000);
        EXPECT_EQ(Read(prefs), c.prefsText) << "the preferences file is unchanged";
    }
    EXPECT_EQ(Read(dir / "real.json"), "keep");
    EXPECT_TRUE(fs::is_symlink(dir / "link.json"));
}

// The app started with its clock on the calendar's last day stayed at start-up stage 1: every search
// that looked a day ahead threw.
TEST(LastDayTest, TheAppStartedOnTheCalendarsLastDayRuns) {
    apprun::AppRun run("last-day");
    apprun::Device(run, "9999-12-31T00:00:00Z");
    run.Frames(60).Dump();
    ASSERT_EQ(run.Run(), 0) << run.Output();
    EXPECT_EQ(run.Dumps()[0]["app"]["startup"], "running");
}

// The desktop keeps the place in its preferences file; a second start reads it back.
TEST_F(BadInputTest, ThePlaceSetInOneRunIsThePlaceOfTheNext) {
    apprun::AppRun first("prefs-first");
    apprun::Device(first);
    first.Cmd({{"cmd", "prefs"}, {"set", {{"latitude", -33.87}, {"longitude", 151.21}}}}).Frames(2);
    ASSERT_EQ(first.Run("TZ=UTC", "--prefs \"" + prefs.string() + "\""), 0) << first.Output();

    apprun::AppRun second("prefs-second");
    apprun::Device(second);
    second.Frames(60).Dump();
    ASSERT_EQ(second.Run("TZ=UTC", "--prefs \"" + prefs.string() + "\""), 0) << second.Output();
    const auto astro = second.Dumps()[0]["app"]["UtilsAstro"];
    EXPECT_NEAR(astro["latitude"].get<double>(), -33.87, 1e-4);
    EXPECT_NEAR(astro["longitude"].get<double>(), 151.21, 1e-4);
}

}  // namespace
