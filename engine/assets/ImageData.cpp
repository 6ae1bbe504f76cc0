/*
 * Decodes pictures from memory through stb_image, whose implementation is compiled in here without
 * its file reading. The pixels are copied into a vector so that the library's buffer can be freed
 * at once.
 */
#include "engine/assets/ImageData.h"

#include <cassert>
#include <climits>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#include <stb/stb_image.h>

namespace engine {

const std::uint8_t* ImageData::PixelAt(int x, int y) const {
    assert(x >= 0 && y >= 0 && x < width && y < height);
    // For width 10, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
    return pixels.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
}

std::optional<ImageData> ImageData::Decode(std::span<const std::uint8_t> bytes, std::string* error) {
    // stb_image takes the length as an int, so a larger size is refused before the cast.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        if (error) *error = bytes.empty() ? "no data" : "too large";
        return std::nullopt;
    }
    int w = 0, h = 0, channels = 0;
    // The final 4 asks for four channels whatever the file holds, so the size below uses 4, not
    // channels.
    stbi_uc* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!data) {
        if (error) *error = stbi_failure_reason() ? stbi_failure_reason() : "cannot decode";
        return std::nullopt;
    }
    ImageData image;
    image.width = w;
    image.height = h;
    const std::size_t size = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
    image.pixels.assign(data, data + size);
    stbi_image_free(data);
    return image;
}

}  // namespace engine
