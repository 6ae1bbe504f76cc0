// A row of the StarLevel table: one magnitude level of the star field. The order of the rows matters:
// the star field picks a star's level by position in the list, brightest first, not by Level.
#pragma once

#include <cstdint>
#include <string>

#include "data/DataRecord.h"

namespace Game {

class DataStarLevel final : public DataRecord {
public:
    // Level number; the level's group node is named "level" + Level.
    std::int32_t Level = 0;
    // Name of the level's node template under "Models/StarLevel/".
    std::string Path;
    // Field of view, degrees, at and above which the level is fully faded out.
    float ViewMax = 0;
    // Field of view, degrees, at and below which the level is fully shown; between the two its opacity
    // falls linearly. When either is 0 the level never fades.
    float ViewMin = 0;
    // A distance for the level (carried, not used by the star field).
    float Distance = 0;
    // A switch for the level (carried, not used by the star field).
    bool IsScale = false;

    void Deserialize(IDynamicPacket& packet) override;
    void Serialize(IDynamicPacket& packet) const override;
};

}  // namespace Game

// The stored fields in stored order: X(member, lookup parameter).
// clang-format off
#define QUORVIA_DATA_STAR_LEVEL_FIELDS(X) \
    X(Level, level) \
    X(Path, path) \
    X(ViewMax, viewMax) \
    X(ViewMin, viewMin) \
    X(Distance, distance) \
    X(IsScale, isScale)
// clang-format on
