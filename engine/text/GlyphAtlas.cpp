/*
 * Keeps rasterised glyphs in one texture and hands out their quads and texture coordinates. Get
 * answers from the cache or rasterises the glyph, asks Pack for a place, and falls back to Grow
 * and finally Reset when there is none. Pixel positions survive growth but texture coordinates do
 * not, so both Grow and Reset raise the generation for callers that hold old coordinates. Rows
 * count from the bottom of the texture, while glyph bitmaps come top row first.
 */
#include "engine/text/GlyphAtlas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/log/Log.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

// An empty pixel between glyphs and along the edges, so linear filtering does not pick up a
// neighbour's coverage.
constexpr int kPadding = 1;

std::shared_ptr<Texture> MakeAtlasTexture(int w, int h) {
    auto tex = Texture::Create(w, h, {TextureFilter::Linear, TextureWrap::Clamp});
    // White everywhere with zero coverage, so linear filtering at glyph edges never pulls in black.
    std::span<std::uint8_t> px = tex->MutableBytes();
    for (std::size_t i = 0; i < px.size(); i += 4) {
        px[i] = px[i + 1] = px[i + 2] = 255;
        px[i + 3] = 0;
    }
    tex->Apply();
    return tex;
}

}  // namespace

std::size_t GlyphAtlas::KeyHash::operator()(const Key& k) const {
    // Mixed in 64 bits whatever size_t is: on a 32-bit target (WebAssembly) a shift by 40 of a
    // size_t would be undefined. The high half is folded in, so 32-bit hashes still see the size.
    const std::uint64_t h = (static_cast<std::uint64_t>(k.font) * 1000003u) ^
                            (static_cast<std::uint64_t>(k.codepoint) * 2654435761u) ^
                            (static_cast<std::uint64_t>(k.size) << 40);
    // Shifted by 40 and folded by 32, the size lands at bit 8 of the low half.
    return static_cast<std::size_t>(h ^ (h >> 32));
}

// Forces both sizes into a usable range: a request for 32 with a maximum of 16 gives 64 for both.
GlyphAtlas::GlyphAtlas(int initialSize, int maxSize)
    : m_maxSize(std::max(64, maxSize)), m_initialSize(std::clamp(initialSize, 64, std::max(64, maxSize))) {
    m_texture = MakeAtlasTexture(m_initialSize, m_initialSize);
}

GlyphAtlas::~GlyphAtlas() = default;

GlyphAtlas& GlyphAtlas::Shared() {
    static GlyphAtlas atlas;
    return atlas;
}

int GlyphAtlas::Width() const { return m_texture->Width(); }
int GlyphAtlas::Height() const { return m_texture->Height(); }

// Places glyphs left to right on a shelf as high as its tallest glyph, then starts the next one
// above it. In a 512 wide atlas, a glyph of width 20 at m_shelfX 500 needs 521, so it moves on: a
// shelf at row 1 with height 18 is followed by one at row 20. Returns false without setting x and
// y when there is no room.
bool GlyphAtlas::Pack(int w, int h, int& x, int& y) {
    const int W = Width(), H = Height();
    if (w + 2 * kPadding > W) return false;
    if (m_shelfX + w + kPadding > W) {  // next shelf
        m_shelfY += m_shelfHeight + kPadding;
        m_shelfX = kPadding;
        m_shelfHeight = 0;
    }
    // A failure here may already have opened the new shelf. That is harmless: the next call finds
    // it empty and does not wrap again.
    if (m_shelfY + h + kPadding > H) return false;
    x = m_shelfX;
    y = m_shelfY;
    m_shelfX += w + kPadding;
    m_shelfHeight = std::max(m_shelfHeight, h);
    return true;
}

// One step per call, height before width. With the default limits the sizes run 512 x 512, 512 x
// 1024, 512 x 2048, 1024 x 2048, 2048 x 2048.
bool GlyphAtlas::Grow() {
    const int W = Width(), H = Height();
    int newW = W, newH = H;
    if (H < m_maxSize) {
        newH = std::min(m_maxSize, H * 2);
    } else if (W < m_maxSize) {
        newW = std::min(m_maxSize, W * 2);
    } else {
        return false;
    }
    auto bigger = MakeAtlasTexture(newW, newH);
    // Rows are bottom first, so the old picture keeps its pixel positions in the larger one.
    std::span<const std::uint8_t> from = m_texture->Bytes();
    std::span<std::uint8_t> to = bigger->MutableBytes();
    // Copied row by row because a wider texture has a longer row stride.
    for (int row = 0; row < H; ++row) {
        std::memcpy(&to[static_cast<std::size_t>(row) * newW * 4], &from[static_cast<std::size_t>(row) * W * 4],
                    static_cast<std::size_t>(W) * 4);
    }
    bigger->Apply();
    m_texture = std::move(bigger);
    if (newW != W) {  // the old shelves stay; new glyphs go on a fresh shelf above them
        m_shelfY += m_shelfHeight + kPadding;
        m_shelfX = kPadding;
        m_shelfHeight = 0;
    }
    // Needs the new texture in m_texture already, since it divides by the current Width and
    // Height.
    RecomputeUvs();
    ++m_generation;
    return true;
}

