// The nebula pictures, drawn by code: galaxies as tilted glowing ellipses with a bright core, globular
// clusters as dense balls of stars, open clusters as loose groups, emission and planetary nebulae and
// supernova remnants as coloured clouds with structure. Each is a square RGBA picture whose alpha is
// the glow itself, zero at the border, so it lies over the sky without an edge. The picture's vertical
// axis is the object's major axis (the corners turn it by the position angle on the sky).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/catalogue/CatalogueBuilder.h"

namespace catalogue {

// An RGBA picture, 8 bits per channel, rows from the top.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// Draws one picture. The same description always gives the same pixels; the name seeds the structure,
// so no two objects look alike.
Picture DrawNebulaPicture(const NebulaPicture& description);

// Encodes a picture as PNG.
std::vector<std::uint8_t> EncodePng(const Picture& picture);

// Draws every picture and writes it as <directory>/<imageName>.png (through a temporary file).
void WriteNebulaPictures(const std::vector<NebulaPicture>& pictures, const std::string& directory);

}  // namespace catalogue
