// The search list's constellation pictures, drawn from the catalogue's own figure segments: each
// figure projected onto the plane touching the sky at its centre (gnomonic, seen from inside the
// sphere, east to the left, north up), fitted into a square with a margin, its lines and stars white
// on transparency.
#pragma once

#include <string>
#include <vector>

#include "data/DataConstellationLine.h"
#include "data/DataConstellationName.h"
#include "tools/catalogue/NebulaPictures.h"

namespace catalogue {

inline constexpr int kConstellationIconPx = 96;

// The picture of constellation `id` from the segments whose Id is `id`; an empty picture when it has
// none.
Picture DrawConstellationIcon(const std::vector<Game::DataConstellationLine>& lines, std::int32_t id);

// Draws every constellation's picture and writes it as <directory>/<Chinese name>.png (through a
// temporary file), leaving every other file of the folder alone.
void WriteConstellationIcons(const std::vector<Game::DataConstellationName>& constellations,
                             const std::vector<Game::DataConstellationLine>& lines,
                             const std::string& directory);

}  // namespace catalogue
