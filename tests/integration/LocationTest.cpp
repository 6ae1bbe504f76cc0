// The observer's place through the driver: the default place without permission, a fix some
// seconds after start-up, reports that are not a place, the permission granted after the start, the
// stored place at a later start, an equatorial grid re-aligned when the place changes, and the
// desktop's --lat/--lon.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "AppRun.h"

namespace {

using apprun::AppRun;
using apprun::json;

constexpr double kPi = 3.14159265358979323846;

// Plain substring search, so a caller passes just the part of a log line it wants to pin. An empty
// log gives false.
bool LogHas(const json& dump, const std::string& text) {
    for (const json& line : dump["log"]) {
        if (line.get<std::string>().find(text) != std::string::npos) return true;
    }
    return false;
}

// The rotation angle in degrees between two quaternions of a dump ([x, y, z, w]).
double TurnDeg(const json& a, const json& b) {
    double d = 0;
    for (int i = 0; i < 4; ++i) d += a[i].get<double>() * b[i].get<double>();
    // q and -q are the same rotation, so the sign of the dot product is dropped. Rounding can push
    // it just above 1, where acos would return NaN, hence the cap. The dot product is the cosine
    // of half the turn: 0.9659 gives 15°, doubled to 30°.
    return 2 * std::acos(std::min(1.0, std::fabs(d))) * 180.0 / kPi;
}

// Returns a reference into the dump, so the dump has to outlive it; the tests keep theirs in a
// named variable.
const json& Place(const json& dump) { return dump["app"]["place"]; }

TEST(LocationTest, WithoutPermissionAndNothingStoredTheSkyIsForTheDefaultPlaceAndNothingIsWritten) {
    AppRun run("location-default");
    apprun::Device(run);
    // Refused ahead of the first frame, so the service has no chance to report a place before the
    // dump.
    run.Cmd({{"cmd", "permission"}, {"granted", false}});
    run.Frames(200).Dump();
    ASSERT_EQ(run.Run(), 0) << run.Output();
    const json d = run.Dumps()[0];
    EXPECT_NEAR(Place(d)["latitude"].get<double>(), 39.9, 1e-4);
    EXPECT_NEAR(Place(d)["longitude"].get<double>(), 116.38, 1e-4);
    EXPECT_EQ(Place(d)["source"], "default");
    EXPECT_EQ(Place(d)["service"], "failed") << "the phone's service cannot run without the permission";
    // Null tells "never written" from a stored 0, which would be a real latitude on the equator.
    EXPECT_TRUE(Place(d)["stored"]["latitude"].is_null()) << "nothing is written";
    EXPECT_FALSE(Place(d)["DataState"].get<bool>());
    EXPECT_TRUE(LogHas(d, "the sky is computed for 39.90° N, 116.38° E (the default place"));
}

TEST(LocationTest, AFixAtFrame300MovesTheObserverTurnsTheStarsAndIsStored) {
    AppRun run("location-fix");
    apprun::Device(run);
    // Stops one frame short so that the report is handled in frame 300. The dumps are then d[0] at
    // frame 299, d[1] at 300, d[2] at 301 and d[3] at 311.
    run.Frames(299).Dump("Stars");
    run.Cmd({{"cmd", "location"}, {"status", "running"}, {"lat", -33.87}, {"lon", 151.21}});
    run.Frames(1).Dump("Stars");
    run.Frames(1).Dump("Stars");
    // A second report later in the run is not applied: one place per run.
    run.Cmd({{"cmd", "location"}, {"status", "running"}, {"lat", 51.48}, {"lon", 0.0}});
    run.Frames(10).Dump();
    ASSERT_EQ(run.Run(), 0) << run.Output();
    const std::vector<json> d = run.Dumps();
    ASSERT_EQ(d[1]["frame"], 300);
    EXPECT_NEAR(Place(d[1])["latitude"].get<double>(), -33.87, 1e-4);
    EXPECT_NEAR(Place(d[1])["longitude"].get<double>(), 151.21, 1e-4);
    EXPECT_EQ(Place(d[1])["source"], "location service");
    EXPECT_TRUE(Place(d[1])["DataState"].get<bool>());
    // Read in the same frame as the fix. Together with d[3] still being at -33.87 after the second
    // report, this pins the rule of one place per run.
    EXPECT_EQ(Place(d[1])["service"], "stopped");
    EXPECT_NEAR(Place(d[1])["stored"]["latitude"].get<double>(), -33.87, 1e-4);
    EXPECT_NEAR(Place(d[1])["stored"]["longitude"].get<double>(), 151.21, 1e-4);
    // The place changes in frame 300 and the stars turn in the next frame: Beijing to Sydney by far
    // more than a frame of sidereal time.
    ASSERT_EQ(d[0]["nodes"].size(), 1u);
    // At 60 frames a second the sky turns about 0.00007° per frame, so 0.1° allows for time
    // passing but not for a change of place.
    EXPECT_LT(TurnDeg(d[0]["nodes"][0]["rotation"], d[1]["nodes"][0]["rotation"]), 0.1);
    // The latitude alone changes by 39.9 + 33.87 = 73.77°, well clear of the 30° limit.
    EXPECT_GT(TurnDeg(d[1]["nodes"][0]["rotation"], d[2]["nodes"][0]["rotation"]), 30.0);
    EXPECT_NEAR(Place(d[3])["latitude"].get<double>(), -33.87, 1e-4);
    EXPECT_TRUE(LogHas(d[3], "the sky is now computed for 33.87° S, 151.21° E"));
}

TEST(LocationTest, AReportWithoutAFixIsIgnoredUntilARealOneArrives) {
    AppRun run("location-nofix");
    apprun::Device(run);
    run.Frames(150);
    // Status without coordinates: the service runs but has nothing to tell. Taking the missing
    // values as 0, 0 would move the observer to the Gulf of Guinea.
    run.Cmd({{"cmd", "location"}, {"status", "running"}});
    run.Frames(30).Dump();
    // The longitude comes to 24.94, an ordinary value in range; no wrapping by the app is
    // exercised here.
    run.Cmd({{"cmd", "location"}, {"status", "running"}, {"lat", 60.17}, {"lon", 384.94 - 360.0}});
    run.Frames(2).Dump();
    ASSERT_EQ(run.Run(), 0) << run.Output();
    const std::vector<json> d = run.Dumps();
    EXPECT_NEAR(Place(d[0])["latitude"].get<double>(), 39.9, 1e-4);
    EXPECT_TRUE(Place(d[0])["stored"]["latitude"].is_null()) << "the stored place is not overwritten with zeros";
    EXPECT_FALSE(Place(d[0])["DataState"].get<bool>());
    EXPECT_TRUE(LogHas(d[0], "location report ignored, the place is kept: the service is running but has no fix yet"));
    EXPECT_NEAR(Place(d[1])["latitude"].get<double>(), 60.17, 1e-4);
}

TEST(LocationTest, APermissionGrantedAfterTheStartBringsThePlaceInTheSameRun) {
    AppRun run("location-late-permission");
    apprun::Device(run);
    run.Cmd({{"cmd", "permission"}, {"granted", false}});
    run.Frames(200).Dump();
    run.Cmd({{"cmd", "permission"}, {"granted", true}});
    run.Frames(2).Dump();
    run.Cmd({{"cmd", "location"}, {"status", "running"}, {"lat", -33.87}, {"lon", 151.21}});
    run.Frames(2).Dump();
    ASSERT_EQ(run.Run(), 0) << run.Output();
    const std::vector<json> d = run.Dumps();
    EXPECT_EQ(Place(d[0])["service"], "failed");
    // Dumped before any location report is sent, so the restarted service is still waiting for its
    // first fix.
    EXPECT_EQ(Place(d[1])["service"], "initializing") << "the service was started again";
    EXPECT_TRUE(LogHas(d[1], "the location permission was granted; starting the location service again"));
    EXPECT_NEAR(Place(d[2])["latitude"].get<double>(), -33.87, 1e-4);
    EXPECT_TRUE(Place(d[2])["DataState"].get<bool>());
}

TEST(LocationTest, ALaterStartBeginsAtTheStoredPlace) {
    AppRun run("location-stored");
    apprun::Device(run);
    // With the service refused, the stored preferences are the one source left that can give
    // Sydney.
    run.Cmd({{"cmd", "permission"}, {"granted", false}});
    run.Cmd({{"cmd", "prefs"}, {"set", {{"latitude", -33.87}, {"longitude", 151.21}}}});
    run.Frames(150).Dump();
    ASSERT_EQ(run.Run(), 0) << run.Output();
    const json d = run.Dumps()[0];
    EXPECT_NEAR(Place(d)["latitude"].get<double>(), -33.87, 1e-4);
    EXPECT_EQ(Place(d)["source"], "stored");
    EXPECT_TRUE(LogHas(d, "the sky is computed for 33.87° S, 151.21° E (the stored place)"));
}

TEST(LocationTest, BeijingToSydneyWithTheEquatorialGridOnPutsItsPoleOnTheCelestialPole) {
    // The grid took the pole when its mode was chosen and kept Beijing's: 73.8° off at Sydney.
    AppRun run("location-grid");
    apprun::Device(run);
    run.Frames(120);
    // The first tap opens the layer panel. The same line is then tapped twice on purpose, as each
    // tap changes the grid's mode and the second must leave it at status 0, checked below.
    for (const char* path : {"LayerButton", "Rect/Line", "Rect/Line"}) {
        run.Cmd({{"cmd", "tap"}, {"path", std::string("UIRoot/DlgLayer/") + path}}).Frames(2);
    }
    run.Dump("grid_root");
    run.Cmd({{"cmd", "location"}, {"status", "running"}, {"lat", -33.87}, {"lon", 151.21}});
    run.Frames(2).Dump("grid_root");
    ASSERT_EQ(run.Run(), 0) << run.Output();
    const std::vector<json> d = run.Dumps();
    ASSERT_EQ(d[1]["grid"]["status"], 0) << "equatorial";
    ASSERT_EQ(d[1]["nodes"].size(), 1u);
    // The grid's pole: its root's up axis, (2(xy − wz), 1 − 2(x² + z²), 2(yz + wx)) of [x, y, z, w].
    const json q = d[1]["nodes"][0]["rotation"];
    const double x = q[0], y = q[1], z = q[2], w = q[3];
    // The identity [0, 0, 0, 1] gives (0, 1, 0), the zenith. The formula needs a unit quaternion.
    const double up[3] = {2 * (x * y - w * z), 1 - 2 * (x * x + z * z), 2 * (y * z + w * x)};
    const json& axis = d[1]["app"]["UtilsAstro"]["EarthAxis"];
    double dot = 0;
    for (int i = 0; i < 3; ++i) dot += up[i] * axis[i].get<double>();
    // For unit vectors the dot product is the cosine of the angle between them, so within 0.1°
    // means above 0.9999985. A grid standing on the opposite pole would give -1 and fail too.
    EXPECT_GT(dot, std::cos(0.1 * kPi / 180.0)) << "the grid's pole is Sydney's celestial pole";
    // At Sydney the north celestial pole stands 33.87° below the horizon, the south one as far above.
    EXPECT_NEAR(std::asin(up[1]) * 180.0 / kPi, -33.87, 0.1);
    EXPECT_NE(d[0]["app"]["UtilsAstro"]["moonRise"], d[1]["app"]["UtilsAstro"]["moonRise"])
        << "the Moon's rise is computed again for the new place";
}

TEST(LocationTest, TheDesktopPlaceFromTheCommandLineIsAppliedAndStoredAndABadOneIsRefused) {
    AppRun run("location-desktop");
    // No Device() call here, unlike the cases above: this run stays on the desktop platform.
    run.Frames(150).Dump();
    ASSERT_EQ(run.Run("TZ=UTC", "--lat -33.87 --lon 151.21"), 0) << run.Output();
    const json d = run.Dumps()[0];
    EXPECT_EQ(d["platform"], "Desktop");
    EXPECT_NEAR(Place(d)["latitude"].get<double>(), -33.87, 1e-4);
    EXPECT_NEAR(Place(d)["stored"]["longitude"].get<double>(), 151.21, 1e-4);

    struct Bad {
        const char* args;
        const char* message;
    };
    // Longitude 400 is refused, not wrapped to 40, and "10x" is not read as 10. NaN compares false
    // with both range limits, so it needs the number check to be caught.
    for (const Bad& b : {Bad{"--lat 91 --lon 0", "latitude 91 is outside -90..90"},
                         Bad{"--lat 10 --lon 400", "longitude 400 is outside"},
                         Bad{"--lat nan --lon 0", "both must be numbers"},
                         Bad{"--lat 10x --lon 0", "both must be numbers"},
                         Bad{"--lat 10", "--lat and --lon go together"}}) {
        AppRun bad("location-desktop-bad");
        bad.Frames(1);
        // Exit code 2 marks refused arguments; the message check then makes sure it was refused
        // for the expected reason.
        EXPECT_EQ(bad.Run("TZ=UTC", b.args), 2) << b.args;
        EXPECT_NE(bad.Output().find(b.message), std::string::npos) << b.args << ": " << bad.Output();
    }
}

}  // namespace

