/*
 * Turns catalogue text and view angles into the levels, sizes, opacities and colours the sky scene
 * draws with. A magnitude text goes through ParseDecimal first, and the resulting number then
 * selects level, scale and label size. No function keeps state between calls. Level indices, sizes
 * and opacities are clamped, so extreme input lands on the end of its range.
 */
#include "scene/SkyRules.h"

#include <cmath>

#include "core/Global.h"
#include "engine/math/MathUtil.h"

namespace SkyRules {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A decimal number in the invariant form: optional sign ("+", "-" or the typographic minus U+2212),
// digits with an optional point, an optional exponent. Blanks around it are allowed.
bool ParseDecimal(std::string_view s, double& value) {
    std::size_t i = 0, n = s.size();
    while (i < n && IsBlank(s[i])) ++i;
    while (n > i && IsBlank(s[n - 1])) --n;
    bool negative = false;
    if (i < n && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    } else if (n - i >= 3 && s.substr(i, 3) == "\xE2\x88\x92") {
        negative = true;
        i += 3;
    }
    // All digits go into one integer-valued mantissa and the point is only counted: "4.56" gives
    // 456 with two fraction digits, hence 456 * 10^-2.
    double mantissa = 0;
    int digits = 0;
    int fractionDigits = 0;
    while (i < n && s[i] >= '0' && s[i] <= '9') {
        mantissa = mantissa * 10 + (s[i] - '0');
        ++digits;
        ++i;
    }
    if (i < n && s[i] == '.') {
        ++i;
        while (i < n && s[i] >= '0' && s[i] <= '9') {
            mantissa = mantissa * 10 + (s[i] - '0');
            ++digits;
            ++fractionDigits;
            ++i;
        }
    }
    // One digit on either side of the point is enough, so "5." and ".5" pass, while an empty text,
    // a lone sign or "." fails.
    if (digits == 0) return false;
    int exponent = 0;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool expNegative = false;
        if (i < n && (s[i] == '+' || s[i] == '-')) expNegative = s[i++] == '-';
        int expDigits = 0;
        // At most four exponent digits are read, which keeps the int small; a fifth stays unread
        // and fails the end check below.
        while (i < n && s[i] >= '0' && s[i] <= '9' && expDigits < 4) {
            exponent = exponent * 10 + (s[i] - '0');
            ++expDigits;
            ++i;
        }
        if (expDigits == 0) return false;
        if (expNegative) exponent = -exponent;
    }
    // Anything left over, such as a unit or a second number, rejects the whole text.
    if (i != n) return false;
    // "1.5e-2" arrives here as 15 with exponent -2 and one fraction digit: 15 * 10^-3 = 0.015.
    value = mantissa * std::pow(10.0, exponent - fractionDigits);
    if (negative) value = -value;
    return std::isfinite(value);
}

}  // namespace

bool ParseMagnitude(std::string_view text, float& magnitude) {
    std::string cleaned;
    cleaned.reserve(text.size());
    for (char c : text) {
        if (c != '?') cleaned.push_back(c);
    }
    double value = 0;
    if (!ParseDecimal(cleaned, value)) {
        magnitude = 21.0f;
        return false;
    }
    magnitude = static_cast<float>(value);
    return true;
}

int LevelIndexForMagnitude(float m, int levelCount) {
    if (levelCount < 1) return 0;
    // std::nearbyint rounds halfway cases to the even neighbour in the default rounding mode.
    const double rounded = std::nearbyint(static_cast<double>(m) + 0.5);
    // Whole magnitudes hit the halfway case: 1.0 gives 1.5, rounded to 2, index 1; 2.0 gives 2.5,
    // also rounded to 2, index 1; 3.0 gives 3.5, rounded to 4, index 3.
    const double index = rounded - 1.0;
    if (!(index > 0.0)) return 0;  // also a NaN
    // Compared as doubles before the cast, because converting a value too large for an int would
    // be undefined.
    if (index >= static_cast<double>(levelCount - 1)) return levelCount - 1;
    return static_cast<int>(index);
}

float StarScale(float m) {
    // Magnitude 3.5 gives x = 4, halfway through 1 .. 7, and so a scale of 1.25.
    const float x = engine::Clamp(std::max(7.0f - m, 0.5f) + 0.5f, 1.0f, 7.0f);
    return Global::Remap(x, 1.0f, 7.0f, 0.5f, 2.0f);
}

float StarFontSize(float m) { return Global::Remap(20.0f - engine::Clamp(m, 0.0f, 20.0f), 0.0f, 20.0f, 35.0f, 60.0f); }

float LevelAlpha(float viewDeg, float viewMin, float viewMax) {
    return 1.0f - engine::Clamp(Global::Remap(viewDeg, viewMin, viewMax, 0.0f, 1.0f), 0.0f, 1.0f);
}

bool LevelVisible(float alpha) { return alpha >= kLevelDrawnAlpha; }

float NebulaAlpha(float viewDeg) { return engine::Clamp((30.0f - viewDeg) / 5.0f, 0.0f, 1.0f); }

bool IsExtraNebulaPicture(std::string_view imageName) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= imageName.size(); ++i) {
        // The end of the text closes the last part like a separator does; empty parts count too,
        // so "M31_2_" has three parts and is refused.
        if (i == imageName.size() || imageName[i] == '-' || imageName[i] == '_') {
            parts.push_back(imageName.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts.size() == 2 && Global::StringContainsNumber(parts[1]);
}

float MeanRaHours(const std::vector<float>& raDeg) {
    if (raDeg.empty()) return 0.0f;
    float sum = 0;
    // A plain mean without wrap-around: corners on both sides of 0 must come as, say, -4 and 2,
    // giving -1, then 359 degrees.
    for (float r : raDeg) sum += r;
    float mean = sum / static_cast<float>(raDeg.size());
    if (mean < 0) mean += 360.0f;
    return mean / 15.0f;
}

engine::Color TintForSpectrum(std::string_view spectrum) {
    // Colours of the main sequence classes as the eye sees them, kept pale so that the glow's white
    // core still reads as a star: blue-white O and B, white A, cream F, yellow G, orange K, red M.
    for (char c : spectrum) {
        // Only these capitals count; digits, lower-case letters and other signs are passed over
        // until one of them turns up.
        switch (c) {
            case 'O': return {0.62f, 0.72f, 1.0f, 1.0f};
            case 'B': return {0.70f, 0.80f, 1.0f, 1.0f};
            case 'A': return {0.88f, 0.92f, 1.0f, 1.0f};
            case 'F': return {1.0f, 0.98f, 0.90f, 1.0f};
            case 'G': return {1.0f, 0.93f, 0.74f, 1.0f};
            case 'K': return {1.0f, 0.80f, 0.56f, 1.0f};
            case 'M':
            case 'C':
            case 'N':
            case 'R':
            case 'S': return {1.0f, 0.66f, 0.48f, 1.0f};
            default: break;
        }
    }
    return engine::Color::White();
}

// Index 3 stands for magnitude 3.5 and gives 1.25; a negative index is treated as the first level.
float StarLevelScale(int levelIndex) { return StarScale(static_cast<float>(std::max(levelIndex, 0)) + 0.5f); }

}  // namespace SkyRules
