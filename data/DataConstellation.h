// A row of the Constellation table: one catalogued star (the table is named after the constellation
// each star belongs to). Stored in the order of the members below.
#pragma once

#include <cstdint>
#include <string>

#include "data/DataRecord.h"

namespace Game {

class DataConstellation final : public DataRecord {
public:
    // Number of the constellation the star belongs to (DataConstellationName::ID).
    std::int32_t ConstellationID = 0;
    // That constellation's name as shown to the user.
    std::string ConstellationName;
    // The star's proper name in Chinese, or empty; an empty name makes the star "HD " + HDID.
    std::string FixedName;
    // Henry Draper catalogue number, digits only.
    std::string HDID;
    // Hipparcos catalogue number as text.
    std::string HIPID;
    // Right ascension as text in hours, minutes and seconds ("06h 45m 08.9s").
    std::string RA;
    // Declination as text with a leading sign ("-16° 42′ 58″").
    std::string DEC;
    // Right ascension, hours (J2000); the position the star is drawn at.
    float RA_2 = 0;
    // Declination, degrees (J2000).
    float DEC_2 = 0;
    // Apparent magnitude as text; it may hold "?" characters.
    std::string ApparentMagnitude;
    // Absolute magnitude as text.
    std::string AbsoluteMagnitude;
    // Distance in light years as text; it may hold "?", "~" and spaces.
    std::string Distance;
    // Distance in light years as a number.
    float Distance2 = 0;
    // Spectral class as text.
    std::string Spectrum;
    // Further properties as text.
    std::string Properties;

    void Deserialize(IDynamicPacket& packet) override;
    void Serialize(IDynamicPacket& packet) const override;
};

}  // namespace Game

// The stored fields in stored order: X(member, lookup parameter).
// clang-format off
#define QUORVIA_DATA_CONSTELLATION_FIELDS(X) \
    X(ConstellationID, constellationID) \
    X(ConstellationName, constellationName) \
    X(FixedName, fixedName) \
    X(HDID, hDID) \
    X(HIPID, hIPID) \
    X(RA, rA) \
    X(DEC, dEC) \
    X(RA_2, rA_2) \
    X(DEC_2, dEC_2) \
    X(ApparentMagnitude, apparentMagnitude) \
    X(AbsoluteMagnitude, absoluteMagnitude) \
    X(Distance, distance) \
    X(Distance2, distance2) \
    X(Spectrum, spectrum) \
    X(Properties, properties)
// clang-format on
