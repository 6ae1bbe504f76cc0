#include "core/Global.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/math/Mat4.h"
#include "engine/math/MathUtil.h"
#include "engine/time/TimeZone.h"

namespace {

engine::DateTime SystemUtcNow() {
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    return engine::DateTime::FromUnixMilliseconds(static_cast<std::int64_t>(ms));
}

// The text of an integer as the sky texts print it ("-12", "5").
std::string IntText(long long v) { return std::to_string(v); }

}  // namespace

void Global::SetClock(ClockFunction utcNow, ClockFunction localNow) {
    UtcNowSource = std::move(utcNow);
    LocalNowSource = std::move(localNow);
}

void Global::ResetClock() {
    UtcNowSource = nullptr;
    LocalNowSource = nullptr;
}

engine::DateTime Global::GetUtcNow() { return UtcNowSource ? UtcNowSource() : SystemUtcNow(); }

engine::DateTime Global::GetNow() {
    if (LocalNowSource) return LocalNowSource();
    return engine::TimeZone::ToLocal(GetUtcNow());
}

float Global::Remap(float x, float t1, float t2, float s1, float s2) {
    return (x - t1) * ((s2 - s1) / (t2 - t1)) + s1;
}

bool Global::StringContainsNumber(std::string_view input) {
    for (char c : input) {
        if (c >= '0' && c <= '9') return true;
    }
    return false;
}

std::string Global::UppercaseFirstLetter(std::string_view input) {
    std::string out(input);
    if (out.empty()) return out;
    char c = out[0];
    if (c >= 'a' && c <= 'z') out[0] = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string Global::FormatNumber(double value, std::string_view fmt) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    int intDigits = 0;
    int decimals = 0;
    bool afterPoint = false;
    for (char c : fmt) {
        if (c == '.') {
            afterPoint = true;
        } else if (c == '0') {
            (afterPoint ? decimals : intDigits) += 1;
        }
    }
    if (decimals > 9) decimals = 9;
    const bool negative = value < 0;
    double scale = std::pow(10.0, decimals);
    double scaled = std::round(std::fabs(value) * scale);  // half away from zero
    if (scaled > 1e17) {
        // Far beyond any angle: the C library prints it without the digit split below.
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
        return buf;
    }
    auto units = static_cast<long long>(scaled);
    auto scaleInt = static_cast<long long>(scale);
    const long long whole = units / scaleInt;
    const long long frac = units % scaleInt;
    // Built by appending only (GCC 12 misreports inserts at the front of a string at -O3).
    const std::string wholeDigits = whole == 0 && intDigits == 0 ? std::string() : std::to_string(whole);
    std::string text;
    if (negative && units != 0) text += '-';
    if (static_cast<int>(wholeDigits.size()) < intDigits) text.append(intDigits - wholeDigits.size(), '0');
    text += wholeDigits;
    if (wholeDigits.empty() && intDigits == 0 && decimals == 0) text += '0';
    if (decimals > 0) {
        const std::string fracDigits = std::to_string(frac);
        text += '.';
        text.append(static_cast<std::size_t>(decimals) - fracDigits.size(), '0');
        text += fracDigits;
    }
    return text;
}

Global::Sexagesimal Global::SplitDegrees(float v, int secondDecimals) {
    // The split runs on the magnitude in single precision, the same steps for either sign, so every
    // text keeps the digits it always had; only the sign comes from the value itself.
    const float a = std::fabs(v);
    Sexagesimal out;
    out.degrees = static_cast<long long>(a);  // truncated toward zero
    const float mf = (a - static_cast<float>(out.degrees)) * 60.0f;
    out.minutes = static_cast<int>(mf);
    out.seconds = (mf - static_cast<float>(out.minutes)) * 60.0f;
    // Rounded to the printed decimals before the carry, so 59.97" at one decimal becomes the next
    // minute rather than "60.0".
    const double scale = std::pow(10.0, secondDecimals);
    if (std::round(out.seconds * scale) >= 60.0 * scale) {
        out.seconds = 0;
        if (++out.minutes == 60) {
            out.minutes = 0;
            ++out.degrees;
        }
    }
    out.isZero = out.degrees == 0 && out.minutes == 0 && std::round(out.seconds * scale) == 0;
    out.negative = v < 0 && !out.isZero;
    return out;
}

