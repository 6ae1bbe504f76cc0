#include "tools/catalogue/NebulaPictures.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>

#include "tools/catalogue/CatalogueError.h"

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
                                                 static_cast<std::uint32_t>(y) * 19349663u)) >> 8) /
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

// A floating-point canvas: colour weighted by intensity, and intensity (which becomes alpha).
class Canvas {
public:
    explicit Canvas(int size) : m_size(size), m_light(std::size_t(size) * size * 3, 0.0f), m_alpha(std::size_t(size) * size, 0.0f) {}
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
        m_alpha[i] += intensity;
    }
    // A round star centred at picture coordinates (u, v), radius in pixels.
    void Star(float u, float v, float radiusPx, const Rgb& colour, float intensity) {
        const float cx = (u + 1) / 2 * static_cast<float>(m_size) - 0.5f;
        const float cy = (1 - v) / 2 * static_cast<float>(m_size) - 0.5f;
        const int reach = static_cast<int>(std::ceil(radiusPx * 3));
        for (int y = static_cast<int>(cy) - reach; y <= static_cast<int>(cy) + reach; ++y)
            for (int x = static_cast<int>(cx) - reach; x <= static_cast<int>(cx) + reach; ++x) {
                const float dx = static_cast<float>(x) - cx, dy = static_cast<float>(y) - cy;
                Add(x, y, colour, intensity * std::exp(-(dx * dx + dy * dy) / (radiusPx * radiusPx)));
            }
    }
    Picture Finish() const {
        Picture p;
        p.width = p.height = m_size;
        p.rgba.resize(std::size_t(m_size) * m_size * 4);
        for (int y = 0; y < m_size; ++y)
            for (int x = 0; x < m_size; ++x) {
                const std::size_t i = std::size_t(y) * m_size + x;
                // Fade to nothing at the border so no picture shows its square.
                const float edge = 1 - Smoothstep(0.82f, 0.99f, std::max(std::fabs(U(x)), std::fabs(V(y))));
                const float a = m_alpha[i];
                const float alpha = std::clamp(1 - std::exp(-a * 1.6f), 0.0f, 1.0f) * edge;
                for (int c = 0; c < 3; ++c) {
                    const float colour = a > 1e-6f ? m_light[i * 3 + c] / a : 0.0f;
                    // Bright parts saturate towards white, as a glow does.
                    const float lit = std::clamp(colour * (0.75f + 0.35f * std::min(a, 1.5f)), 0.0f, 1.0f);
                    p.rgba[i * 4 + c] = static_cast<std::uint8_t>(std::lround(lit * 255));
                }
                p.rgba[i * 4 + 3] = static_cast<std::uint8_t>(std::lround(alpha * 255));
                // Fully transparent pixels carry no colour, which keeps the files small.
                if (p.rgba[i * 4 + 3] == 0) p.rgba[i * 4] = p.rgba[i * 4 + 1] = p.rgba[i * 4 + 2] = 0;
            }
        return p;
    }

private:
    int m_size;
    std::vector<float> m_light;
    std::vector<float> m_alpha;
};

const Rgb kWarmWhite{1.0f, 0.92f, 0.78f};
const Rgb kBlueWhite{0.72f, 0.82f, 1.0f};

void DrawGalaxy(Canvas& c, const NebulaPicture& d, std::uint32_t seed) {
    const float a = d.halo ? 0.9f : 0.55f;           // semi-major axis in picture units
    const float q = static_cast<float>(d.axisRatio);  // minor / major
    const float twist = (2.5f + 2.0f * Lattice(seed, 1, 2)) * (Lattice(seed, 3, 4) < 0.5f ? -1.0f : 1.0f);
    const float phase = 6.2831853f * Lattice(seed, 5, 6);
    for (int y = 0; y < c.Size(); ++y)
        for (int x = 0; x < c.Size(); ++x) {
            const float u = c.U(x), v = c.V(y);
            const float ex = u / (a * q), ey = v / a;
            const float r = std::sqrt(ex * ex + ey * ey);
            if (d.halo) {
                const float glow = 0.28f * std::exp(-r * 2.4f) * (0.7f + 0.6f * Fbm(seed, u * 3, v * 3));
                c.Add(x, y, Mix(kBlueWhite, kWarmWhite, 0.3f), glow);
                continue;
            }
            // Spiral structure: noise sampled along arms that wind with radius.
            const float angle = std::atan2(ey, ex) + twist * r + phase;
            const float arms = 0.5f + 0.5f * std::cos(2 * angle);
            const float clumps = Fbm(seed, ex * 2.5f + 3, ey * 2.5f);
            const float armContrast = 0.6f * Smoothstep(0.35f, 0.8f, q);  // arms show on discs seen face-on
            const float disc = std::exp(-r * 2.6f) * (1.0f - armContrast + armContrast * arms * 1.6f + 0.6f * (clumps - 0.5f));
            const float core = std::exp(-(r * r) / 0.006f) * 1.2f + std::exp(-r * 7.0f) * 0.5f;
            float lane = 1;
            if (q < 0.45f) lane = 1 - 0.55f * std::exp(-(u * u) / (0.0025f + 0.02f * q * q)) * Smoothstep(0.05f, 0.3f, std::fabs(ey));
            const float fade = 1 - Smoothstep(0.45f, 1.05f, r);
            c.Add(x, y, Mix(kWarmWhite, kBlueWhite, r * 1.6f), (std::max(0.0f, disc * 1.6f * lane) + core) * fade);
        }
}

