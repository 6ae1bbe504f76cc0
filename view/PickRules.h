// The rules of picking a sky object by a tap, free of the scene graph so that they are tested
// directly: the score thresholds, the walk that keeps the best candidate, and which star levels can
// be picked.
//
// A score is the dot product of two unit directions seen from the scene origin (the cosine of the
// angle between the tapped direction and the object's). Thresholds and their angles: bodies
// 0.99999 (0.256 degrees; the Sun and the Moon add 0.001 to their score, 2.58 degrees), stars
// 0.99998 (0.363 degrees), nebulae 0.9998 (1.146 degrees).
#pragma once

#include <cstddef>

namespace PickRules {

inline constexpr float kBodyThreshold = 0.99999f;
inline constexpr float kStarThreshold = 0.99998f;
inline constexpr float kNebulaThreshold = 0.9998f;
// Wider views than this (degrees) cannot pick: a tap only clears the selection.
inline constexpr float kWidestPickingViewDeg = 100.0f;
// A star level takes part in picking only while it is drawn at least this opaque: a level faded
// to nothing (the phone's view settles at 49.9999924 degrees, which leaves the seventh level's root
// active at an opacity of 2.4e-7) must not win taps on empty-looking sky.
inline constexpr float kPickableLevelAlpha = 0.1f;

inline bool LevelPickable(bool rootActive, float alpha) { return rootActive && alpha > kPickableLevelAlpha; }

// The best candidate of a walk: its index (-1 when none scored above the start) and its score.
struct Best {
    long index = -1;
    float score = 0.0f;

    // Takes candidate `i` when it scores strictly higher than the best so far, so equal scores go to
    // the earlier candidate; the walk starts from a score of 0.
    void Offer(long i, float s) {
        if (s > score) {
            score = s;
            index = i;
        }
    }
    bool Above(float threshold) const { return index >= 0 && score > threshold; }
};

}  // namespace PickRules
