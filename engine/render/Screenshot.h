// PNG files of rendered frames.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace engine {

// Writes RGBA8 pixels (rows top first) as a PNG. The file appears whole or not at all, and only over a
// regular file (WriteFileAtomically). False and a log line on a bad size, a refused path or a write failure.
// The PNG file's bytes for RGBA8 pixels (rows top first); false on a bad size.
bool EncodePng(int width, int height, std::span<const std::uint8_t> rgba, std::string& png);

bool WritePng(const std::string& path, int width, int height, std::span<const std::uint8_t> rgba);

}  // namespace engine
