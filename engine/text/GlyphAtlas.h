// A texture of rasterised glyphs that grows as new characters appear (Chinese text uses thousands).
//
// Glyphs are cached by (font, character, integer pixel size) and packed on shelves. When the atlas is
// full it doubles in height, then in width, up to maxSize; when even that is full it starts over
// (every cached glyph is forgotten and Generation() changes, so layouts made before must be redone).
// The texture is white with the coverage in alpha, so text takes its colour from the vertex tint.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/text/Font.h"

namespace engine {

class Texture;

struct AtlasGlyph {
    // Quad relative to the pen on the baseline, pixels, y up; zero size for blank glyphs.
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // Texture coordinates of the quad's corners (u0, v0) bottom-left, (u1, v1) top-right.
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    float advance = 0;
    bool missing = false;  // drawn as the box
};

class GlyphAtlas {
public:
    explicit GlyphAtlas(int initialSize = 512, int maxSize = 2048);
    ~GlyphAtlas();

    // The atlas that text uses unless given another.
    static GlyphAtlas& Shared();

    // The glyph, rasterised and packed on first use. The reference is valid until the next Get.
    const AtlasGlyph& Get(const Font& font, char32_t codepoint, float sizePx);

    const std::shared_ptr<Texture>& AtlasTexture() const { return m_texture; }
    int Width() const;
    int Height() const;
    std::size_t GlyphCount() const { return m_glyphs.size(); }
    // Changes when the atlas starts over or grows (texture coordinates of older glyphs change).
    std::uint32_t Generation() const { return m_generation; }

private:
    bool Pack(int w, int h, int& x, int& y);
    bool Grow();
    void Reset();
    void RecomputeUvs();

    struct Key {
        std::uint32_t font;
        char32_t codepoint;
        int size;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    struct Entry {
        AtlasGlyph glyph;
        int px = 0, py = 0, pw = 0, ph = 0;  // rectangle in the atlas, pixels, rows from the bottom
    };

    int m_maxSize;
    int m_initialSize;
    std::shared_ptr<Texture> m_texture;
    std::unordered_map<Key, Entry, KeyHash> m_glyphs;
    int m_shelfX = 1, m_shelfY = 1, m_shelfHeight = 0;  // current shelf (from the top, downwards)
    std::uint32_t m_generation = 1;
};

}  // namespace engine
