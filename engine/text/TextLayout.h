// Text layout: a UTF-8 string set in a font at a pixel size, aligned and wrapped inside a rectangle,
// as glyph quads in screen pixels (origin bottom-left, y up).
//
// Lines break at '\n', and (when wrapping) before a word that would pass the rectangle's right
// edge; Chinese, Japanese and Korean characters break anywhere. A word wider than the rectangle
// breaks between characters. Text that overflows the rectangle vertically is still laid out.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/render/ScreenRect.h"
#include "engine/text/Font.h"

namespace engine {

class GlyphAtlas;

enum class TextAlignX : std::uint8_t { Left, Center, Right };
enum class TextAlignY : std::uint8_t { Top, Middle, Bottom };

struct TextStyle {
    std::shared_ptr<Font> font;  // null: Font::Default()
    float sizePx = 24;
    Color color = Color::White();
    TextAlignX alignX = TextAlignX::Left;
    TextAlignY alignY = TextAlignY::Top;
    bool wrap = true;
    float lineSpacing = 1.0f;  // multiple of the font's line height
};

struct GlyphQuad {
    ScreenRect rect;  // pixels
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    Color color;
    char32_t codepoint = 0;
    bool missing = false;
};

struct TextLayout {
    std::vector<GlyphQuad> quads;  // visible glyphs only (no quads for spaces)
    ScreenRect bounds;             // the union of the laid-out lines (pen boxes), pixels
    int lineCount = 0;
    std::uint32_t atlasGeneration = 0;  // GlyphAtlas::Generation() when laid out
};

// Lays `text` out inside `rect`. `out` is cleared first (its capacity is kept).
void LayoutText(std::string_view utf8, const TextStyle& style, const ScreenRect& rect, GlyphAtlas& atlas,
                TextLayout& out);
// The size the text needs when not wrapped (or wrapped at maxWidth when it is > 0), pixels.
Vec2 MeasureText(std::string_view utf8, const TextStyle& style, float maxWidth = 0);

}  // namespace engine
