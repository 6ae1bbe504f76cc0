// A row of the Nebula table: one nebula or cluster picture stretched over four corners.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/DataRecord.h"

namespace Game {

class DataNebula final : public DataRecord {
public:
    // Number of the nebula.
    std::int32_t Id = 0;
    // File name of the picture, ending in ".png"; without it, the texture's name under "Nebula/".
    std::string ImageURL;
    // The four corners of the picture, each {right ascension in degrees, declination in degrees}. A
    // list is stored as read: one with fewer than two entries fails where it is used.
    std::vector<float> RD1;
    std::vector<float> RD2;
    std::vector<float> RD3;
    std::vector<float> RD4;

    void Deserialize(IDynamicPacket& packet) override;
    void Serialize(IDynamicPacket& packet) const override;
};

}  // namespace Game

// The stored fields in stored order: X(member, lookup parameter).
// clang-format off
#define QUORVIA_DATA_NEBULA_FIELDS(X) \
    X(Id, id) \
    X(ImageURL, imageURL) \
    X(RD1, rD1) \
    X(RD2, rD2) \
    X(RD3, rD3) \
    X(RD4, rD4)
// clang-format on
