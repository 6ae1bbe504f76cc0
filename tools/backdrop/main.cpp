// quorvia-backdrop: draws the backdrop pictures the sky scene wears.
//
//   quorvia-backdrop --milkyway tools/catalogue/sources/d3-celestial/data/mw.json --out assets/Resources/Backdrop
//
// MilkyWay.png (1024 x 512): the Milky Way's five brightness outlines (GeoJSON multipolygons "ol1" ..
// "ol5", longitude = right ascension in degrees, latitude = declination) filled by the even-odd rule,
// summed, blurred soft, mottled into clouds where it is bright (a fixed noise on the sphere) and kept
// below the stars. It is an equirectangular picture for the engine's sphere mesh seen from inside,
// oriented so that the sphere's +z is right ascension 0 h and its +y the celestial pole: column x
// holds right ascension 360 * (1 - (x + 0.5) / W) degrees (the sphere's u runs from +z through +x,
// which is 18 h), row y (top first) declination 90 - 180 * (y + 0.5) / H.
//
// Landscape.png (3072 x 1536): the ground for a sphere in the horizon frame (u from north through
// east, so column x is azimuth 360 * (x + 0.5) / W, row y altitude 90 - 180 * (y + 0.5) / H): opaque
// ground below the horizon, a dark silhouette of hills and trees a few degrees high, a faint glow
// above it, and the cardinal letters 北 东 南 西 at azimuth 0, 90, 180 and 270, each centred on its
// direction just below the horizon line and about 2.5 degrees tall, the size of a label. The picture
// has 8.5 pixels per degree, so a letter is some 21 pixels tall and stays sharp at the opening 50°
// view (at 2048 x 1024 it was magnified sevenfold and blurred; 4096 x 2048 is sharper still but
// costs about 90 MB more at run time for a few labels).
//
// Every picture is written whole or not at all; a damaged source is a message and exit status 1.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render/Screenshot.h"
#include "engine/text/Font.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

struct LonLat {
    double lonDeg;
    double latDeg;
};
using Ring = std::vector<LonLat>;

// One brightness level: every ring of its multipolygon (outer rings and holes alike; even-odd).
struct Level {
    std::string id;
    std::vector<Ring> rings;
};

bool ReadOutline(const std::string& path, std::vector<Level>& levels, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("features") || !doc["features"].is_array()) {
        error = path + " is not a GeoJSON feature collection";
        return false;
    }
    for (const auto& feature : doc["features"]) {
        Level level;
        level.id = feature.value("id", std::string());
        const auto geometry = feature.find("geometry");
        if (geometry == feature.end() || !geometry->is_object() || geometry->value("type", "") != "MultiPolygon" ||
            !geometry->contains("coordinates") || !(*geometry)["coordinates"].is_array()) {
            error = path + ": feature \"" + level.id + "\" is not a multipolygon";
            return false;
        }
        for (const auto& polygon : (*geometry)["coordinates"]) {
            if (!polygon.is_array()) continue;
            for (const auto& ringJson : polygon) {
                if (!ringJson.is_array()) continue;
                Ring ring;
                for (const auto& point : ringJson) {
                    if (!point.is_array() || point.size() < 2 || !point[0].is_number() || !point[1].is_number()) {
                        error = path + ": a point of \"" + level.id + "\" is not [longitude, latitude]";
                        return false;
                    }
                    ring.push_back({point[0].get<double>(), point[1].get<double>()});
                }
                if (ring.size() >= 3) level.rings.push_back(std::move(ring));
            }
        }
        levels.push_back(std::move(level));
    }
    if (levels.empty()) {
        error = path + " holds no outlines";
        return false;
    }
    return true;
}

double Wrap360(double deg) {
    double d = std::fmod(deg, 360.0);
    return d < 0 ? d + 360.0 : d;
}

