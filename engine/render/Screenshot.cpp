/*
 * Turns RGBA8 pixels into PNG bytes in memory, then hands them to the atomic file writer. WritePng
 * checks its input, calls EncodePng and logs each failure; EncodePng logs nothing and reports only
 * through its result.
 */
#include "engine/render/Screenshot.h"

#include <stb/stb_image_write.h>

#include <string>

#include "engine/io/AtomicWrite.h"
#include "engine/log/Log.h"

namespace engine {

bool EncodePng(int width, int height, std::span<const std::uint8_t> rgba, std::string& png) {
    png.clear();
    // Sides below 1 are refused first, so a negative one never reaches the cast to size_t, where
    // it would wrap to a huge value. A 2 x 3 image needs exactly 24 bytes.
    if (width < 1 || height < 1 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        return false;
    }
    // Captures nothing, so it converts to the plain function pointer stb takes; the string arrives
    // through the context pointer.
    auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                   static_cast<std::size_t>(size));
    };
    // The stride of width * 4 means rows are packed without padding.
    return stbi_write_png_to_func(append, &png, width, height, 4, rgba.data(), width * 4) != 0;
}

bool WritePng(const std::string& path, int width, int height, std::span<const std::uint8_t> rgba) {
    // Same test as in EncodePng, made here so a bad size is logged with its numbers.
    if (width < 1 || height < 1 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        Log::Error("render", "screenshot of " + std::to_string(width) + " x " + std::to_string(height) +
                                 " with " + std::to_string(rgba.size()) + " bytes is not RGBA8; " + path +
                                 " not written");
        return false;
    }
    if (path.empty()) {
        Log::Error("render", "screenshot needs a file path; nothing written");
        return false;
    }
    // Encoded in full before the path is touched, so a failed encode leaves an existing file as it
    // was.
    std::string png;
    if (!EncodePng(width, height, rgba, png)) {
        Log::Error("render", "cannot encode the screenshot for " + path);
        return false;
    }
    std::string why;
    if (!WriteFileAtomically(path, png, why)) {
        Log::Error("render", why);
        return false;
    }
    return true;
}

}  // namespace engine
