// The arithmetic of the daily path chart (UtilsSkyMap), free of the scene graph and the interface so
// that it is tested directly: the object's daily circle, the phase of the start moment on the wave,
// the wave picture, the marker's height, the preview offset of a scroll position and the recycling
// of the strip's cells.
//
// Units: scene units for heights (the sphere of radius `sphereRadius`), interface units for the
// strip (one cell, `cellWidth` units, is one day), hours for offsets. The wave picture is
// kTexWidth x kTexHeight RGBA8, row 0 at the bottom; it is lowest at both edges and highest in the
// middle, so a cell's middle column is the object's culmination.
//
//   content x:  ... -500        0        +500 ...    (content moved right = back in time)
//   wave:         low  /  high  \  low
#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "engine/math/Vec3.h"

namespace SkyMapMath {

inline constexpr int kTexWidth = 512;
inline constexpr int kTexHeight = 256;
// The drawn wave's share of the picture's height, and the marker's too, so the marker rides on the
// line it follows.
inline constexpr float kWaveAmplitudeShare = 0.9f;

// The highest and lowest scene height of the circle through three points of an object's day (its
// places 0, 8 and 16 hours on). A flat circle (a pole, or an observer at a pole) gives top = bottom =
// the circle's height.
struct CircleExtent {
    float top = 0;
    float bottom = 0;
};
CircleExtent DailyCircle(const engine::Vec3& p0, const engine::Vec3& p8, const engine::Vec3& p16);

// The content position (interface units) of the start moment's phase on the wave: the angle from
// culmination whose cosine puts height y0 between bottom and top, negative for a rising object,
// scaled so that a full turn is `cellWidth`. The acos argument is clamped to -1..1, which single
// precision leaves near culmination (a NaN there once froze the preview). A flat circle gives NaN,
// which the preview reads as "no offset".
float PhaseOffset(float y0, float top, float bottom, bool isUp, float cellWidth);

// The row (0 = bottom) of the wave's centre line at texture column `column`, for a circle from
// `top` to `bottom` on a sphere of radius `sphereRadius`.
int WaveRow(int column, float top, float bottom, float sphereRadius);
// Fills `rgba` (kTexWidth * kTexHeight * 4 bytes, rows bottom first; a buffer of another size is
// left alone) with the wave: a band of rows
// row - 7.5 .. row + 7.5 in grey 0.7 (alpha 0.7), transparent elsewhere; rows outside the picture
// clip.
void FillWave(std::span<std::uint8_t> rgba, float top, float bottom, float sphereRadius);

// The marker's height in interface units at content position `contentX`: the same wave as the
// picture (kWaveAmplitudeShare of the half-height), on a 180-unit picture centred on the horizon.
float MarkerY(float contentX, float cellWidth, float top, float bottom, float sphereRadius);

// The preview offset in hours of content position `contentX`: -(contentX + phaseOffset) /
// cellWidth * 24; 0 when that is not a number (a flat circle).
float OffsetHours(float contentX, float phaseOffset, float cellWidth);

// Keeps the strip's cells around the viewport as the content scrolls: `cellX` are the cells'
// anchored x in list order (left to right, contiguous, `cellWidth` apart) and `contentX` the
// content's anchored x relative to the viewport's centre, both in interface units. While the first
// cell's centre lies more than 2.5 cells left of the viewport's centre it moves to the end, while
// the last's lies more than 2.5 cells right it moves to the front, until neither holds, so a fling
// of any length leaves the strip covered for a viewport up to 4 cells wide. `move(from, to)` is
// told of every move (list index before and after). Returns whether any cell moved.
template <typename Move>
bool RecycleCells(std::vector<float>& cellX, float contentX, float cellWidth, Move move) {
    if (cellX.empty()) return false;
    const float limit = 2.5f * cellWidth;
    const std::size_t last = cellX.size() - 1;
    const float span = static_cast<float>(cellX.size()) * cellWidth;
    bool moved = false;
    // Each pass moves one cell; a fling of n cells' width needs n passes, bounded by the distance.
    for (int guard = 0; guard < 100000; ++guard) {
        if (contentX + cellX.front() < -limit) {
            const float x = cellX.front() + span;
            cellX.erase(cellX.begin());
            cellX.push_back(x);
            move(std::size_t{0}, last);
        } else if (contentX + cellX.back() > limit) {
            const float x = cellX.back() - span;
            cellX.pop_back();
            cellX.insert(cellX.begin(), x);
            move(last, std::size_t{0});
        } else {
            break;
        }
        moved = true;
    }
    return moved;
}

}  // namespace SkyMapMath
