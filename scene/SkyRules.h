// The numeric rules of the sky scene, free of the scene graph so that they are tested directly:
// magnitude levels, star sizes and label sizes, level and nebula fading, the nebula picture rules,
// star tints from the spectral class, the on-screen size of the star sprites, and the comparison of
// labelled sets.
//
// Units: magnitudes as in the catalogue (smaller is brighter), fields of view and angles in degrees,
// right ascension in degrees or hours as each name says, sizes in scene units unless a name says
// pixels.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"

namespace SkyRules {

// The magnitude of a catalogue text: every "?" removed, the rest parsed as a decimal number (leading
// and trailing blanks allowed, nothing else). False when it does not parse; `magnitude` is then 21.
bool ParseMagnitude(std::string_view text, float& magnitude);

// The level index of a magnitude m among `levelCount` levels: round-half-even(m + 0.5) - 1, clamped
// to 0 .. levelCount - 1 (0 when levelCount < 1).
int LevelIndexForMagnitude(float m, int levelCount);

// The uniform scale of a star of magnitude m: 2 for m <= 0.5, 0.5 for m >= 6.5, linear between.
float StarScale(float m);
// The label size of a star of magnitude m: 60 for m <= 0, 35 for m >= 20, linear between.
float StarFontSize(float m);

// The opacity of a star level at field of view `viewDeg`: 1 at or below viewMin, 0 at or above
// viewMax, linear between. Only meaningful when both are non-zero (a level with a 0 never fades).
float LevelAlpha(float viewDeg, float viewMin, float viewMax);
// Whether a level with these bounds fades at all.
inline bool LevelFades(float viewMin, float viewMax) { return viewMin != 0.0f && viewMax != 0.0f; }
// The least opacity at which a level is drawn: half a step of an 8-bit colour channel. Below it
// nothing would show (the phone's view settles at 49.9999924 degrees, leaving one level at an
// opacity of 2.4e-7 whose 10,500 stars were drawn for nothing).
inline constexpr float kLevelDrawnAlpha = 0.5f / 255.0f;
// Whether a level root at opacity `alpha` is active (at least kLevelDrawnAlpha).
bool LevelVisible(float alpha);

// The nebula pictures' opacity at field of view `viewDeg`: 0 at 30 and above, 1 at 25 and below.
float NebulaAlpha(float viewDeg);

// Whether a nebula image name names an extra picture of an object whose main picture is elsewhere:
// split at every "-" and "_", exactly two parts and a decimal digit in the second ("M31_2").
bool IsExtraNebulaPicture(std::string_view imageName);

// The mean of corner right ascensions in degrees as hours: a negative mean gets 360 added first.
float MeanRaHours(const std::vector<float>& raDeg);

// The colour of a star of the given spectral class text ("B8Ia", "M1-M2Ia-Iab", "K0III"), from the
// first of O B A F G K M (and the carbon classes C, N, R, S) in it; white when none is found.
engine::Color TintForSpectrum(std::string_view spectrum);

// The node scale that stands for a level (0-based index i, the magnitudes i .. i + 1): the scale of
// magnitude i + 0.5, 2 for the first level, 1.75 for the second, down to 0.5 from the sixth on.
// (The stars' look on screen is StarPhotometry's.)
float StarLevelScale(int levelIndex);

// The view-change pass's set comparison: `exitFn` for every element of `previous` not in `current`
// (in `previous` order), then `entryFn` for every element of `current` not in `previous` (in
// `current` order). Elements are compared by identity (pointer equality).
template <typename T, typename Exit, typename Entry>
void ListCompare(const std::vector<T*>& previous, const std::vector<T*>& current, Exit exitFn, Entry entryFn) {
    for (T* item : previous) {
        if (std::find(current.begin(), current.end(), item) == current.end()) exitFn(item);
    }
    for (T* item : current) {
        if (std::find(previous.begin(), previous.end(), item) == previous.end()) entryFn(item);
    }
}

}  // namespace SkyRules
