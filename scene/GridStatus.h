// The three modes of the coordinate grid (MeshGrid::SetStatus), as the layer panel switches them.
#pragma once

#include <cstdint>

enum class GridStatus : std::int32_t {
    EquatorialCoordinate = 0,  // the grid's pole at the celestial pole
    HorizonCoordinate = 1,     // the grid as built: its pole at the zenith
    Hide = 2,
};
