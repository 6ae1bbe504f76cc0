/*
 * Turns line figures on the sky into small antialiased pictures and saves them as PNG files.
 * DrawConstellationIcon collects the segments of one id as pairs of unit vectors, projects them
 * onto a plane at their mean direction, scales the result to the icon and then computes each
 * pixel's opacity from its distance to the nearest line and the nearest end point.
 * WriteConstellationIcons runs this for each constellation it is given and treats an empty picture
 * as an error.
 */
#include "tools/catalogue/ConstellationIcons.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>

#include "tools/catalogue/CatalogueError.h"

namespace catalogue {
namespace {

using Vec = std::array<double, 3>;

Vec UnitVector(double raDeg, double decDeg) {
    const double ra = raDeg * M_PI / 180, dec = decDeg * M_PI / 180;
    return {std::cos(dec) * std::cos(ra), std::cos(dec) * std::sin(ra), std::sin(dec)};
}

double Dot(const Vec& a, const Vec& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

Vec Normalized(Vec v) {
    const double n = std::sqrt(Dot(v, v));
    for (double& c : v) c /= n;
    return v;
}

struct Point {
    double x, y;
};

// The projection of p onto the line is clamped to 0..1, so beyond either end the distance is
// measured to that end point. A segment of zero length takes t = 0 and becomes a plain point
// distance instead of dividing by zero.
double SegmentDistance(Point p, Point a, Point b) {
    const double vx = b.x - a.x, vy = b.y - a.y, wx = p.x - a.x, wy = p.y - a.y;
    const double len2 = vx * vx + vy * vy;
    const double t = len2 > 0 ? std::clamp((wx * vx + wy * vy) / len2, 0.0, 1.0) : 0.0;
    return std::hypot(wx - vx * t, wy - vy * t);
}

}  // namespace

Picture DrawConstellationIcon(const std::vector<Game::DataConstellationLine>& lines, std::int32_t id) {
    std::vector<std::pair<Vec, Vec>> segments;
    for (const auto& l : lines)
        if (l.Id == id) segments.push_back({UnitVector(l.RA, l.DEC), UnitVector(l.RA_2, l.DEC_2)});
    Picture p;
    if (segments.empty()) return p;
    // The figure's centre and the tangent plane's axes there: east and north.
    Vec centre{0, 0, 0};
    // An end point shared by several segments is added once for each of them, so the centre leans
    // towards the joints of the figure.
    for (const auto& [a, b] : segments)
        for (int k = 0; k < 3; ++k) centre[k] += a[k] + b[k];
    centre = Normalized(centre);
    Vec east = Normalized({-centre[1], centre[0], 0});
    // With the centre exactly on a pole the vector above has zero length and normalizing it gives
    // NaN. Any direction in the plane serves as east there.
    if (!std::isfinite(east[0])) east = {1, 0, 0};  // a figure centred on a pole
    const Vec north{centre[1] * east[2] - centre[2] * east[1], centre[2] * east[0] - centre[0] * east[2],
                    centre[0] * east[1] - centre[1] * east[0]};
    // Seen from inside the sphere east is on the left.
    auto project = [&](const Vec& v) {
        // Dividing by the cosine of the angle from the centre gives the gnomonic projection. It
        // holds only for points less than 90 degrees from the centre, where d is positive.
        const double d = Dot(v, centre);
        return Point{-Dot(v, east) / d, Dot(v, north) / d};
    };
    std::vector<std::pair<Point, Point>> flat;
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (const auto& [a, b] : segments) {
        const Point pa = project(a), pb = project(b);
        flat.push_back({pa, pb});
        for (const Point& q : {pa, pb}) {
            minX = std::min(minX, q.x), maxX = std::max(maxX, q.x);
            minY = std::min(minY, q.y), maxY = std::max(maxY, q.y);
        }
    }
    const int size = kConstellationIconPx;
    // The floor of 1e-6 keeps the scale finite when the figure collapses to one point. A normal
    // figure's longer side fills 96 - 2 * 10 = 76 pixels.
    const double margin = 10, span = std::max({maxX - minX, maxY - minY, 1e-6});
    const double scale = (size - 2 * margin) / span;
    // These offsets put the middle of the bounding box at the middle of the icon. The signs differ
    // because y grows upwards in the plane and downwards in the picture.
    const double offX = size / 2.0 - (minX + maxX) / 2 * scale, offY = size / 2.0 + (minY + maxY) / 2 * scale;
    for (auto& [a, b] : flat) {
        a = {offX + a.x * scale, offY - a.y * scale};
        b = {offX + b.x * scale, offY - b.y * scale};
    }
    p.width = p.height = size;
    p.rgba.assign(static_cast<std::size_t>(size * size * 4), 0);
    constexpr double kLineHalfWidth = 1.3, kStarRadius = 3.2;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const Point c{x + 0.5, y + 0.5};
            double line = 1e9, star = 1e9;
            for (const auto& [a, b] : flat) {
                line = std::min(line, SegmentDistance(c, a, b));
                star = std::min({star, std::hypot(c.x - a.x, c.y - a.y), std::hypot(c.x - b.x, c.y - b.y)});
            }
            // A line is at full strength up to 0.8 pixels from its axis and fades to nothing at
            // 1.8. The factor 0.7 keeps it fainter than the stars, which are solid up to 2.7
            // pixels and end at 3.7.
            const double lineAlpha = std::clamp(kLineHalfWidth + 0.5 - line, 0.0, 1.0) * 0.7;
            const double starAlpha = std::clamp(kStarRadius + 0.5 - star, 0.0, 1.0);
            const double alpha = std::max(lineAlpha, starAlpha);
            std::uint8_t* px = &p.rgba[static_cast<std::size_t>((y * size + x) * 4)];
            px[0] = px[1] = px[2] = 255;
            px[3] = static_cast<std::uint8_t>(std::lround(alpha * 255));
        }
    return p;
}

void WriteConstellationIcons(const std::vector<Game::DataConstellationName>& constellations,
                             const std::vector<Game::DataConstellationLine>& lines,
                             const std::string& directory) {
    std::filesystem::create_directories(directory);
    for (const auto& c : constellations) {
        const Picture p = DrawConstellationIcon(lines, c.ID);
        // Pictures written before the failing constellation stay on disk.
        if (p.width == 0) throw CatalogueError("constellation " + c.Trans2 + " has no figure to draw");
        WriteFileAtomically(directory + "/" + c.CH + ".png", EncodePng(p));
    }
}

}  // namespace catalogue