namespace {

TEST(LocationTest, TheDesktopPlaceIsKeptInThePreferencesFileForTheNextStart) {
    AppRun first("location-desktop-file");
    // The file lies in the first run's directory, so `first` has to stay in scope until the second
    // run is over.
    const std::string prefs = (first.Dir() / "prefs.json").string();
    first.Frames(150).Dump();
    ASSERT_EQ(first.Run("TZ=UTC", "--prefs \"" + prefs + "\" --lat -33.87 --lon 151.21"), 0) << first.Output();
    // A place from the command line is reported under the same source name as a fix from the
    // phone.
    EXPECT_EQ(first.Dumps()[0]["app"]["place"]["source"], "location service");
    AppRun second("location-desktop-file-again");
    second.Frames(150).Dump();
    // No --lat or --lon this time, so Sydney can only come from the file the first run wrote.
    ASSERT_EQ(second.Run("TZ=UTC", "--prefs \"" + prefs + "\""), 0) << second.Output();
    const json place = second.Dumps()[0]["app"]["place"];
    EXPECT_EQ(place["source"], "stored");
    EXPECT_NEAR(place["latitude"].get<double>(), -33.87, 1e-4);
    EXPECT_NEAR(place["longitude"].get<double>(), 151.21, 1e-4);
}

}  // namespace
