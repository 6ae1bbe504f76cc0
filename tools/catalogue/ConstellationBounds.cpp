#include "tools/catalogue/ConstellationBounds.h"

#include <algorithm>
#include <cmath>

namespace catalogue {

void ConstellationBounds::AddPolygon(const std::string& abbreviation, const std::vector<RaDec>& j2000Vertices) {
    Polygon polygon;
    polygon.abbreviation = abbreviation;
    for (const RaDec& v : j2000Vertices) polygon.b1875.push_back(PrecessJ2000ToB1875(v));
    if (polygon.b1875.size() > 1) {
        const RaDec& first = polygon.b1875.front();
        const RaDec& last = polygon.b1875.back();
        if (SeparationDeg(first, last) < 1e-9) polygon.b1875.pop_back();
    }
    // A ring around a pole winds a full turn in right ascension; an ordinary polygon winds none.
    double winding = 0, decSum = 0;
    const std::size_t n = polygon.b1875.size();
    for (std::size_t i = 0; i < n; ++i) {
        winding += WrapDeg180(polygon.b1875[(i + 1) % n].raDeg - polygon.b1875[i].raDeg);
        decSum += polygon.b1875[i].decDeg;
    }
    polygon.enclosesNorthPole = std::fabs(winding) > 180.0 && decSum > 0;
    m_polygons.push_back(std::move(polygon));
}

// Even-odd test along the meridian from the point to the north pole: each edge crossed above the point
// flips the side. The north pole itself lies outside every polygon except the north polar ring, so the
// parity means "inside" for the others and "outside" for that ring.
bool ConstellationBounds::Contains(const Polygon& polygon, const RaDec& p) {
    const std::size_t n = polygon.b1875.size();
    if (n < 3) return false;
    bool odd = false;
    for (std::size_t i = 0; i < n; ++i) {
        const RaDec& a = polygon.b1875[i];
        const RaDec& b = polygon.b1875[(i + 1) % n];
        const double span = WrapDeg180(b.raDeg - a.raDeg);
        const double x = WrapDeg180(p.raDeg - a.raDeg);
        if ((0.0 <= x) == (span <= x)) continue;  // the meridian does not pass between a and b
        if (span == 0.0) continue;
        const double decAtMeridian = a.decDeg + (b.decDeg - a.decDeg) * (x / span);
        if (decAtMeridian > p.decDeg) odd = !odd;
    }
    return odd != polygon.enclosesNorthPole;
}

std::vector<std::string> ConstellationBounds::Find(const RaDec& j2000) const {
    const RaDec p = PrecessJ2000ToB1875(j2000);
    std::vector<std::string> found;
    for (const Polygon& polygon : m_polygons) {
        if (!Contains(polygon, p)) continue;
        if (std::find(found.begin(), found.end(), polygon.abbreviation) == found.end())
            found.push_back(polygon.abbreviation);
    }
    return found;
}

}  // namespace catalogue