namespace {

// The number of decimals a pattern such as "00.0" asks for.
int PatternDecimals(std::string_view fmt) {
    const std::size_t point = fmt.find('.');
    if (point == std::string_view::npos) return 0;
    int n = 0;
    for (std::size_t i = point + 1; i < fmt.size(); ++i) n += fmt[i] == '0' ? 1 : 0;
    return n;
}

// "{sign}{d}° {m}' {s}\"" of a split angle; "+" only for a positive angle when asked for.
std::string AngleText(const Global::Sexagesimal& a, bool hasAddSign, std::string_view fmt) {
    std::string text;
    if (a.negative) {
        text += '-';
    } else if (hasAddSign && !a.isZero) {
        text += '+';
    }
    text += IntText(a.degrees);
    text += "\u00B0 ";
    text += IntText(a.minutes);
    text += "' ";
    text += Global::FormatNumber(a.seconds, fmt);
    text += '"';
    return text;
}

}  // namespace

std::string Global::FloatToAngleString(float v, bool hasAddSign, std::string_view fmt) {
    return AngleText(SplitDegrees(v, PatternDecimals(fmt)), hasAddSign, fmt);
}

std::string Global::RaDecToString(float ra, float dec) {
    const int h = static_cast<int>(ra);
    const float mf = (ra - static_cast<float>(h)) * 60.0f;
    const int m = static_cast<int>(mf);
    const int s = static_cast<int>((mf - static_cast<float>(m)) * 60.0f);
    std::string text = IntText(h);
    text += "h ";
    text += IntText(m);
    text += "m ";
    text += IntText(s);
    text += "s    ";
    text += AngleText(SplitDegrees(dec, 2), true, "0.00");
    return text;
}

std::string Global::getHourAngle(double ha) {
    const double x = ha / 15.0;
    const auto h = static_cast<long long>(x);
    const double mf = (x - static_cast<double>(h)) * 60.0;
    const auto m = static_cast<long long>(mf);
    const auto s = static_cast<float>((mf - static_cast<double>(m)) * 60.0);
    std::string text = IntText(h);
    text += "h ";
    text += IntText(m);
    text += "m ";
    text += FormatNumber(s, "0.0");
    text += 's';
    return text;
}

AzAltHa Global::GetAzAltHa(double _longitude, double _latitude, double _ra, double _dec,
                           const engine::DateTime& _time) {
    // Mean sidereal time (Meeus, Astronomical Algorithms, ch. 12), its coefficients held in single
    // precision and widened.
    static const engine::DateTime kJ2000(2000, 1, 1, 12, 0, 0);
    const double days = (_time - kJ2000).TotalDays();
    const double T = days / 36525.0;
    double theta = days * 360.98565673828125 + 280.46063232421875 + T * T * 0.0003879329888150096 -
                   T * T * T / 38710000.0 + _longitude;
    // Reduced as by repeated steps of 360, in one exact step.
    theta = engine::ReduceDegreesStepwise(theta);
    double H = theta - 15.0 * _ra;
    if (H < 0) H += 360;

    const double k = 0.01745329238474369;
    const double g = 57.295780181884766;
    const double phi = _latitude * k;
    const double delta = _dec * k;
    const double alt = std::asin(std::sin(delta) * std::sin(phi) + std::cos(delta) * std::cos(phi) * std::cos(H * k));
    // The acos argument is clamped: rounding pushes it past +-1 near the meridian, and at the zenith
    // or a pole (cos alt * cos phi = 0) the azimuth is undefined and taken as 0.
    const double den = std::cos(alt) * std::cos(phi);
    double A = 0;
    if (den != 0) {
        double c = (std::sin(delta) - std::sin(alt) * std::sin(phi)) / den;
        A = std::acos(c < -1 ? -1 : (c > 1 ? 1 : c));
    }
    const double azimuth = std::sin(H * k) > 0 ? 360 - A * g : A * g;
    return {static_cast<float>(azimuth), static_cast<float>(alt * g), static_cast<float>(H)};
}

engine::Quat Global::RotationFromForwardAndUp(const engine::Vec3& forward, const engine::Vec3& up) {
    const engine::Vec3 right = engine::Cross(up, forward);
    engine::Mat4 m;
    m.At(0, 0) = right.x;
    m.At(1, 0) = right.y;
    m.At(2, 0) = right.z;
    m.At(0, 1) = up.x;
    m.At(1, 1) = up.y;
    m.At(2, 1) = up.z;
    m.At(0, 2) = forward.x;
    m.At(1, 2) = forward.y;
    m.At(2, 2) = forward.z;
    return engine::Quat::FromRotationMatrix(m);
}
