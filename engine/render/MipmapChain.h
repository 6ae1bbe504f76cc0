// Mipmap levels of an RGBA8 picture built on the CPU: a plain 2 x 2 box filter, level by level, so
// that a GL device can upload a picture's whole chain itself instead of asking the driver to build
// it (llvmpipe builds its blit pipeline at its first glGenerateMipmap: 50-90 ms in one frame).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace engine {

// Sizes as GL's: each side halved and rounded down, never below 1.
constexpr int NextMipmapSide(int side) {
    return side > 1 ? side / 2 : 1;
}

// How many levels a width x height picture has, level 0 included (1 for 1 x 1).
int MipmapLevelCount(int width, int height);

// The next level of a width x height RGBA8 picture (rows of 4-byte texels, tightly packed; `rgba`
// holds width * height * 4 bytes) into `out` (resized to NextMipmapSide(width) x
// NextMipmapSide(height) texels). Each texel is the rounded mean, channel by channel, of the 2 x 2
// texels it covers (of 2 where a side is 1 texel already). Of an odd side the last row or column
// is left out, as GL's own box filters do.
void HalvePicture(int width, int height, std::span<const std::uint8_t> rgba, std::vector<std::uint8_t>& out);

}  // namespace engine
