// quorvia-sky: prints, for an observer and a universal time, what the app computes: the Sun, the Moon
// and the planets with their coordinates and visibility texts, stars given on the command line with
// their horizontal coordinates and sky texts, and the Moon's phase record. Text or JSON (--json);
// the format is described in docs/astronomy.md.
//
//   quorvia-sky --lat 39.9 --lon 116.38 --utc 2025-03-01T12:00:00Z [--star Sirius:6.7525:-16.716] [--model simple]
//               [--json]
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "astro/CelestialCoordinates.h"
#include "astro/LunarEphemeris.h"
#include "astro/SkyModel.h"
#include "astro/UtilsAstro.h"
#include "core/Global.h"
#include "engine/io/DecimalText.h"
#include "engine/log/Log.h"
#include "engine/time/DateTime.h"

namespace {

using nlohmann::ordered_json;

const char* const kUsage =
    "usage: quorvia-sky --lat DEG --lon DEG --utc YYYY-MM-DDTHH:MM:SSZ [--star NAME:RA_HOURS:DEC_DEG]... [--model accurate|simple] [--json]\n"
    "  --lat   observer's latitude in degrees, north positive (-90..90)\n"
    "  --lon   observer's longitude in degrees, east positive (-180..360)\n"
    "  --utc   the universal time of the sky\n"
    "  --star  a star to place (repeatable), e.g. Sirius:6.7525:-16.716\n"
    "  --model the sky model: accurate (the default: apparent places, risings at the standard altitudes)\n"
    "          or simple (the low-cost formulas)\n"
    "  --json  print one JSON object instead of text\n"
    "Times in the visibility texts are shown on this computer's clock (its zone, see TZ).\n";

// The names of the Moon's phase classes 0..7.
const char* const kPhaseNames[8] = {"新月", "上弦月初", "上弦月", "盈凸月初", "满月", "亏凸月初", "下弦月", "下弦月初"};

// One --star value after ParseArgs has checked it: raHours runs from 0 up to but not including 24,
// decDeg from -90 to 90, and name is non-empty UTF-8. The name may itself contain colons, because
// the value is split from its right end.
struct StarArg {
    std::string name;
    double raHours = 0;
    double decDeg = 0;
};

// What the command line asks for. The zeros for lat and lon and the default utc never reach main,
// since ParseArgs refuses a line that lacks one of the three; json and model keep their defaults
// when not given.
struct Options {
    double lat = 0;
    double lon = 0;
    engine::DateTime utc;
    std::vector<StarArg> stars;
    bool json = false;
    SkyModelKind model = SkyModelKind::Accurate;
};

// Whether `text` is well-formed UTF-8 (shortest forms, no surrogates, at most U+10FFFF).
bool IsUtf8(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t n = 0;
        std::uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        }
        // The lead byte fixes how many continuation bytes follow and which of its own bits count.
        // C0 and C1 could only begin overlong forms, F5 and above would pass U+10FFFF, and 80..BF
        // cannot lead, so these fall through to false.
        if (c >= 0xC2 && c <= 0xDF) {
            n = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            n = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            n = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        for (std::size_t k = 1; k <= n; ++k) {
            // A sequence cut off by the end of the text is malformed; the test also keeps the read
            // below inside the string.
            if (i + k >= text.size()) return false;
            const auto b = static_cast<unsigned char>(text[i + k]);
            if ((b & 0xC0) != 0x80) return false;
            // Six payload bits are appended per byte. For E5 A4 A9 (天) cp goes 0x5, then 0x164,
            // then 0x5929.
            cp = (cp << 6) | (b & 0x3F);
        }
        // The smallest code point that needs this many bytes; a lower result is an overlong form.
        // E0 80 80 decodes to 0, under 0x800, and is refused. Two-byte forms already meet their
        // minimum because their leads start at C2.
        const std::uint32_t minimum = n == 1 ? 0x80 : n == 2 ? 0x800 : 0x10000;
        if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += n + 1;
    }
    return true;
}