void GlyphAtlas::Reset() {
    Log::Warning("text", "glyph atlas full at " + std::to_string(Width()) + " x " + std::to_string(Height()) +
                             "; starting it over");
    m_glyphs.clear();
    m_texture = MakeAtlasTexture(m_initialSize, m_initialSize);
    m_shelfX = m_shelfY = kPadding;
    m_shelfHeight = 0;
    ++m_generation;
}

// Derives the coordinates afresh from the stored pixel rectangles. A glyph at row 128 has v0 =
// 0.25 in a texture 512 high and 0.125 once it is 1024 high.
void GlyphAtlas::RecomputeUvs() {
    const float W = static_cast<float>(Width()), H = static_cast<float>(Height());
    for (auto& [key, e] : m_glyphs) {
        e.glyph.u0 = e.px / W;
        e.glyph.u1 = (e.px + e.pw) / W;
        e.glyph.v0 = e.py / H;
        e.glyph.v1 = (e.py + e.ph) / H;
    }
}

const AtlasGlyph& GlyphAtlas::Get(const Font& font, char32_t codepoint, float sizePx) {
    // Sizes are rounded before the lookup, so 15.6 and 16.2 share the entry for 16. Bitmap and
    // advance are both made at the rounded size and stay consistent.
    const int size = std::max(1, static_cast<int>(std::lround(sizePx)));
    const Key key{font.Id(), codepoint, size};
    if (auto it = m_glyphs.find(key); it != m_glyphs.end()) return it->second.glyph;

    GlyphBitmap bmp = font.Rasterise(codepoint, static_cast<float>(size));
    // Kept outside the map until the end, because Reset below empties the map.
    Entry e;
    e.glyph.advance = font.Advance(codepoint, static_cast<float>(size));
    e.glyph.missing = !font.HasGlyph(codepoint) && codepoint != U' ' && codepoint != U'\n';
    if (bmp.width > 0 && bmp.height > 0) {
        int x = 0, y = 0;
        bool placed = Pack(bmp.width, bmp.height, x, y);
        while (!placed && Grow()) placed = Pack(bmp.width, bmp.height, x, y);
        if (!placed) {
            Reset();
            placed = Pack(bmp.width, bmp.height, x, y);
        }
        if (placed) {
            std::span<std::uint8_t> px = m_texture->MutableBytes();
            const int W = Width();
            for (int r = 0; r < bmp.height; ++r) {
                // With y = 20 and a height of 10, bitmap row 0 goes to atlas row 29 and row 9 to
                // row 20. Only the alpha byte is written; the colour stays white.
                const int row = y + bmp.height - 1 - r;  // bitmap rows are top first
                for (int c = 0; c < bmp.width; ++c) {
                    px[(static_cast<std::size_t>(row) * W + x + c) * 4 + 3] =
                        bmp.coverage[static_cast<std::size_t>(r) * bmp.width + c];
                }
            }
            m_texture->ApplyRows(y, bmp.height);  // only the glyph's rows go to the device
            e.px = x;
            e.py = y;
            e.pw = bmp.width;
            e.ph = bmp.height;
            e.glyph.x0 = static_cast<float>(bmp.offsetX);
            e.glyph.x1 = static_cast<float>(bmp.offsetX + bmp.width);
            e.glyph.y1 = static_cast<float>(bmp.offsetY);
            // An offsetY of 12 with height 15 gives a quad from -3 to 12 around the baseline.
            e.glyph.y0 = static_cast<float>(bmp.offsetY - bmp.height);
            const float W2 = static_cast<float>(Width()), H2 = static_cast<float>(Height());
            e.glyph.u0 = x / W2;
            e.glyph.u1 = (x + bmp.width) / W2;
            e.glyph.v0 = y / H2;
            e.glyph.v1 = (y + bmp.height) / H2;
        } else {
            Log::Error("text", "glyph of " + std::to_string(bmp.width) + " x " + std::to_string(bmp.height) +
                                   " pixels does not fit the atlas; drawn blank");
        }
    }
    // Blank and unplaced glyphs are cached too, with a zero-size quad and their real advance, so
    // they are not rasterised again on the next call.
    return m_glyphs.emplace(key, e).first->second.glyph;
}

}  // namespace engine