// Coverage (0..1 per pixel, rows top first) of one level on the W x H right-ascension/declination
// grid. Parity is counted up each column from the south celestial pole, which no level covers, so
// rings that run once around the sky (the band's edges) fill correctly. Each column is sampled at
// `samples` right ascensions; along a column the coverage of every pixel is exact.
std::vector<float> FillLevel(const Level& level, int width, int height, int samples) {
    struct Edge {
        double lon0, dLon, lat0, dLat;
    };
    std::vector<Edge> edges;
    for (const Ring& ring : level.rings) {
        for (std::size_t i = 0; i < ring.size(); ++i) {
            const LonLat& a = ring[i];
            const LonLat& b = ring[(i + 1) % ring.size()];
            double d = b.lonDeg - a.lonDeg;
            // The short way round: an edge across the ±180° seam is a short edge, not a long one.
            if (d > 180) d -= 360;
            if (d < -180) d += 360;
            if (d == 0) continue;  // meridian-parallel edges do not cross a column
            edges.push_back({Wrap360(a.lonDeg), d, a.latDeg, b.latDeg - a.latDeg});
        }
    }
    std::vector<float> cover(static_cast<std::size_t>(width) * height, 0.0f);
    std::vector<double> crossings;
    for (int x = 0; x < width; ++x) {
        for (int s = 0; s < samples; ++s) {
            const double u = (x + (s + 0.5) / samples) / width;
            const double ra = Wrap360(360.0 * (1.0 - u));
            crossings.clear();
            for (const Edge& e : edges) {
                // Fraction t along the edge where it meets this right ascension, half-open [0, 1).
                const double along = e.dLon > 0 ? Wrap360(ra - e.lon0) : Wrap360(e.lon0 - ra);
                const double span = std::fabs(e.dLon);
                if (along >= span) continue;
                const double t = along / span;
                crossings.push_back(e.lat0 + e.dLat * t);
            }
            std::sort(crossings.begin(), crossings.end());
            // Inside between crossings 0-1, 2-3, ... (declination rising from the south pole).
            for (std::size_t k = 0; k + 1 < crossings.size(); k += 2) {
                const double lo = crossings[k], hi = crossings[k + 1];
                // Rows: declination 90 - 180 * y / H at the top edge of row y.
                const double yTop = (90.0 - hi) / 180.0 * height;
                const double yBottom = (90.0 - lo) / 180.0 * height;
                const int first = std::max(0, static_cast<int>(std::floor(yTop)));
                const int last = std::min(height - 1, static_cast<int>(std::floor(yBottom)));
                for (int y = first; y <= last; ++y) {
                    const double overlap = std::min<double>(y + 1, yBottom) - std::max<double>(y, yTop);
                    if (overlap > 0) cover[static_cast<std::size_t>(y) * width + x] += static_cast<float>(overlap / samples);
                }
            }
        }
    }
    return cover;
}

// Three box passes of radius r: close to a Gaussian. Columns wrap round (the sky is a cylinder in
// right ascension); rows stop at the poles.
void Blur(std::vector<float>& img, int width, int height, int r) {
    std::vector<float> tmp(img.size());
    const float norm = 1.0f / static_cast<float>(2 * r + 1);
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < height; ++y) {
            const float* row = &img[static_cast<std::size_t>(y) * width];
            float sum = 0;
            for (int k = -r; k <= r; ++k) sum += row[((k % width) + width) % width];
            for (int x = 0; x < width; ++x) {
                tmp[static_cast<std::size_t>(y) * width + x] = sum * norm;
                sum += row[(x + r + 1) % width] - row[((x - r) % width + width) % width];
            }
        }
        for (int x = 0; x < width; ++x) {
            for (int y = 0; y < height; ++y) {
                float sum = 0;
                for (int k = -r; k <= r; ++k) {
                    const int yy = std::clamp(y + k, 0, height - 1);
                    sum += tmp[static_cast<std::size_t>(yy) * width + x];
                }
                img[static_cast<std::size_t>(y) * width + x] = sum * norm;
            }
        }
    }
}

std::uint8_t Byte(double v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); }