// Whether a time says it is universal time: the "Z" at its end.
bool IsUniversal(const std::string& text) {
    // Looks at the last character alone, and a lower-case z does not pass; the rest of the time is
    // left to ParseIso8601. The empty test has to come first because back() on an empty string is
    // undefined.
    return !text.empty() && text.back() == 'Z';
}

// Parses the command line; on a mistake writes what is wrong and returns nothing.
std::optional<Options> ParseArgs(int argc, char** argv, std::string& error) {
    Options o;
    // Separate flags are needed because 0 is a valid latitude and longitude, so the stored value
    // cannot show whether the option was given.
    bool haveLat = false, haveLon = false, haveUtc = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument as the option's value and moves the loop's i past it, so that
        // the loop does not read it as an option. It is taken whatever it looks like: that lets
        // -33.9 through as a number, and makes "--lat --json" fail in ParseDecimal rather than
        // switch on JSON.
        auto value = [&](const char* what) -> std::optional<std::string> {
            if (i + 1 >= argc) {
                error = std::string(what) + " needs a value";
                return std::nullopt;
            }
            return std::string(argv[++i]);
        };
        if (arg == "--json") {
            o.json = true;
        } else if (arg == "--lat" || arg == "--lon") {
            const auto text = value(arg.c_str());
            if (!text) return std::nullopt;
            const auto v = engine::ParseDecimal(*text);
            const bool isLat = arg == "--lat";
            // The test of v must stay first, since the range checks dereference it. Longitude is
            // accepted in either convention and passed on unfolded: 243.6 and -116.4 both go
            // through as typed.
            if (!v || (isLat && (*v < -90 || *v > 90)) || (!isLat && (*v < -180 || *v > 360))) {
                error = arg + " wants decimal degrees in " + (isLat ? "-90..90" : "-180..360") + ", not '" + *text + "'";
                return std::nullopt;
            }
            (isLat ? o.lat : o.lon) = *v;
            (isLat ? haveLat : haveLon) = true;
        } else if (arg == "--utc") {
            const auto text = value("--utc");
            if (!text) return std::nullopt;
            // A time without its zone could be anyone's local time: the sky would be hours off.
            const auto t = IsUniversal(*text) ? engine::DateTime::ParseIso8601(*text) : std::nullopt;
            // Empty in two cases, a missing Z and a text ParseIso8601 refuses, which share one
            // message.
            if (!t) {
                error =
                    "--utc wants a universal time with its zone, YYYY-MM-DDTHH:MM:SSZ (like "
                    "2025-03-01T12:00:00Z), not '" +
                    *text + "'";
                return std::nullopt;
            }
            o.utc = *t;
            haveUtc = true;
        } else if (arg == "--model") {
            const auto text = value("--model");
            if (!text) return std::nullopt;
            const auto kind = SkyModel::Parse(*text);
            if (!kind) {
                error = "--model wants accurate or simple, not '" + *text + "'";
                return std::nullopt;
            }
            o.model = *kind;
        } else if (arg == "--star") {
            const auto text = value("--star");
            if (!text) return std::nullopt;
            // Splits from the right so that colons in the name survive. In "Sirius:6.7525:-16.716"
            // c2 is 13 and c1 is 6, which gives the six characters "6.7525" between them and
            // "-16.716" after.
            const auto c2 = text->rfind(':');
            // With c2 at 0, c2 - 1 would wrap round to npos and rfind would find the same colon
            // again, hence the separate case.
            const auto c1 = c2 == std::string::npos || c2 == 0 ? std::string::npos : text->rfind(':', c2 - 1);
            std::optional<double> ra, dec;
            // c1 > 0 demands a name. When the shape is wrong ra and dec stay empty, and the range
            // test below reports it with the same message as a bad number.
            if (c1 != std::string::npos && c1 > 0) {
                ra = engine::ParseDecimal(text->substr(c1 + 1, c2 - c1 - 1));
                dec = engine::ParseDecimal(text->substr(c2 + 1));
            }
            if (!ra || !dec || *ra < 0 || *ra >= 24 || *dec < -90 || *dec > 90) {
                error = "--star wants NAME:RA_HOURS:DEC_DEG with RA in 0..24 and Dec in -90..90, not '" + *text + "'";
                return std::nullopt;
            }
            // The name ends up in the JSON, where dump() throws on a string that is not UTF-8, so
            // it is refused here. By this point c1 is known to be a real position.
            if (!IsUtf8(text->substr(0, c1))) {
                error = "--star wants its name in UTF-8; the name given is not valid UTF-8";
                return std::nullopt;
            }
            o.stars.push_back({text->substr(0, c1), *ra, *dec});
        } else if (arg == "--help" || arg == "-h") {
            // An empty error tells main that help was asked for and nothing went wrong. Arguments
            // after --help are not looked at.
            error.clear();
            return std::nullopt;
        } else {
            error = "unknown argument '" + arg + "'";
            return std::nullopt;
        }
    }
    // Checked after the loop because the options may come in any order. A repeated option
    // overwrites its earlier value, except --star, which adds another star.
    if (!haveLat || !haveLon || !haveUtc) {
        error = "--lat, --lon and --utc are all needed";
        return std::nullopt;
    }
    return o;
}

