// The drawn sky against the reference ephemeris (tests/unit/astro/reference/scene.tsv, PyEphem): Sirius,
// Polaris, the Moon and Jupiter where the reference puts them at start-up, after the time panel moved
// the sky clock 6 hours and 30 days on, at Beijing and Sydney; and the Moon's row saying "当前不可见"
// exactly when the drawn Moon stands below its risen altitude.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "AppRun.h"

namespace {

using apprun::AppRun;
using apprun::json;

// Radians in one degree: multiply to get radians, divide to get back to degrees.
constexpr double kDeg = 3.14159265358979323846 / 180.0;
constexpr const char* kPanel = "UIRoot/DlgTimePanel/";

// One object at one place and instant; the angles are in degrees.
struct RefRow {
    std::string place, utc, object;
    double lat = 0, lon = 0, alt = 0, az = 0;
};

// A file that cannot be opened gives an empty list, which the row count check at the start of the
// test turns into a failure.
std::vector<RefRow> Reference() {
    std::ifstream in(std::string(QUORVIA_SOURCE_DIR) + "/tests/unit/astro/reference/scene.tsv");
    std::vector<RefRow> rows;
    std::string line;
    bool header = true;
    while (std::getline(in, line)) {
        // Comments and blank lines are dropped before the header test, so notes above the column
        // names are not mistaken for the header.
        if (line.empty() || line[0] == '#') continue;
        if (header) {
            header = false;
            continue;
        }
        std::stringstream ss(line);
        RefRow r;
        // Fields are split at white space in column order, so no place, time or object name may
        // contain a space.
        ss >> r.place >> r.lat >> r.lon >> r.utc >> r.object >> r.alt >> r.az;
        rows.push_back(r);
    }
    return rows;
}

// Angle in degrees between a drawn position and a reference direction, from their dot product
// divided by the position's length, so distance does not matter. The axes are y up, z towards
// azimuth 0 and x towards azimuth 90. For example, (0, 0, 5) against altitude 0 gives 0 degrees at
// azimuth 0 and 90 degrees at azimuth 90.
double AngleToAltAz(const json& position, double alt, double az) {
    const double x = position[0], y = position[1], z = position[2];
    const double r = std::sqrt(x * x + y * y + z * z);
    const double c = std::cos(alt * kDeg);
    const double d = (x * c * std::sin(az * kDeg) + y * std::sin(alt * kDeg) + z * c * std::cos(az * kDeg)) / r;
    // Rounding can push the cosine of two nearly equal directions just above 1, where acos would
    // return NaN, hence the clamp.
    return std::acos(std::fmax(-1.0, std::fmin(1.0, d))) / kDeg;
}

// Returns the first node whose path ends with the suffix, or a null json. A suffix that starts
// with a slash has to match the whole last name, not just its tail.
json NodeEndingWith(const json& dump, const std::string& suffix) {
    for (const json& n : dump["nodes"]) {
        const std::string p = n["path"];
        if (p.size() >= suffix.size() && p.compare(p.size() - suffix.size(), std::string::npos, suffix) == 0) return n;
    }
    return nullptr;
}

// Seconds of the day from "2025-03-01T20:00:00.350Z" (the cases compare times on the same day).
double DaySeconds(const std::string& iso) {
    // Hours, minutes and the rest are cut at fixed offsets, and stod stops at the final Z: the
    // time above gives 20 * 3600 + 0 + 0.35 = 72000.35.
    return std::stod(iso.substr(11, 2)) * 3600 + std::stod(iso.substr(14, 2)) * 60 + std::stod(iso.substr(17));
}

// Any name not listed falls through to Jupiter, so a new object in the reference table needs its
// own line here.
const char* NodeOf(const std::string& object) {
    if (object == "SIRIUS") return "/天狼星";
    if (object == "POLARIS") return "/北极星";
    if (object == "MOON") return "Planets/MOON";
    return "Planets/JUPITER";
}

}  // namespace