// Smooth value noise on the sphere (a lattice in 3D, so the picture has no seam at 0 h and no pinch at
// the poles), summed over a few octaves: the mottling of the Milky Way's star clouds. Deterministic.
double Lattice3(int x, int y, int z) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u ^
                      static_cast<std::uint32_t>(z) * 83492791u;
    h ^= h >> 16, h *= 0x7feb352du, h ^= h >> 15, h *= 0x846ca68bu, h ^= h >> 16;
    return static_cast<double>(h >> 8) / 16777216.0;
}

double ValueNoise3(double x, double y, double z) {
    const int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y)),
              zi = static_cast<int>(std::floor(z));
    auto smooth = [](double t) { return t * t * (3 - 2 * t); };
    const double fx = smooth(x - xi), fy = smooth(y - yi), fz = smooth(z - zi);
    double corner[2][2][2];
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            for (int k = 0; k < 2; ++k) corner[i][j][k] = Lattice3(xi + i, yi + j, zi + k);
    auto lerp = [](double a, double b, double t) { return a + (b - a) * t; };
    return lerp(
        lerp(lerp(corner[0][0][0], corner[1][0][0], fx), lerp(corner[0][1][0], corner[1][1][0], fx), fy),
        lerp(lerp(corner[0][0][1], corner[1][0][1], fx), lerp(corner[0][1][1], corner[1][1][1], fx), fy), fz);
}

double CloudNoise(double x, double y, double z) {
    double sum = 0, amplitude = 0.5, norm = 0, scale = 9.0;  // the first octave: clouds some 6 degrees across
    for (int octave = 0; octave < 4; ++octave, amplitude *= 0.5, scale *= 2.1) {
        sum += amplitude * ValueNoise3(x * scale + 11.3 * octave, y * scale, z * scale);
        norm += amplitude;
    }
    return sum / norm;
}

bool MakeMilkyWay(const std::vector<Level>& levels, const std::filesystem::path& out) {
    constexpr int kWidth = 1024, kHeight = 512;
    // The brightest clouds reach about a fifth of full white, where they show at the opening 50 degree
    // view in a dark sky, yet stay below the peak of a magnitude-5 star there (about 0.3, see the star
    // photometry); the faintest outline keeps a trace of the band.
    constexpr double kPeak = 0.2;
    std::vector<float> sum(static_cast<std::size_t>(kWidth) * kHeight, 0.0f);
    for (const Level& level : levels) {
        const std::vector<float> c = FillLevel(level, kWidth, kHeight, 4);
        for (std::size_t i = 0; i < sum.size(); ++i) sum[i] += std::min(c[i], 1.0f);
    }
    Blur(sum, kWidth, kHeight, 3);
    std::vector<std::uint8_t> rgba(sum.size() * 4);
    for (int y = 0; y < kHeight; ++y) {
        const double dec = (90.0 - 180.0 * (y + 0.5) / kHeight) * kPi / 180.0;
        for (int x = 0; x < kWidth; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * kWidth + x;
            const double level = sum[i] / static_cast<double>(levels.size());  // 0 .. 1
            const double ra = 2 * kPi * (1.0 - (x + 0.5) / kWidth);
            // Mottling that grows with the brightness: the inner band breaks into clouds and lanes,
            // the faint outskirts stay smooth.
            const double cloud =
                CloudNoise(std::cos(dec) * std::cos(ra), std::cos(dec) * std::sin(ra), std::sin(dec));
            const double mottled = level * (1.0 + 0.9 * level * (cloud - 0.5));
            const double v = std::clamp(mottled, 0.0, 1.0) * kPeak;
            // Bright star clouds are a little warmer than the bluish faint band.
            const double warm = std::clamp(level * 1.2 - 0.2, 0.0, 1.0);
            rgba[i * 4 + 0] = Byte(v * (0.84 + 0.16 * warm));
            rgba[i * 4 + 1] = Byte(v * (0.91 + 0.04 * warm));
            rgba[i * 4 + 2] = Byte(v * (1.00 - 0.08 * warm));
            rgba[i * 4 + 3] = 255;
        }
    }
    return engine::WritePng((out / "MilkyWay.png").string(), kWidth, kHeight, rgba);
}

