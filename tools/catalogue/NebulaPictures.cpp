#include "tools/catalogue/NebulaPictures.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>

#include "tools/catalogue/CatalogueError.h"
#include "tools/catalogue/IndexedPng.h"

namespace catalogue {
namespace {

struct Rgb {
    float r, g, b;
};

Rgb Mix(const Rgb& a, const Rgb& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

float Smoothstep(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

std::uint32_t HashName(const std::string& name) {
    std::uint32_t h = 2166136261u;  // FNV-1a
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    return h;
}

std::uint32_t Mix32(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

// A small deterministic generator (not for anything but pictures).
class Random {
public:
    explicit Random(std::uint32_t seed) : m_state(seed ? seed : 1u) {}
    float Next() {  // 0 .. 1
        m_state = Mix32(m_state + 0x9e3779b9u);
        return static_cast<float>(m_state >> 8) / 16777216.0f;
    }
    float Gaussian() {  // Box–Muller
        const float u1 = std::max(Next(), 1e-7f), u2 = Next();
        return std::sqrt(-2.0f * std::log(u1)) * std::cos(6.2831853f * u2);
    }

private:
    std::uint32_t m_state;
};

// Value noise on a lattice, smoothly interpolated, and its fractal sum.
float Lattice(std::uint32_t seed, int x, int y) {
    return static_cast<float>(Mix32(seed ^ Mix32(static_cast<std::uint32_t>(x) * 73856093u ^
                                                 static_cast<std::uint32_t>(y) * 19349663u)) >>
                              8) /
           16777216.0f;
}

float ValueNoise(std::uint32_t seed, float x, float y) {
    const int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(xi), fy = y - static_cast<float>(yi);
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float a = Lattice(seed, xi, yi), b = Lattice(seed, xi + 1, yi);
    const float c = Lattice(seed, xi, yi + 1), d = Lattice(seed, xi + 1, yi + 1);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

float Fbm(std::uint32_t seed, float x, float y, int octaves = 5) {
    float sum = 0, amplitude = 0.5f, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amplitude * ValueNoise(seed + static_cast<std::uint32_t>(i) * 1013u, x, y);
        norm += amplitude;
        x = x * 2.03f + 17.1f;
        y = y * 2.03f - 9.7f;
        amplitude *= 0.5f;
    }
    return sum / norm;
}

// A floating-point canvas of light: each pixel holds the colour it adds to the sky (the app blends the
// pictures additively, colour times alpha), built up by the drawing functions below.
class Canvas {
public:
    explicit Canvas(int size) : m_size(size), m_light(std::size_t(size) * size * 3, 0.0f) {}
    int Size() const { return m_size; }
    // Picture coordinates of a pixel centre: u to the right, v up, both -1 .. 1.
    float U(int x) const { return (static_cast<float>(x) + 0.5f) / static_cast<float>(m_size) * 2 - 1; }
    float V(int y) const { return 1 - (static_cast<float>(y) + 0.5f) / static_cast<float>(m_size) * 2; }
    void Add(int x, int y, const Rgb& colour, float intensity) {
        if (x < 0 || y < 0 || x >= m_size || y >= m_size || intensity <= 0) return;
        const std::size_t i = std::size_t(y) * m_size + x;
        m_light[i * 3] += colour.r * intensity;
        m_light[i * 3 + 1] += colour.g * intensity;
        m_light[i * 3 + 2] += colour.b * intensity;
    }
    // A star centred at picture coordinates (u, v): a gaussian of `sigmaPx` pixels, `peak` at its centre.
    void Star(float u, float v, float sigmaPx, const Rgb& colour, float peak) {
        const float cx = (u + 1) / 2 * static_cast<float>(m_size) - 0.5f;
        const float cy = (1 - v) / 2 * static_cast<float>(m_size) - 0.5f;
        const int reach = static_cast<int>(std::ceil(sigmaPx * 3));
        for (int y = static_cast<int>(std::lround(cy)) - reach;
             y <= static_cast<int>(std::lround(cy)) + reach; ++y)
            for (int x = static_cast<int>(std::lround(cx)) - reach;
                 x <= static_cast<int>(std::lround(cx)) + reach; ++x) {
                const float dx = static_cast<float>(x) - cx, dy = static_cast<float>(y) - cy;
                Add(x, y, colour, peak * std::exp(-(dx * dx + dy * dy) / (2 * sigmaPx * sigmaPx)));
            }
    }
    // Pixels per picture unit (the picture is 2 units wide).
    float PxPerUnit() const { return static_cast<float>(m_size) / 2; }
    Picture Finish() const;

private:
    int m_size;
    std::vector<float> m_light;
};

// Tone mapping and a few colours: the light of each pixel becomes an intensity (its brightest
// channel, compressed so that cores saturate softly) and a hue. Hues are clustered into at most kHues
// colours and intensities into levels, so that a picture has at most 256 distinct pixels and is
// stored as an indexed PNG; bright levels whiten, as a photograph's bright parts do.
constexpr int kHues = 3;

Picture Canvas::Finish() const {
    const std::size_t n = std::size_t(m_size) * m_size;
    std::vector<float> intensity(n, 0.0f);
    std::vector<Rgb> hue(n, Rgb{1, 1, 1});
    for (int y = 0; y < m_size; ++y)
        for (int x = 0; x < m_size; ++x) {
            const std::size_t i = std::size_t(y) * m_size + x;
            const float r = m_light[i * 3], g = m_light[i * 3 + 1], b = m_light[i * 3 + 2];
            const float peak = std::max({r, g, b});
            if (peak <= 1e-5f) continue;
            // A round fade at the border: no picture shows its square, whatever it is turned by.
            const float radius = std::sqrt(U(x) * U(x) + V(y) * V(y));
            const float edge = 1 - Smoothstep(0.8f, 0.98f, radius);
            const float level = (1 - std::exp(-peak)) * edge;
            intensity[i] = level;
            hue[i] = Rgb{r / peak, g / peak, b / peak};
        }

    // Hue clusters: k-means on the hues weighted by intensity, seeded by the mean hue and then the hue
    // farthest from the seeds so far (deterministic).
    auto distance = [](const Rgb& a, const Rgb& b) {
        return (a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b);
    };
    std::vector<Rgb> centres;
    {
        Rgb sum{0, 0, 0};
        float weight = 0;
        for (std::size_t i = 0; i < n; ++i)
            sum = {sum.r + hue[i].r * intensity[i], sum.g + hue[i].g * intensity[i],
                   sum.b + hue[i].b * intensity[i]},
            weight += intensity[i];
        centres.push_back(weight > 0 ? Rgb{sum.r / weight, sum.g / weight, sum.b / weight} : Rgb{1, 1, 1});
    }
    while (static_cast<int>(centres.size()) < kHues) {
        float farthest = 0;
        std::size_t at = 0;
        for (std::size_t i = 0; i < n; ++i) {
            if (intensity[i] < 0.02f) continue;
            float nearest = 1e9f;
            for (const Rgb& c : centres) nearest = std::min(nearest, distance(hue[i], c));
            if (nearest * intensity[i] > farthest) farthest = nearest * intensity[i], at = i;
        }
        if (farthest < 0.004f) break;
        centres.push_back(hue[at]);
    }
    std::vector<int> cluster(n, 0);
    for (int iteration = 0; iteration < 8; ++iteration) {
        std::vector<Rgb> sums(centres.size(), Rgb{0, 0, 0});
        std::vector<float> weights(centres.size(), 0.0f);
        for (std::size_t i = 0; i < n; ++i) {
            if (intensity[i] <= 0) continue;
            int best = 0;
            for (std::size_t k = 1; k < centres.size(); ++k)
                if (distance(hue[i], centres[k]) < distance(hue[i], centres[best]))
                    best = static_cast<int>(k);
            cluster[i] = best;
            const float w = intensity[i] + 1e-4f;
            sums[best] = {sums[best].r + hue[i].r * w, sums[best].g + hue[i].g * w,
                          sums[best].b + hue[i].b * w};
            weights[best] += w;
        }
        for (std::size_t k = 0; k < centres.size(); ++k)
            if (weights[k] > 0)
                centres[k] = {sums[k].r / weights[k], sums[k].g / weights[k], sums[k].b / weights[k]};
    }

    // Intensity levels per hue, denser towards the faint end where the eye tells steps apart on a
    // dark sky; level values strictly increase so no two palette entries coincide.
    const int levels = 255 / static_cast<int>(centres.size());
    std::vector<int> levelAlpha(levels + 1, 0);
    for (int j = 1; j <= levels; ++j)
        levelAlpha[j] = std::max(levelAlpha[j - 1] + 1,
                                 static_cast<int>(std::lround(255.0 * std::pow(double(j) / levels, 1.6))));
    for (int j = levels; j >= 1 && levelAlpha[j] > 255 - (levels - j); --j)
        levelAlpha[j] = 255 - (levels - j);

    Picture p;
    p.width = p.height = m_size;
    p.rgba.assign(n * 4, 0);
    for (std::size_t i = 0; i < n; ++i) {
        const float target = intensity[i] * 255;
        if (target < 0.5f) continue;
        const auto nearest = std::min_element(levelAlpha.begin(), levelAlpha.end(), [&](int a, int b) {
            return std::fabs(static_cast<float>(a) - target) < std::fabs(static_cast<float>(b) - target);
        });
        if (*nearest == 0) continue;  // fully transparent pixels carry no colour
        // Bright parts whiten by their level, not by their own hue, so that the whitening follows
        // the smooth intensity and no edge between two hues shows when the picture is magnified.
        const Rgb c = Mix(centres[cluster[i]], Rgb{1, 1, 1},
                          0.55f * Smoothstep(0.55f, 0.95f, static_cast<float>(*nearest) / 255.0f));
        const float top = std::max({c.r, c.g, c.b, 1e-6f});
        p.rgba[i * 4] = static_cast<std::uint8_t>(std::lround(c.r / top * 255));
        p.rgba[i * 4 + 1] = static_cast<std::uint8_t>(std::lround(c.g / top * 255));
        p.rgba[i * 4 + 2] = static_cast<std::uint8_t>(std::lround(c.b / top * 255));
        p.rgba[i * 4 + 3] = static_cast<std::uint8_t>(*nearest);
    }
    return p;
}

const Rgb kWarmWhite{1.0f, 0.86f, 0.68f};
const Rgb kBlueWhite{0.76f, 0.85f, 1.0f};
const Rgb kStarWhite{0.92f, 0.95f, 1.0f};
const Rgb kHydrogenRed{1.0f, 0.2f, 0.3f};
const Rgb kOxygenTeal{0.35f, 1.0f, 0.85f};

// Noise with sharp crests: 1 where the noise crosses its middle, for filaments and arm edges.
float Ridges(std::uint32_t seed, float x, float y, int octaves = 5) {
    return 1 - std::fabs(Fbm(seed, x, y, octaves) - 0.5f) * 2;
}

// Galaxies: an exponential disc flattened by the catalogue's axis ratio, a rounder bulge and a
// star-like nucleus; spiral arms (a logarithmic spiral in the disc's own plane, seen foreshortened)
// where the disc is large enough to show them, and a dust lane along discs seen nearly edge-on. The
// catalogue's outline (its major axis) is where the disc has faded to a few per cent.
void DrawGalaxy(Canvas& c, const NebulaPicture& d, std::uint32_t seed) {
    const float a = static_cast<float>(d.majorFraction);  // semi-major axis, picture units
    const float q = std::max(static_cast<float>(d.axisRatio), 0.12f);
    const float qBulge = q + (1 - q) * 0.55f;
    const bool resolved = a * c.PxPerUnit() >= 24;  // arms need some 50 pixels across the disc
    const float faceOn = Smoothstep(0.25f, 0.8f, q);
    const float armContrast = resolved ? 0.12f + 0.6f * faceOn : 0.08f;
    // Inclined discs wind tighter, so their arms read as the arcs of dust seen on tilted galaxies.
    const float winding =
        (2.8f + 1.5f * Lattice(seed, 1, 2)) * (3 - 2 * faceOn) * (Lattice(seed, 3, 4) < 0.5f ? -1.0f : 1.0f);
    const float phase = 6.2831853f * Lattice(seed, 5, 6);
    const float edgeOn = 1 - Smoothstep(0.25f, 0.6f, q);
    const float laneOffset = (Lattice(seed, 7, 8) - 0.5f) * 0.5f * a * q;
    for (int y = 0; y < c.Size(); ++y)
        for (int x = 0; x < c.Size(); ++x) {
            const float u = c.U(x), v = c.V(y);
            const float ex = u / (a * q), ey = v / a;  // the disc's own plane, 1 at the outline
            const float r = std::sqrt(ex * ex + ey * ey);
            if (r > 1.6f) continue;
            const float rb = std::sqrt((u / (a * qBulge)) * (u / (a * qBulge)) + ey * ey);
            const float angle = std::atan2(ey, ex);
            const float spiral = 0.5f + 0.5f * std::cos(2 * (angle - winding * std::log(r + 0.04f)) + phase +
                                                        2.0f * (Fbm(seed + 21, ex * 2, ey * 2) - 0.5f));
            const float arms = std::pow(spiral, 1.5f);
            const float mottle = Fbm(seed, ex * 5 + 3, ey * 5, 4);
            float disc = 0.8f * std::exp(-r * 2.4f) * Smoothstep(1.4f, 0.85f, r);
            const float contrast = armContrast * Smoothstep(0.08f, 0.3f, r);  // the bulge shows no arms
            disc *= (1 - contrast) + contrast * 2.0f * arms * (0.6f + 0.8f * mottle);
            // Dust lane: dark along the major axis, a little off centre, away from the bulge's middle.
            const float lane = 1 - 0.8f * edgeOn *
                                       std::exp(-std::pow((u - laneOffset) / (0.22f * a * q + 0.01f), 2.0f)) *
                                       Smoothstep(0.04f, 0.22f, std::fabs(ey));
            const float bulge = 1.5f * std::exp(-std::pow(rb / 0.13f, 0.7f) * 1.6f);
            const float nucleus = 1.5f * std::exp(-std::pow(rb * a * c.PxPerUnit() / 1.2f, 2.0f));
            // Star-forming knots along the arms of discs that show them.
            const float knots = resolved ? 0.5f * faceOn *
                                               Smoothstep(0.68f, 0.85f, Fbm(seed + 33, ex * 7, ey * 7, 3)) *
                                               arms * std::exp(-r * 2.0f) * Smoothstep(0.15f, 0.3f, r)
                                         : 0.0f;
            c.Add(x, y, Mix(kWarmWhite, kBlueWhite, Smoothstep(0.05f, 0.45f, r)), (disc + bulge) * lane);
            c.Add(x, y, Rgb{0.7f, 0.8f, 1.0f}, knots * lane);
            c.Add(x, y, Rgb{1.0f, 0.95f, 0.85f}, nucleus);
        }
}

// The faint outer disc around a main galaxy picture (an extra picture over a wider field).
void DrawGalaxyHalo(Canvas& c, const NebulaPicture& d, std::uint32_t seed) {
    const float a = static_cast<float>(d.majorFraction);
    const float q = std::max(static_cast<float>(d.axisRatio), 0.12f) * 0.8f + 0.2f;
    for (int y = 0; y < c.Size(); ++y)
        for (int x = 0; x < c.Size(); ++x) {
            const float u = c.U(x), v = c.V(y);
            const float r = std::sqrt((u / (a * q)) * (u / (a * q)) + (v / a) * (v / a));
            const float glow = 0.09f * std::exp(-r * 1.3f) * (0.8f + 0.4f * Fbm(seed, u * 3, v * 3, 3));
            c.Add(x, y, Mix(kBlueWhite, kWarmWhite, 0.3f), glow);
        }
}

// Globular clusters: King's profile (a dense core, a tidal edge at the catalogue's radius) as the
// unresolved glow, and stars drawn from the same profile that take over towards the edge, where the
// cluster is resolved: a bright concentrated ball fading into scattered stars.
void DrawGlobular(Canvas& c, const NebulaPicture& d, std::uint32_t seed) {
    const float tidal =
        std::min(static_cast<float>(std::max(d.majorFraction, 0.2)) * 1.15f, 0.78f);  // picture units
    const float core = tidal * 0.09f;
    auto king = [&](float r) {
        if (r >= tidal) return 0.0f;
        const float edge = 1 / std::sqrt(1 + (tidal / core) * (tidal / core));
        const float f = 1 / std::sqrt(1 + (r / core) * (r / core)) - edge;
        return f * f / ((1 - edge) * (1 - edge));
    };
    for (int y = 0; y < c.Size(); ++y)
        for (int x = 0; x < c.Size(); ++x) {
            const float r = std::sqrt(c.U(x) * c.U(x) + c.V(y) * c.V(y));
            c.Add(x, y, kWarmWhite, 1.4f * std::pow(king(r), 0.8f));
        }
    Random rnd(seed);
    const int stars = std::clamp(c.Size() * c.Size() / 6, 400, 6000);
    // Radii with the surface density 1 / (1 + (r/core)^2): its cumulative inverts in closed form.
    const float span = std::log(1 + (tidal / core) * (tidal / core));
    const float sigma = 0.55f;
    for (int i = 0; i < stars; ++i) {
        const float r = core * std::sqrt(std::exp(rnd.Next() * span) - 1);
        const float phi = 6.2831853f * rnd.Next();
        const float bright = std::pow(rnd.Next(), 5.0f);
        const float kind = rnd.Next();
        const Rgb colour = bright > 0.3f && kind < 0.4f ? Rgb{1.0f, 0.8f, 0.6f}
                           : kind < 0.15f               ? kBlueWhite
                                                        : Rgb{1.0f, 0.95f, 0.88f};
        c.Star(r * std::cos(phi), r * std::sin(phi), sigma * (1 + 0.6f * bright), colour,
               0.12f + 1.0f * bright);
    }
}

// Open clusters: a loose group of stars of very different brightness, somewhat concentrated, young
// and blue-white with a few yellow giants, over a trace of unresolved light. The brightest members
// are the catalogue's own stars, drawn sharp over the picture, so the picture's stars are its fainter
// members: small and dim (a third of full light at most), never competing with the real ones.
void DrawStarGroup(Canvas& c, const NebulaPicture& d, std::uint32_t seed, float glow, float density) {
    Random rnd(seed);
    const float radius = std::min(static_cast<float>(std::max(d.majorFraction, 0.25)), 0.72f);
    const int count = std::clamp(static_cast<int>(static_cast<float>(c.Size()) * density), 20, 400);
    for (int y = 0; y < c.Size(); ++y)
        for (int x = 0; x < c.Size(); ++x) {
            const float r2 = (c.U(x) * c.U(x) + c.V(y) * c.V(y)) / (radius * radius);
            c.Add(x, y, kBlueWhite, glow * std::exp(-r2 * 1.5f));
        }
    const float sigma = 0.5f;
    for (int i = 0; i < count; ++i) {
        const float r = radius * 1.1f * std::pow(rnd.Next(), 0.8f), phi = 6.2831853f * rnd.Next();
        const float bright = std::pow(rnd.Next(), 3.0f);
        const Rgb colour =
            rnd.Next() < 0.12f ? Rgb{1.0f, 0.8f, 0.55f} : Mix(kBlueWhite, kStarWhite, rnd.Next());
        c.Star(r * std::cos(phi), r * std::sin(phi), sigma * (0.9f + 0.4f * bright), colour,
               0.12f + 0.3f * bright);
    }
}

// Emission nebulae: hydrogen-red clouds, irregular (a warped, elongated envelope), with bright
// crests, dark dust lanes and a brighter, whiter ionised heart around a few hot stars.
void DrawEmission(Canvas& c, const NebulaPicture& d, std::uint32_t seed) {
    const float a = std::min(static_cast<float>(std::max(d.majorFraction, 0.3)), 0.75f);
    const float q = std::max(static_cast<float>(d.axisRatio), 0.45f);
    for (int y = 0; y < c.Size(); ++y)
        for (int x = 0; x < c.Size(); ++x) {
            const float u = c.U(x) / (a * q), v = c.V(y) / a;
            const float wu = u + 0.7f * (Fbm(seed + 7, u * 1.3f, v * 1.3f, 4) - 0.5f);
            const float wv = v + 0.7f * (Fbm(seed + 11, u * 1.3f + 5, v * 1.3f, 4) - 0.5f);
            const float r2 = wu * wu + wv * wv;
            const float envelope = std::exp(-r2 * 1.8f);
            if (envelope < 0.002f) continue;
            const float cloud = Smoothstep(0.3f, 0.75f, Fbm(seed, wu * 2.2f, wv * 2.2f));
            const float crests = std::pow(Ridges(seed + 3, wu * 2.6f, wv * 2.6f, 4), 4.0f);
            const float dust = Smoothstep(0.5f, 0.68f, Fbm(seed + 5, wu * 2.4f + 11, wv * 2.4f, 4));
            const float heart = std::exp(-r2 / 0.09f);
            const float light =
                envelope * (0.6f * cloud + 0.7f * crests * (0.4f + cloud)) * (1 - 0.8f * dust) +
                1.2f * heart * (0.5f + cloud) * (1 - 0.5f * dust);
            c.Add(x, y, kHydrogenRed, 0.6f * light);
        }
    Random rnd(seed ^ 0x5bd1e995u);
    const int stars = 3 + static_cast<int>(rnd.Next() * 4);
    for (int i = 0; i < stars; ++i)
        c.Star(rnd.Gaussian() * 0.05f * a, rnd.Gaussian() * 0.05f * a, 0.7f, kStarWhite, 0.6f + rnd.Next());
}

// Planetary nebulae: a small blue-green ring (a shell seen in projection: brighter at its rim than
// across its middle), a little uneven, with a faint outer halo and the hot central star.
void DrawPlanetary(Canvas& c, const NebulaPicture& d, std::uint32_t seed) {
    const float a = std::min(static_cast<float>(std::max(d.majorFraction, 0.3)), 0.75f);  // outer radius
    const float q = std::max(static_cast<float>(d.axisRatio), 0.6f);
    for (int y = 0; y < c.Size(); ++y)
        for (int x = 0; x < c.Size(); ++x) {
            const float u = c.U(x) / (a * q), v = c.V(y) / a;
            const float r = std::sqrt(u * u + v * v);
            const float uneven = 0.7f + 0.6f * Fbm(seed, u * 1.5f, v * 1.5f, 3);
            const float shell = std::exp(-std::pow((r - 0.72f) / 0.18f, 2.0f)) * uneven;
            const float fill = 0.28f * std::exp(-std::pow(r / 0.6f, 4.0f));
            const float halo = 0.05f * std::exp(-r * 1.6f);
            c.Add(x, y, Mix(Rgb{0.45f, 0.85f, 1.0f}, kOxygenTeal, Smoothstep(0.3f, 0.75f, r)),
                  1.2f * shell + fill);
            c.Add(x, y, Rgb{1.0f, 0.45f, 0.5f},
                  0.4f * std::exp(-std::pow((r - 0.95f) / 0.12f, 2.0f)) * uneven + halo);
        }
    c.Star(0, 0, 0.6f, kStarWhite, 0.9f);
}

// Supernova remnants: thin tangled filaments, red with oxygen-blue edges, in the catalogue's
// (often long and thin) outline.
void DrawRemnant(Canvas& c, const NebulaPicture& d, std::uint32_t seed) {
    const float a = std::min(static_cast<float>(std::max(d.majorFraction, 0.3)), 0.75f);
    const float q = std::max(static_cast<float>(d.axisRatio), 0.25f);
    for (int y = 0; y < c.Size(); ++y)
        for (int x = 0; x < c.Size(); ++x) {
            const float u = c.U(x) / (a * q), v = c.V(y) / a;
            const float r2 = u * u + v * v;
            const float envelope = std::exp(-r2 * 2.0f);
            if (envelope < 0.003f) continue;
            const float wu = u + 0.4f * (Fbm(seed + 7, u, v, 3) - 0.5f),
                        wv = v + 0.4f * (Fbm(seed + 9, u + 4, v, 3) - 0.5f);
            const float filaments = std::pow(Ridges(seed, wu * 2.4f, wv * 2.4f), 10.0f);
            const float fine = std::pow(Ridges(seed + 13, wu * 5.0f, wv * 5.0f, 3), 12.0f);
            const float body = 0.08f * envelope * Fbm(seed + 3, u * 2, v * 2, 3);
            const Rgb colour = Mix(kHydrogenRed, Rgb{0.45f, 0.75f, 1.0f},
                                   Smoothstep(0.45f, 0.7f, Fbm(seed + 17, u * 1.5f, v * 1.5f, 3)));
            c.Add(x, y, colour, envelope * (1.6f * filaments + 0.7f * fine) + body);
        }
}

}  // namespace

Picture DrawNebulaPicture(const NebulaPicture& d) {
    if (d.sizePx < 8 || d.sizePx > 1024)
        throw CatalogueError("picture " + d.imageName + ": size out of range");
    Canvas canvas(d.sizePx);
    const std::uint32_t seed = HashName(d.imageName);
    switch (d.kind) {
        case DeepSkyKind::Galaxy:
            d.halo ? DrawGalaxyHalo(canvas, d, seed) : DrawGalaxy(canvas, d, seed);
            break;
        case DeepSkyKind::GlobularCluster:
            DrawGlobular(canvas, d, seed);
            break;
        case DeepSkyKind::OpenCluster:
            DrawStarGroup(canvas, d, seed, 0.012f, 0.9f);
            break;
        case DeepSkyKind::Nebula:
            DrawEmission(canvas, d, seed);
            break;
        case DeepSkyKind::PlanetaryNebula:
            DrawPlanetary(canvas, d, seed);
            break;
        case DeepSkyKind::SupernovaRemnant:
            DrawRemnant(canvas, d, seed);
            break;
        case DeepSkyKind::Other:
            DrawStarGroup(canvas, d, seed, 0.1f, 1.6f);
            break;
    }
    return canvas.Finish();
}

std::vector<std::uint8_t> EncodePng(const Picture& picture) {
    std::vector<std::uint8_t> out;
    stbi_write_png_compression_level = 9;
    auto sink = [](void* context, void* data, int size) {
        auto* bytes = static_cast<std::vector<std::uint8_t>*>(context);
        const auto* p = static_cast<const std::uint8_t*>(data);
        bytes->insert(bytes->end(), p, p + size);
    };
    if (!stbi_write_png_to_func(sink, &out, picture.width, picture.height, 4, picture.rgba.data(),
                                picture.width * 4))
        throw CatalogueError("PNG encoding failed");
    return out;
}

void WriteNebulaPictures(const std::vector<NebulaPicture>& pictures, const std::string& directory) {
    for (const NebulaPicture& d : pictures)
        WriteFileAtomically(directory + "/" + d.imageName + ".png", EncodeIndexedPng(DrawNebulaPicture(d)));
}

}  // namespace catalogue
