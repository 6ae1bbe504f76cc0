// Readers of kstars-data's star files and the positional match against them.
//
// stars.dat is fixed-width ASCII, one Hipparcos star per line, sorted by magnitude, '#' comment lines:
//   cols  0- 8  RA  hhmmss.ss (J2000)        cols 10-18  Dec ±ddmmss.s (J2000)
//   cols 20-28  pmRA  mas/yr                 cols 29-37  pmDec mas/yr
//   cols 38-44  parallax mas                 cols 45-50  V magnitude
//   cols 51-55  B−V                          cols 56-57  spectral type (two letters)
//   col  59     multiplicity flag            then optional variability and ", genitive, name"
// It carries no HD or HIP number.
//
// namedstars.dat and unnamedstars.dat are binary, little-endian and self-describing:
//   124-byte text, 2-byte endianness mark "SK", 1-byte version, uint16 field count, then per field a
//   16-byte descriptor (10-byte name, 1-byte size, 1-byte type, int32 scale), a uint32 trixel count
//   and that many 12-byte index entries (trixel id, record offset, record count), then int16 faint
//   magnitude, 1-byte HTM level, uint16 largest trixel, then the records. A record is laid out by the
//   descriptors: RA (hours × 1e6), Dec (degrees × 1e5), pmRA, pmDec, parallax, HD, mag, B−V, spectral
//   type, flags. Only RA, Dec, the proper motions and HD are read (HD unscaled); some positions are at
//   epoch J1991.25 rather than J2000.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/catalogue/SkyMath.h"

namespace catalogue {

// One line of stars.dat.
struct KstarsStar {
    RaDec j2000;
    double pmRaMasPerYear = 0;
    double pmDecMasPerYear = 0;
    double parallaxMas = 0;
    double vMag = 0;
    std::string spectrum;  // two letters, trailing blanks removed; may be empty
};

// One record of namedstars.dat / unnamedstars.dat: position as stored, proper motion, HD number.
struct BinaryStar {
    RaDec stored;
    double pmRaMasPerYear = 0;
    double pmDecMasPerYear = 0;
    std::int32_t hd = 0;  // 0 when the record has none
};

// Parses the text of stars.dat. Throws CatalogueError naming `sourceName` and the line on a line that
// is too short or whose numbers do not read.
std::vector<KstarsStar> ParseStarsDat(std::string_view text, const std::string& sourceName);

// Parses a binary star file. Throws CatalogueError naming `sourceName` when the header, the field
// descriptors or the index do not describe the data (wrong mark, missing fields, records past the end).
std::vector<BinaryStar> ParseBinaryStarData(const std::vector<std::uint8_t>& bytes, const std::string& sourceName);

// Positions sorted by declination for nearest-neighbour look-ups within a small radius.
class PositionIndex {
public:
    // Adds a position; `id` is returned by Nearest (for example an index into a list).
    void Add(const RaDec& position, std::size_t id);
    // Sorts; call once after the last Add.
    void Build();
    // The id of the position nearest to `at` within `radiusDeg`, or none.
    std::optional<std::size_t> Nearest(const RaDec& at, double radiusDeg) const;

private:
    struct Entry {
        RaDec position;
        std::size_t id;
    };
    std::vector<Entry> m_entries;
};

// Years from the epoch of the Hipparcos positions (J1991.25) to J2000.
constexpr double kYearsJ1991ToJ2000 = 8.75;

// The position moved by its proper motion over `years` (pmRA taken as μα·cos δ, both mas/yr).
RaDec MoveByProperMotion(const RaDec& position, double pmRaMasPerYear, double pmDecMasPerYear, double years);

}  // namespace catalogue
