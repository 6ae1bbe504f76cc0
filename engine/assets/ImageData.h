// ImageData: a decoded picture: RGBA8 pixels, rows top first (as image files store them; the renderer's
// Texture::FromImageRows takes them as they are).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct ImageData {
    int width = 0;
    int height = 0;
    // width * height * 4 bytes: red, green, blue, alpha per pixel; row 0 is the top row.
    std::vector<std::uint8_t> pixels;

    bool Empty() const { return width <= 0 || height <= 0; }
    // The bytes of pixel (x, y), y counted from the top; no bounds check beyond an assert.
    const std::uint8_t* PixelAt(int x, int y) const;

    // Decodes a PNG (or any format stb_image reads: JPEG, BMP, TGA) from memory into RGBA8.
    // Damaged or unknown data: nullopt, and `error` (when given) says why.
    static std::optional<ImageData> Decode(std::span<const std::uint8_t> bytes, std::string* error = nullptr);
};

}  // namespace engine