// Height of the horizon silhouette (degrees above the horizon) at an azimuth (degrees): rolling hills
// from a few sines, with clumps of trees.
double SilhouetteDeg(double azDeg) {
    const double a = azDeg * kPi / 180.0;
    double h = 2.0 + 1.0 * std::sin(2 * a + 1.1) + 0.6 * std::sin(5 * a + 0.3) + 0.3 * std::sin(11 * a + 2.0) +
               0.12 * std::sin(29 * a + 0.5);
    // Tree clumps: narrow rounded bumps at fixed azimuths.
    static const double kTrees[][3] = {{23, 1.6, 1.4},  {31, 1.1, 0.9},  {68, 2.0, 1.2},  {112, 1.4, 1.0},
                                       {151, 2.2, 1.6}, {158, 1.2, 0.8}, {205, 1.8, 1.3}, {247, 1.5, 1.1},
                                       {296, 2.4, 1.5}, {302, 1.3, 0.9}, {338, 1.7, 1.2}};
    for (const auto& t : kTrees) {
        double d = std::fabs(azDeg - t[0]);
        d = std::min(d, 360.0 - d);
        if (d < t[2]) h = std::max(h, 1.6 + 1.6 * t[1] * std::sqrt(1.0 - (d / t[2]) * (d / t[2])));
    }
    return std::max(0.25, h);
}

