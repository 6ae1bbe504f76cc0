// Global settings every part of the app shares, the device clock access, and the small text and
// angle helpers of the sky panels.
//
// Units: angles in degrees, right ascension in hours (where a name says ra), scene distances in
// scene units. Longitude is east-positive, latitude north-positive. All members are static; the
// class is never instantiated.
//
// Texts (exact, used by the information panel and the search list):
//   FloatToAngleString(12.5, true, "00.0")  -> +12° 30' 00.0"
//   RaDecToString(5.5, 12.5)                -> 5h 30m 0s    +12° 30' 0.00"
//   getHourAngle(37.5)                      -> 2h 30m 0.0s
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/math/Quat.h"
#include "engine/scene/Handle.h"
#include "engine/math/Vec3.h"
#include "engine/time/DateTime.h"

// Azimuth, altitude and hour angle of an object, degrees (see Global::GetAzAltHa).
struct AzAltHa {
    float azimuth = 0;
    float altitude = 0;
    float hourAngle = 0;
};

namespace engine {
class Camera;
class Node;
}  // namespace engine

class Global {
public:
    Global() = delete;

    // True once the start-up has built all scene content; goes from false to true once.
    inline static bool LoadReady = false;
    // A distance in scene units (the depth at which a screen point is cast, with SphereRadius).
    inline static float CameraDistance = 700.0f;
    // Radius of the celestial sphere in scene units; grid lines lie at SphereRadius - 1. The one
    // value of it: UtilsAstro::Radius starts from it too.
    static constexpr float kSphereRadius = 777.0f;
    inline static float SphereRadius = kSphereRadius;
    // True while the information panel shows an object.
    inline static bool StarInfoMode = false;

    // ---- Clock -------------------------------------------------------------------------------
    // The device clock is reached through two hooks so that the headless platform, the tests and
    // the sky CLI can set the time. An empty hook falls back to the system clock (universal time
    // from std::chrono, local time through the C library's zone, i.e. engine::TimeZone). The
    // runtime's device clock installs itself here once it exists.
    using ClockFunction = std::function<engine::DateTime()>;
    inline static ClockFunction UtcNowSource;
    inline static ClockFunction LocalNowSource;
    // Installs both hooks; `localNow` may be empty, then local time is UTC now + the zone's offset.
    static void SetClock(ClockFunction utcNow, ClockFunction localNow = {});
    // Back to the system clock.
    static void ResetClock();

    // The current universal time.
    static engine::DateTime GetUtcNow();
    // The current local time of the device.
    static engine::DateTime GetNow();

    // ---- Camera lookups ----------------------------------------------------------------------
    // The node "CameraRoot" (the parent that carries the view's rotation) of the running engine's
    // scene, found by name on first use and cached; found again once the cached node is gone. Null
    // when there is no running engine or no such node.
    static engine::Node* GetCameraRoot();
    // The main camera: the first camera below "CameraRoot" (inactive ones included), or, without
    // one, the scene's main camera. Cached the same way.
    static engine::Camera* GetCamera();
    inline static engine::NodeHandle m_CameraRoot;
    inline static engine::ComponentHandle<engine::Camera> m_Camera;

    // ---- Helpers -----------------------------------------------------------------------------
    // (x - t1) * ((s2 - s1) / (t2 - t1)) + s1; no clamping.
    static float Remap(float x, float t1, float t2, float s1, float s2);
    // True when any character of `input` is a decimal digit 0-9.
    static bool StringContainsNumber(std::string_view input);
    // `input` with its first character upper-cased when it is an ASCII letter; otherwise unchanged
    // (also for an empty text or one that starts with a multi-byte UTF-8 character).
    static std::string UppercaseFirstLetter(std::string_view input);

    // Degrees as "{sign}{d}° {m}' {s}\"": d the whole degrees, m the whole minutes, s the seconds
    // formatted by `fmt` ("0.00", "00.0": the number of 0s before the point is the least count of
    // integer digits, after it the decimals), all without sign. The sign comes from the value: "-"
    // for a negative angle (also between -1 and 0: -0.5 is "-0° 30' 0.00\""), "+" for a positive one
    // when `hasAddSign` is true; none when the text is all zeros. Seconds that round to 60 carry
    // into the minutes (59.97" at one decimal is the next minute, never "60.0").
    static std::string FloatToAngleString(float v, bool hasAddSign = false, std::string_view fmt = "0.00");
    // "{h}h {m}m {s}s    " (four spaces) + "{sign}{d}° {dm}' {ds}\"" for ra in hours and dec in
    // degrees; s whole seconds, the declination as FloatToAngleString(dec, true, "0.00");
    // single precision throughout.
    static std::string RaDecToString(float ra, float dec);
    // An hour angle in degrees as "{h}h {m}m {s}s", s formatted "0.0".
    static std::string getHourAngle(double ha);
    // Azimuth (from north through east, 0..360), altitude and hour angle (0..360), degrees, of the
    // object at `_ra` hours, `_dec` degrees for the observer at `_longitude` (east-positive) and
    // `_latitude` degrees at the universal time `_time`. Writes nothing to the log: the information
    // panel calls it every frame.
    // Near the meridian, at the zenith and at a pole the azimuth stays a number (0 when undefined).
    static AzAltHa GetAzAltHa(double _longitude, double _latitude, double _ra, double _dec,
                              const engine::DateTime& _time);
    // The rotation whose basis has right = up x forward, up = `up`, forward = `forward` as columns.
    static engine::Quat RotationFromForwardAndUp(const engine::Vec3& forward, const engine::Vec3& up);

    // An angle split into whole degrees, minutes and seconds of its magnitude (single precision),
    // the seconds already carried when they round to 60 at `secondDecimals` decimals.
    struct Sexagesimal {
        long long degrees = 0;
        int minutes = 0;
        float seconds = 0;
        bool negative = false;  // the value is below zero and its text is not all zeros
        bool isZero = false;    // every printed digit is zero
    };
    static Sexagesimal SplitDegrees(float v, int secondDecimals);

    // Formats a non-negative or negative number with a custom pattern of zeros and one point as
    // FloatToAngleString describes ("0.00" -> 3.14, "00.0" -> 03.1); rounds half away from zero.
    static std::string FormatNumber(double value, std::string_view fmt);
};
