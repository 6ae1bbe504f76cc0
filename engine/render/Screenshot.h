// PNG files of rendered frames.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace engine {

// Writes RGBA8 pixels (rows top first) as a PNG. The file appears whole or not at all (written to a
// temporary name beside it, then renamed). False and a log line on a bad size or a write failure.
bool WritePng(const std::string& path, int width, int height, std::span<const std::uint8_t> rgba);

}  // namespace engine
