// A row of the ConstellationName table: one constellation with the point its name is placed at
// (degrees, J2000) and its names.
#pragma once

#include <cstdint>
#include <string>

#include "data/DataRecord.h"

namespace Game {

class DataConstellationName final : public DataRecord {
public:
    std::int32_t ID = 0;  // the constellation's number; its segments carry it in DataConstellationLine::Id
    float RA = 0;         // right ascension of the name's point, degrees
    float DEC = 0;        // declination of the name's point, degrees
    std::string EN;       // the name in English
    std::string JP;       // the name in Japanese
    std::string CH;       // the name in Chinese: the constellation's scene name and label
    std::string Trans;    // a further rendering of the name (the Latin name)
    std::string Trans2;   // a second further rendering (the three-letter abbreviation)

    void Deserialize(IDynamicPacket& packet) override;
    void Serialize(IDynamicPacket& packet) const override;
};

}  // namespace Game

// The stored fields in stored order: X(member, lookup parameter).
// clang-format off
#define QUORVIA_DATA_CONSTELLATION_NAME_FIELDS(X) \
    X(ID, iD) \
    X(RA, rA) \
    X(DEC, dEC) \
    X(EN, eN) \
    X(JP, jP) \
    X(CH, cH) \
    X(Trans, trans) \
    X(Trans2, trans2)
// clang-format on
