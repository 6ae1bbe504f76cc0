#include "engine/render/Screenshot.h"

#include <stb/stb_image_write.h>

#include <cstdio>
#include <string>

#include "engine/log/Log.h"

namespace engine {

bool WritePng(const std::string& path, int width, int height, std::span<const std::uint8_t> rgba) {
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
    const std::string temp = path + ".part";
    if (!stbi_write_png(temp.c_str(), width, height, 4, rgba.data(), width * 4)) {
        std::remove(temp.c_str());
        Log::Error("render", "cannot write " + path + " (is the folder there and writable?)");
        return false;
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        Log::Error("render", "cannot move the screenshot into place at " + path);
        return false;
    }
    return true;
}

}  // namespace engine