void DrawGlobular(Canvas& c, std::uint32_t seed) {
    Random rnd(seed);
    for (int y = 0; y < c.Size(); ++y)
        for (int x = 0; x < c.Size(); ++x) {
            const float r2 = c.U(x) * c.U(x) + c.V(y) * c.V(y);
            c.Add(x, y, kWarmWhite, 0.9f * std::exp(-r2 / 0.03f) + 0.25f * std::exp(-r2 / 0.12f));
        }
    const int stars = c.Size() * 5;
    const float px = 2.0f / static_cast<float>(c.Size());
    for (int i = 0; i < stars; ++i) {
        const float s = 0.2f;
        const float u = rnd.Gaussian() * s, v = rnd.Gaussian() * s;
        const float t = rnd.Next();
        const Rgb colour = t < 0.2f ? Rgb{1.0f, 0.75f, 0.5f} : Mix(kWarmWhite, kBlueWhite, rnd.Next() * 0.5f);
        c.Star(u, v, std::max(0.6f, 0.5f / (px * 64)) * (0.6f + rnd.Next()), colour, 0.25f + 0.6f * rnd.Next() * rnd.Next());
    }
}

void DrawStarGroup(Canvas& c, std::uint32_t seed, int count, float spread, float glow) {
    Random rnd(seed);
    const float scale = std::max(1.0f, static_cast<float>(c.Size()) / 128.0f);
    for (int y = 0; y < c.Size(); ++y)
        for (int x = 0; x < c.Size(); ++x) {
            const float r2 = c.U(x) * c.U(x) + c.V(y) * c.V(y);
            c.Add(x, y, kBlueWhite, glow * std::exp(-r2 / 0.25f));
        }
    for (int i = 0; i < count; ++i) {
        // Uniform in a disc, a little concentrated towards the centre.
        const float r = spread * std::pow(rnd.Next(), 0.75f), phi = 6.2831853f * rnd.Next();
        const float bright = rnd.Next();
        const Rgb colour = rnd.Next() < 0.15f ? Rgb{1.0f, 0.8f, 0.55f} : Mix(kBlueWhite, Rgb{1, 1, 1}, rnd.Next());
        c.Star(r * std::cos(phi), r * std::sin(phi), scale * (0.6f + 1.1f * bright * bright), colour,
               0.6f + 1.4f * bright * bright);
    }
}

void DrawEmission(Canvas& c, std::uint32_t seed) {
    const Rgb red{1.0f, 0.32f, 0.42f}, rose{1.0f, 0.55f, 0.6f}, blue{0.45f, 0.62f, 1.0f};
    for (int y = 0; y < c.Size(); ++y)
        for (int x = 0; x < c.Size(); ++x) {
            const float u = c.U(x), v = c.V(y);
            const float warpU = u + 0.35f * (Fbm(seed + 7, u * 2, v * 2) - 0.5f);
            const float warpV = v + 0.35f * (Fbm(seed + 11, u * 2 + 5, v * 2) - 0.5f);
            const float cloud = Fbm(seed, warpU * 3.0f, warpV * 3.0f);
            const float r2 = u * u + v * v;
            const float density = std::pow(std::max(0.0f, cloud - 0.28f) * 1.6f, 1.5f) * std::exp(-r2 * 3.2f) *
                                  (1 - Smoothstep(0.55f, 0.95f, std::sqrt(r2)));
            const float tint = Fbm(seed + 31, u * 1.5f, v * 1.5f);
            const float core = 0.5f * std::exp(-r2 / 0.02f);
            c.Add(x, y, Mix(Mix(red, rose, core * 2), blue, Smoothstep(0.55f, 0.75f, tint)), density * 1.5f + core * density);
        }
    Random rnd(seed ^ 0x5bd1e995u);
    for (int i = 0; i < 6; ++i)
        c.Star(rnd.Gaussian() * 0.15f, rnd.Gaussian() * 0.15f, static_cast<float>(c.Size()) / 64.0f, Rgb{0.9f, 0.95f, 1}, 0.6f + rnd.Next());
}

