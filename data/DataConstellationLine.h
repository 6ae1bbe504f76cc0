// A row of the ConstellationLine table: one segment of a constellation figure, end points in degrees
// (J2000; divide the right ascensions by 15 for hours).
#pragma once

#include <cstdint>

#include "data/DataRecord.h"

namespace Game {

class DataConstellationLine final : public DataRecord {
public:
    std::int32_t Id = 0;  // the constellation's number, DataConstellationName::ID
    float RA = 0;         // right ascension of the first end, degrees
    float DEC = 0;        // declination of the first end, degrees
    float RA_2 = 0;       // right ascension of the second end, degrees
    float DEC_2 = 0;      // declination of the second end, degrees

    void Deserialize(IDynamicPacket& packet) override;
    void Serialize(IDynamicPacket& packet) const override;
};

}  // namespace Game

// The stored fields in stored order: X(member, lookup parameter).
// clang-format off
#define QUORVIA_DATA_CONSTELLATION_LINE_FIELDS(X) \
    X(Id, id) \
    X(RA, rA) \
    X(DEC, dEC) \
    X(RA_2, rA_2) \
    X(DEC_2, dEC_2)
// clang-format on