bool MakeLandscape(const std::filesystem::path& out) {
    constexpr int kWidth = 3072, kHeight = 1536;
    std::shared_ptr<engine::Font> font = engine::Font::Default();
    if (!font || font->IsBuiltin() || !font->HasGlyph(U'北')) {
        std::cerr << "quorvia-backdrop: the Chinese font is missing (install fonts-wqy-microhei); landscape not drawn\n";
        return false;
    }
    const double pxPerDeg = kHeight / 180.0;
    std::vector<double> r(static_cast<std::size_t>(kWidth) * kHeight), g(r.size()), b(r.size()), a(r.size());
    for (int y = 0; y < kHeight; ++y) {
        const double alt = 90.0 - 180.0 * (y + 0.5) / kHeight;
        for (int x = 0; x < kWidth; ++x) {
            const double az = 360.0 * (x + 0.5) / kWidth;
            const std::size_t i = static_cast<std::size_t>(y) * kWidth + x;
            const double top = SilhouetteDeg(az);
            // Coverage of the silhouette at this pixel, smoothed over one pixel.
            const double inside = std::clamp((top - alt) * pxPerDeg + 0.5, 0.0, 1.0);
            if (alt < 0) {
                // Ground: dark green-grey, darker towards the nadir.
                const double depth = std::clamp(-alt / 90.0, 0.0, 1.0);
                r[i] = 0.060 - 0.035 * depth;
                g[i] = 0.075 - 0.040 * depth;
                b[i] = 0.062 - 0.034 * depth;
                a[i] = 1.0;
            } else if (inside > 0) {
                r[i] = 0.020;
                g[i] = 0.026;
                b[i] = 0.024;
                a[i] = inside;
            }
            // Glow of the air above the silhouette, fading over six degrees.
            if (alt >= 0 && inside < 1) {
                const double glow = 0.28 * std::exp(-(alt - top) / 2.5);
                const double ga = glow * (1.0 - inside);
                const double na = a[i] + ga * (1.0 - a[i]);
                if (na > 0) {
                    r[i] = (r[i] * a[i] + 0.16 * ga * (1.0 - a[i])) / na;
                    g[i] = (g[i] * a[i] + 0.20 * ga * (1.0 - a[i])) / na;
                    b[i] = (b[i] * a[i] + 0.30 * ga * (1.0 - a[i])) / na;
                }
                a[i] = na;
            }
        }
    }
    // The cardinal letters: ink 2.5 degrees tall (the font size is scaled from the ink height of 北,
    // so the four share one size), the ink box centred on its azimuth with its top edge 0.8 degrees
    // below the horizon, clear of the silhouette that stands above it.
    const struct {
        char32_t letter;
        double azDeg;
    } kCardinals[] = {{U'北', 0}, {U'东', 90}, {U'南', 180}, {U'西', 270}};
    constexpr double kLetterDeg = 2.5, kLetterTopDeg = -0.8;
    constexpr float kTrialPx = 100.0f;
    const engine::GlyphBitmap trial = font->Rasterise(U'北', kTrialPx);
    if (trial.height <= 0) {
        std::cerr << "quorvia-backdrop: the font gives 北 no outline; landscape not drawn\n";
        return false;
    }
    const float sizePx = static_cast<float>(kTrialPx * kLetterDeg * pxPerDeg / trial.height);
    for (const auto& c : kCardinals) {
        const engine::GlyphBitmap glyph = font->Rasterise(c.letter, sizePx);
        // Centre of the ink box in picture pixels (x from the left, y from the top).
        const double cx = c.azDeg / 360.0 * kWidth;
        const double cy = (90.0 - kLetterTopDeg) / 180.0 * kHeight + glyph.height / 2.0;
        const int left = static_cast<int>(std::lround(cx - glyph.width / 2.0));
        const int top = static_cast<int>(std::lround(cy - glyph.height / 2.0));
        for (int gy = 0; gy < glyph.height; ++gy) {
            for (int gx = 0; gx < glyph.width; ++gx) {
                const double cov = glyph.coverage[static_cast<std::size_t>(gy) * glyph.width + gx] / 255.0;
                if (cov <= 0) continue;
                const int x = ((left + gx) % kWidth + kWidth) % kWidth;
                const int y = top + gy;
                if (y < 0 || y >= kHeight) continue;
                const std::size_t i = static_cast<std::size_t>(y) * kWidth + x;
                r[i] = r[i] * (1 - cov) + 0.86 * cov;
                g[i] = g[i] * (1 - cov) + 0.66 * cov;
                b[i] = b[i] * (1 - cov) + 0.38 * cov;
            }
        }
    }
    std::vector<std::uint8_t> rgba(r.size() * 4);
    for (std::size_t i = 0; i < r.size(); ++i) {
        rgba[i * 4 + 0] = Byte(r[i]);
        rgba[i * 4 + 1] = Byte(g[i]);
        rgba[i * 4 + 2] = Byte(b[i]);
        rgba[i * 4 + 3] = Byte(a[i]);
    }
    return engine::WritePng((out / "Landscape.png").string(), kWidth, kHeight, rgba);
}

int Usage() {
    std::cerr << "usage: quorvia-backdrop --milkyway mw.json --out assets/Resources/Backdrop\n";
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string outline, outDir;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--milkyway" && i + 1 < argc) outline = argv[++i];
        else if (arg == "--out" && i + 1 < argc) outDir = argv[++i];
        else return Usage();
    }
    if (outline.empty() || outDir.empty()) return Usage();
    std::vector<Level> levels;
    std::string error;
    if (!ReadOutline(outline, levels, error)) {
        std::cerr << "quorvia-backdrop: " << error << "; nothing written\n";
        return 1;
    }
    std::error_code ec;
    std::filesystem::create_directories(outDir, ec);
    if (ec) {
        std::cerr << "quorvia-backdrop: cannot make " << outDir << ": " << ec.message() << "\n";
        return 1;
    }
    if (!MakeMilkyWay(levels, outDir)) {
        std::cerr << "quorvia-backdrop: MilkyWay.png could not be written\n";
        return 1;
    }
    if (!MakeLandscape(outDir)) return 1;
    std::cout << "quorvia-backdrop: wrote MilkyWay.png and Landscape.png to " << outDir << "\n";
    return 0;
}