// main's text table reads these keys back by name, so renaming one means changing it there too.
// ordered_json keeps them in the order written here.
ordered_json PosJson(const PlanetPosData& p) {
    return {{"ra", p.ra}, {"dec", p.dec}, {"distance", p.distance}, {"az", p.az}, {"alt", p.alt}, {"ha", p.ha}};
}

// JSON shows an event that does not happen as an empty string; the text output prints "none"
// instead.
std::string OptionalTime(const std::optional<engine::DateTime>& t) { return t ? t->ToIso8601() : std::string(); }

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    const std::optional<Options> parsed = ParseArgs(argc, argv, error);
    if (!parsed) {
        // Help goes to standard output with status 0. A mistake goes to standard error with status
        // 2, which leaves standard output empty for a program reading it.
        if (error.empty()) {
            std::cout << kUsage;
            return 0;
        }
        std::cerr << "quorvia-sky: " << error << "\n" << kUsage;
        return 2;
    }
    const Options& o = *parsed;

    // The app's code reads the observer, the sky time and the device clock from these.
    engine::Log::SetEcho(false);
    UtilsAstro::Radius = Global::SphereRadius;
    // The statics hold the observer as floats, within about 0.000004 degrees at longitude 116,
    // while the calls below that are handed o.lon and o.lat get the full doubles.
    UtilsAstro::m_Latitude = static_cast<float>(o.lat);
    UtilsAstro::m_Longitude = static_cast<float>(o.lon);
    UtilsAstro::_Time = o.utc;
    const engine::DateTime utc = o.utc;
    // The clock stands still at the requested instant, so the app's code sees that time as now
    // instead of the computer's. The lambda keeps its own copy of the time and refers to no local
    // variable.
    Global::SetClock([utc] { return utc; });
    SkyModel::Select(o.model);
    // The pole the sky turns about: the catalogue's (J2000) pole in the simple model, the true pole of
    // the date (altitude = latitude, due north) in the accurate one.
    const engine::Vec2 pole = o.model == SkyModelKind::Simple ? UtilsAstro::RaDec2AltAz(0, 90, engine::TimeSpan())
                                                              : engine::Vec2(static_cast<float>(o.lat), 0.0f);
    // pole.x is the altitude and pole.y the azimuth. In the accurate model latitude 39.9 gives
    // altitude 39.9 at azimuth 0; south of the equator the altitude is negative and the axis
    // points below the horizon. It is set before the visibility texts are worked out.
    UtilsAstro::EarthAxis = UtilsAstro::AltAz2Position(pole.x, pole.y).Normalized();

    ordered_json bodies = ordered_json::array();
    // Latitude comes first here, but longitude first in the CelestialCoordinates, SkyModel and
    // Global calls below; a swap would still compile. The result serves both the simple model's
    // Moon texts and the phase record.
    const LunarInfo moon = LunarEphemeris::Compute(o.lat, o.lon, o.utc);
    // Relies on 0..9 all being PlanetName values; the bodies are output in that order.
    for (int i = 0; i <= 9; ++i) {
        const auto name = static_cast<PlanetName>(i);
        PlanetPosData pos;
        std::pair<std::string, std::string> texts;
        if (name == PlanetName::MOON && o.model == SkyModelKind::Simple) {
            CelestialCoordinates::CalculateHorizontalCoordinatesMoon(o.lon, o.lat, o.utc, pos);
            // The Moon moves too fast for the hourly search: its texts come from its rise and set.
            texts.first = moon.aboveHorizon ? UtilsAstro::kTextVisible : UtilsAstro::kTextInvisible;
            std::vector<UtilsAstro::VisibleChange> events;
            if (moon.rise) events.push_back({*moon.rise, true});
            if (moon.set) events.push_back({*moon.set, false});
            // There is at most one rise and one set, so a single swap puts them in time order. A
            // Moon that sets at 03:00 and rises at 14:00 has its setting listed first.
            if (events.size() == 2 && events[1].Time < events[0].Time) std::swap(events[0], events[1]);
            // With neither a rise nor a set, the Moon's present side of the horizon holds for the
            // whole period, so the all-day text follows from it.
            if (events.empty()) {
                texts.second = moon.aboveHorizon ? UtilsAstro::kTextAllDayVisible : UtilsAstro::kTextAllDayInvisible;
            }
            for (const auto& e : events) {
                // The separator follows each event, the last one included.
                texts.second += std::string(e.IsVisible ? UtilsAstro::kTextRise : UtilsAstro::kTextSet) +
                                UtilsAstro::ToDeviceTime(e.Time).Format(UtilsAstro::kTimeFormat) + UtilsAstro::kSeparator;
            }
        } else {
            // The accurate model finds the Moon's rising and setting with the same search as the others.
            SkyModel::Body(o.lon, o.lat, name, o.utc, pos);
            // The call carries only the body's name, so the observer and the time must already be
            // in the statics set above.
            texts = UtilsAstro::GetPlantsIntersectionTime(name);
        }
        // A braced list whose elements are pairs starting with a string becomes a JSON object, so
        // this is an object with one key. update() then adds the position keys after the name.
        ordered_json b = {{"name", PlanetNameText(name)}};
        b.update(PosJson(pos));
        b["visibleText"] = texts.first;
        b["detailsText"] = texts.second;
        bodies.push_back(b);
    }

    ordered_json stars = ordered_json::array();
    for (const StarArg& s : o.stars) {
        // Each star is placed twice. The model's altAz, altitude in x and azimuth in y, gives
        // "alt", "az" and the visibility texts; GetAzAltHa gives "azimuth", "altitude",
        // "hourAngle" and the texts formatted from them. Both sets are output side by side.
        const engine::Vec2 altAz = SkyModel::Star(o.lon, o.lat, s.raHours, s.decDeg, o.utc);
        const AzAltHa aah = Global::GetAzAltHa(o.lon, o.lat, s.raHours, s.decDeg, o.utc);
        const auto texts = UtilsAstro::GetIntersectionTime(UtilsAstro::AltAz2Position(altAz.x, altAz.y));
        stars.push_back({{"name", s.name},
                         {"ra", s.raHours},
                         {"dec", s.decDeg},
                         {"alt", altAz.x},
                         {"az", altAz.y},
                         {"azimuth", aah.azimuth},
                         {"altitude", aah.altitude},
                         {"hourAngle", aah.hourAngle},
                         {"raDecText", Global::RaDecToString(static_cast<float>(s.raHours), static_cast<float>(s.decDeg))},
                         {"altText", Global::FloatToAngleString(aah.altitude, true, "00.0")},
                         {"azText", Global::FloatToAngleString(aah.azimuth, false, "00.0")},
                         {"hourAngleText", Global::getHourAngle(aah.hourAngle)},
                         {"visibleText", texts.first},
                         {"detailsText", texts.second}});
    }

    // phaseClass indexes the eight names directly and so must lie in 0..7.
    const ordered_json phase = {{"phase", moon.phase},
                                {"phaseClass", moon.phaseClass},
                                {"phaseName", kPhaseNames[moon.phaseClass]},
                                {"aboveHorizon", moon.aboveHorizon},
                                {"moonRise", OptionalTime(moon.rise)},
                                {"moonSet", OptionalTime(moon.set)},
                                {"motionText", moon.aboveHorizon ? "正在上升" : "正在下降"}};

    if (o.json) {
        const ordered_json out = {{"observer", {{"lat", o.lat}, {"lon", o.lon}, {"utc", o.utc.ToIso8601()}}},
                                  {"model", SkyModel::Name(o.model)},
                                  {"bodies", bodies},
                                  {"stars", stars},
                                  {"moonPhase", phase}};
        std::cout << out.dump(2) << "\n";
        return 0;
    }

    // The strings behind these c_str() calls are temporaries, which live until the whole printf
    // statement has finished.
    std::printf("observer lat %.4f lon %.4f at %s (device time %s), %s model\n", o.lat, o.lon, o.utc.ToIso8601().c_str(),
                UtilsAstro::ToDeviceTime(o.utc).Format("yyyy-MM-dd HH:mm:ss").c_str(), SkyModel::Name(o.model));
    // The column widths are repeated in the row format below; change the two together. The rows
    // read the JSON objects built above, so both output forms show the same values.
    std::printf("%-8s %9s %9s %11s %9s %9s %9s  %s\n", "body", "ra", "dec", "distance", "az", "alt", "ha", "visibility");
    for (const auto& b : bodies) {
        std::printf("%-8s %9.4f %9.4f %11.6f %9.4f %9.4f %9.4f  %s %s\n", b["name"].get<std::string>().c_str(),
                    b["ra"].get<double>(), b["dec"].get<double>(), b["distance"].get<double>(), b["az"].get<double>(),
                    b["alt"].get<double>(), b["ha"].get<double>(), b["visibleText"].get<std::string>().c_str(),
                    b["detailsText"].get<std::string>().c_str());
    }
    for (const auto& s : stars) {
        std::printf("star %s: alt %.4f az %.4f | azimuth %.4f altitude %.4f hour angle %.4f\n  %s | alt %s az %s | %s | %s %s\n",
                    s["name"].get<std::string>().c_str(), s["alt"].get<double>(), s["az"].get<double>(),
                    s["azimuth"].get<double>(), s["altitude"].get<double>(), s["hourAngle"].get<double>(),
                    s["raDecText"].get<std::string>().c_str(), s["altText"].get<std::string>().c_str(),
                    s["azText"].get<std::string>().c_str(), s["hourAngleText"].get<std::string>().c_str(),
                    s["visibleText"].get<std::string>().c_str(), s["detailsText"].get<std::string>().c_str());
    }
    std::printf("moon phase %.4f class %d %s, %s, rise %s set %s, %s\n", moon.phase, moon.phaseClass,
                kPhaseNames[moon.phaseClass], moon.aboveHorizon ? "above the horizon" : "below the horizon",
                moon.rise ? moon.rise->ToIso8601().c_str() : "none", moon.set ? moon.set->ToIso8601().c_str() : "none",
                phase["motionText"].get<std::string>().c_str());
    return 0;
}
