// Which constellation a star lies in. The boundaries are given as polygons of J2000 vertices; they were
// drawn along lines of constant right ascension and declination of the equinox B1875, so both the
// vertices and the star are precessed to B1875, where a straight edge in the (RA, Dec) plane is the
// true boundary. Two polygons ring the poles (UMi the north one, Oct the south one); they are told
// apart from ordinary polygons by their edges winding a full turn in right ascension.
#pragma once

#include <string>
#include <vector>

#include "tools/catalogue/SkyMath.h"

namespace catalogue {

class ConstellationBounds {
public:
    // Adds one polygon (J2000 vertices, open or closed ring) of the constellation `abbreviation`. A
    // constellation may have several polygons (Serpens has two).
    void AddPolygon(const std::string& abbreviation, const std::vector<RaDec>& j2000Vertices);

    // The abbreviations of every polygon containing the J2000 position, in the order the polygons were
    // added, without repeats. One entry for every star not exactly on a boundary.
    std::vector<std::string> Find(const RaDec& j2000) const;

    std::size_t PolygonCount() const { return m_polygons.size(); }

private:
    struct Polygon {
        std::string abbreviation;
        std::vector<RaDec> b1875;   // the ring without its closing repeat
        bool enclosesNorthPole = false;
    };
    static bool Contains(const Polygon& polygon, const RaDec& b1875);

    std::vector<Polygon> m_polygons;
};

}  // namespace catalogue
