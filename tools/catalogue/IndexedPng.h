// PNG files of few colours: a picture whose pixels take at most 256 distinct RGBA values is written as
// an indexed PNG (one byte a pixel, the palette with its transparency), which is a quarter of the
// RGBA data before compression and compresses better still. Any PNG reader gives back the same RGBA.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/catalogue/NebulaPictures.h"

namespace catalogue {

// Encodes `picture` as an indexed PNG when it has at most 256 distinct RGBA values (palette in the
// order the colours first appear), otherwise as an RGBA PNG. Deterministic: the same picture gives the
// same bytes. Throws CatalogueError when compression fails.
std::vector<std::uint8_t> EncodeIndexedPng(const Picture& picture);

}  // namespace catalogue
