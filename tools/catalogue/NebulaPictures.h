// The nebula pictures, drawn by code from the catalogue's type, size, axis ratio and position angle:
// galaxies as tilted discs of the catalogue's axis ratio with a bulge, a nucleus, spiral arms or
// arcs of dust and, seen edge-on, a dust lane; globular clusters as King-profile balls that resolve
// into stars towards the edge; open clusters as groups of faint stars; emission nebulae as irregular
// hydrogen-red clouds with crests and dust lanes; planetary nebulae as small blue-green rings;
// supernova remnants as filaments. Each is a square picture of light for the app's additive blend
// (colour times alpha), zero at the border, so it lies over the sky without an edge. The picture's
// vertical axis is the object's major axis (the corners turn it by the position angle on the sky);
// the object's major axis spans `majorFraction` of the side (small objects are drawn a little larger
// than they are, so they still show as what they are). A picture holds at most 256 distinct pixels
// (a few hues times intensity levels) and is stored as an indexed PNG.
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

// Encodes a picture as an RGBA PNG (the constellation pictures).
std::vector<std::uint8_t> EncodePng(const Picture& picture);

// Draws every picture and writes it as <directory>/<imageName>.png, indexed (through a temporary file).
void WriteNebulaPictures(const std::vector<NebulaPicture>& pictures, const std::string& directory);

}  // namespace catalogue
