#include "engine/render/MipmapChain.h"

#include <cassert>
#include <cstddef>

namespace engine {

int MipmapLevelCount(int width, int height) {
    int levels = 1;
    while (width > 1 || height > 1) {
        width = NextMipmapSide(width);
        height = NextMipmapSide(height);
        ++levels;
    }
    return levels;
}

void HalvePicture(int width, int height, std::span<const std::uint8_t> rgba, std::vector<std::uint8_t>& out) {
    assert(width >= 1 && height >= 1 && rgba.size() >= static_cast<std::size_t>(width) * height * 4);
    const int outWidth = NextMipmapSide(width), outHeight = NextMipmapSide(height);
    out.resize(static_cast<std::size_t>(outWidth) * outHeight * 4);
    // The second texel of a pair is the next one along that side, or the same one where the side is
    // a single texel (then the mean of 2 is written as the mean of 4 with each counted twice).
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    const std::size_t across = width > 1 ? 4 : 0;
    const std::size_t down = height > 1 ? row : 0;
    for (int y = 0; y < outHeight; ++y) {
        const std::uint8_t* top = rgba.data() + static_cast<std::size_t>(height > 1 ? 2 * y : y) * row;
        const std::uint8_t* bottom = top + down;
        std::uint8_t* dst = out.data() + static_cast<std::size_t>(y) * outWidth * 4;
        for (int x = 0; x < outWidth; ++x) {
            const std::size_t at = static_cast<std::size_t>(width > 1 ? 2 * x : x) * 4;
            for (std::size_t c = 0; c < 4; ++c) {
                const unsigned sum =
                    top[at + c] + top[at + across + c] + bottom[at + c] + bottom[at + across + c];
                dst[static_cast<std::size_t>(x) * 4 + c] = static_cast<std::uint8_t>((sum + 2) / 4);
            }
        }
    }
}

}  // namespace engine