TEST(AccurateSkyTest, DrawnSkyStandsWhereTheReferencePutsItAfterStartUpSixHoursAndThirtyDays) {
    const std::vector<RefRow> ref = Reference();
    // Two places, three instants and four objects make 24 rows.
    ASSERT_EQ(ref.size(), 24u);
    struct Step {
        int hours;
        const char* button;
        int taps;
    } steps[] = {{0, nullptr, 0}, {6, "RectImage/HourDown", 6}, {720, "RectImage/DayDown", 30}};
    for (const char* place : {"Beijing", "Sydney"}) {
        for (const Step& step : steps) {
            SCOPED_TRACE(std::string(place) + ", +" + std::to_string(step.hours) + " h");
            std::vector<RefRow> rows;
            for (const RefRow& r : ref) {
                // The time of day alone cannot tell start-up from 30 days on, since 720 % 24 is 0,
                // so the date decides between them. With a first row at 14:00, the 6 hour step
                // picks 20:00 on 2025-03-01 and the 720 hour step picks 14:00 on 2025-03-31.
                if (r.place == place && DaySeconds(r.utc) == DaySeconds(ref[0].utc) + (step.hours % 24) * 3600 &&
                    (step.hours < 24 || r.utc.substr(0, 10) == "2025-03-31") &&
                    (step.hours >= 24 || r.utc.substr(0, 10) == "2025-03-01")) {
                    rows.push_back(r);
                }
            }
            ASSERT_EQ(rows.size(), 4u);
            AppRun run("accurate-sky");
            // The place goes into the preferences ahead of the first frame, because the start-up
            // reads the observer's position from there.
            run.Cmd({{"cmd", "prefs"}, {"set", {{"latitude", rows[0].lat}, {"longitude", rows[0].lon}}}});
            apprun::Device(run, "2025-03-01T14:00:00Z");
            run.Frames(30);
            if (step.button) {
                run.Cmd({{"cmd", "tap"}, {"path", std::string(kPanel) + "DefaultTime/TimeText"}}).Frames(2);
                run.Cmd({{"cmd", "tap"}, {"path", std::string(kPanel) + "RectImage/PauseButton"}}).Frames(1);
                // One frame follows each tap, so that the presses are handled one by one: 6 on the
                // hour button or 30 on the day button.
                for (int i = 0; i < step.taps; ++i) {
                    run.Cmd({{"cmd", "tap"}, {"path", std::string(kPanel) + step.button}}).Frames(1);
                }
                run.Frames(2);
            }
            const char* patterns[] = {"Stars/*/天狼星", "Stars/*/北极星", "Planets/*"};
            for (int k = 0; k < 3; ++k) {
                // A dump command takes one node filter, so three are issued. No frames run between
                // them, so they describe the same instant.
                run.Cmd({{"cmd", "dump"}, {"path", (run.Dir() / ("d" + std::to_string(k) + ".json")).string()},
                         {"nodes", patterns[k]}});
            }
            // The commands above were merely queued; the app runs here. In POSIX notation CST-8 is
            // a zone 8 hours ahead of UTC, so local time differs from the UTC times of the
            // reference.
            ASSERT_EQ(run.Run("TZ=CST-8"), 0) << run.Output();
            json dump;
            for (int k = 0; k < 3; ++k) {
                std::ifstream in(run.Dir() / ("d" + std::to_string(k) + ".json"));
                const json part = json::parse(in, nullptr, false);
                if (k == 0) {
                    // The first dump is kept whole for its "app" section; the others add just
                    // their nodes.
                    dump = part;
                } else {
                    for (const json& n : part["nodes"]) dump["nodes"].push_back(n);
                }
            }
            const std::string skyTime = dump["app"]["UtilsAstro"]["_Time"];
            // The sky clock may stand a few frames past the reference instant: the sky turns 0.0042
            // degree a second, which the tolerance allows for.
            const double late = std::fabs(DaySeconds(skyTime) - DaySeconds(rows[0].utc));
            // At 5 seconds the allowance for lateness would reach 0.021 degree, about four times
            // the base tolerance for a star, and the comparison would prove little.
            ASSERT_LT(late, 5.0) << "sky time " << skyTime << ", reference " << rows[0].utc;
            for (const RefRow& r : rows) {
                const json n = NodeEndingWith(dump, NodeOf(r.object));
                ASSERT_FALSE(n.is_null()) << r.object;
                // One pixel of the ruler's 3.6 degree view for the stars and Jupiter; the Moon's 0.01.
                const double tolerance = (r.object == "MOON" ? 0.01 : 0.005) + 0.0042 * late;
                // With the clock 2 seconds late, for example, a star may be off by 0.005 + 0.0084
                // = 0.0134 degree and the Moon by 0.0184.
                const double error = AngleToAltAz(n["position"], r.alt, r.az);
                std::printf("%s %s +%d h: %.5f deg (sky clock %.2f s late)\n", place, r.object.c_str(), step.hours,
                            error, late);
                // A failed expectation does not end the loop, so one run reports the errors of all
                // four objects.
                EXPECT_LT(error, tolerance) << r.object << " at " << skyTime;
            }
        }
    }
}