void DrawPlanetary(Canvas& c, std::uint32_t seed, double axisRatio) {
    const Rgb teal{0.35f, 0.95f, 0.85f}, rim{1.0f, 0.42f, 0.45f};
    const float q = static_cast<float>(std::max(axisRatio, 0.6));
    for (int y = 0; y < c.Size(); ++y)
        for (int x = 0; x < c.Size(); ++x) {
            const float u = c.U(x) / q, v = c.V(y);
            const float r = std::sqrt(u * u + v * v);
            const float n = Fbm(seed, u * 4, v * 4);
            const float shell = std::exp(-std::pow((r - 0.36f) / 0.09f, 2.0f)) * (0.6f + 0.8f * n);
            const float fill = 0.45f * std::exp(-std::pow(r / 0.32f, 4.0f)) * (0.7f + 0.5f * n);
            const float halo = 0.12f * std::exp(-r * 3.5f);
            c.Add(x, y, Mix(teal, rim, Smoothstep(0.3f, 0.45f, r)), shell * 1.3f + fill + halo);
        }
    c.Star(0, 0, static_cast<float>(c.Size()) / 80.0f, Rgb{0.9f, 0.95f, 1}, 1.2f);
}

void DrawRemnant(Canvas& c, std::uint32_t seed) {
    const Rgb red{1.0f, 0.35f, 0.35f}, cyan{0.4f, 0.75f, 1.0f};
    for (int y = 0; y < c.Size(); ++y)
        for (int x = 0; x < c.Size(); ++x) {
            const float u = c.U(x), v = c.V(y);
            const float r = std::sqrt(u * u + v * v);
            const float ridge = 1 - std::fabs(Fbm(seed, u * 3.5f, v * 3.5f) - 0.5f) * 2;
            const float filaments = std::pow(ridge, 6.0f) * std::exp(-std::pow((r - 0.45f) / 0.25f, 2.0f));
            const float body = 0.15f * std::exp(-r * r / 0.15f) * Fbm(seed + 3, u * 2, v * 2);
            c.Add(x, y, Mix(cyan, red, Fbm(seed + 9, u * 2, v * 2) * 1.4f - 0.2f), filaments * 1.8f + body);
        }
}

}  // namespace

Picture DrawNebulaPicture(const NebulaPicture& d) {
    if (d.sizePx < 8 || d.sizePx > 1024) throw CatalogueError("picture " + d.imageName + ": size out of range");
    Canvas canvas(d.sizePx);
    const std::uint32_t seed = HashName(d.imageName);
    const int groupStars = std::max(14, d.sizePx / 2);
    switch (d.kind) {
        case DeepSkyKind::Galaxy: DrawGalaxy(canvas, d, seed); break;
        case DeepSkyKind::GlobularCluster: DrawGlobular(canvas, seed); break;
        case DeepSkyKind::OpenCluster: DrawStarGroup(canvas, seed, groupStars, 0.6f, 0.06f); break;
        case DeepSkyKind::Nebula: DrawEmission(canvas, seed); break;
        case DeepSkyKind::PlanetaryNebula: DrawPlanetary(canvas, seed, d.axisRatio); break;
        case DeepSkyKind::SupernovaRemnant: DrawRemnant(canvas, seed); break;
        case DeepSkyKind::Other: DrawStarGroup(canvas, seed, groupStars / 2 + 8, 0.65f, 0.12f); break;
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
    if (!stbi_write_png_to_func(sink, &out, picture.width, picture.height, 4, picture.rgba.data(), picture.width * 4))
        throw CatalogueError("PNG encoding failed");
    return out;
}

void WriteNebulaPictures(const std::vector<NebulaPicture>& pictures, const std::string& directory) {
    for (const NebulaPicture& d : pictures) WriteFileAtomically(directory + "/" + d.imageName + ".png", EncodePng(DrawNebulaPicture(d)));
}

}  // namespace catalogue
