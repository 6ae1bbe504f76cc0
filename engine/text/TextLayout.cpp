/*
 * Breaks UTF-8 text into lines and places a textured quad for each visible glyph inside a
 * rectangle, with y growing up. LayoutText and MeasureText share BreakLines and round the size the
 * same way, so a measured text wraps as it is later drawn. Breaking uses only the font; the atlas
 * is touched afterwards, while quads are made. Because that can change the atlas, LayoutText
 * compares generations at the end and starts again if they differ.
 */
#include "engine/text/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/text/GlyphAtlas.h"

namespace engine {
namespace {

// Characters after which (and before which) a line may break without a space: the CJK blocks, the
// fullwidth forms and CJK punctuation.
bool IsCjk(char32_t c) {
    // The first range includes the ideographic space 0x3000, so callers have to test IsSpace as
    // well.
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FA1F);
}

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

struct Line {
    std::size_t begin = 0;
    std::size_t end = 0;  // one past the last character drawn on the line
    float width = 0;      // without trailing spaces
};

// Splits `text` into lines; greedy, breaking at spaces and around CJK characters.
void BreakLines(const std::u32string& text, const Font& font, float sizePx, float maxWidth, std::vector<Line>& lines) {
    lines.clear();
    Line line;
    float pen = 0;
    std::size_t lastBreak = SIZE_MAX;  // index where the line may be cut (the next line starts there)
    float widthAtBreak = 0;
    // Measures the finished range afresh, so kerning against a character that moved to the next
    // line is not counted.
    auto widthWithoutTrailingSpaces = [&](std::size_t begin, std::size_t end) {
        float w = 0, trimmed = 0;
        for (std::size_t i = begin; i < end; ++i) {
            w += font.Advance(text[i], sizePx) + (i + 1 < end ? font.Kerning(text[i], text[i + 1], sizePx) : 0.0f);
            if (!IsSpace(text[i])) trimmed = w;
        }
        return trimmed;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (c == U'\n') {
            // The range stops before the newline, so it is never drawn. Text that ends in a
            // newline gets one more, empty line.
            line.end = i;
            line.width = widthWithoutTrailingSpaces(line.begin, i);
            lines.push_back(line);
            line = Line{i + 1};
            pen = 0;
            lastBreak = SIZE_MAX;
            continue;
        }
        // A space is left out here because the break belongs after it, as set at the end of the
        // loop; otherwise the next line could begin with the space.
        if (i > line.begin && (IsCjk(c) || IsCjk(text[i - 1])) && !IsSpace(c)) {
            lastBreak = i;
            widthAtBreak = pen;
        }
        const float advance = font.Advance(c, sizePx);
        // A maxWidth of 0 turns wrapping off. Spaces may hang over the edge without causing a
        // break, and the small tolerance absorbs float rounding when the width is exactly the
        // measured one. Requiring i > line.begin leaves at least one character on each line, so a
        // character wider than the line cannot stall the loop.
        if (maxWidth > 0 && !IsSpace(c) && pen + advance > maxWidth + 0.01f && i > line.begin) {
            // Without a break opportunity the word itself is cut, before the character that
            // overflows.
            std::size_t cut = lastBreak != SIZE_MAX && lastBreak > line.begin ? lastBreak : i;
            line.end = cut;
            line.width = widthWithoutTrailingSpaces(line.begin, cut);
            lines.push_back(line);
            std::size_t next = cut;
            while (next < text.size() && IsSpace(text[next])) ++next;
            line = Line{next};
            pen = 0;
            lastBreak = SIZE_MAX;
            (void)widthAtBreak;
            // The loop's ++i brings it back to `next`. It cannot drop below zero, since the cut
            // lies after the line's beginning.
            i = next - 1;  // re-measure from the new line's start
            continue;
        }
        pen += advance + (i + 1 < text.size() ? font.Kerning(c, text[i + 1], sizePx) : 0.0f);
        if (IsSpace(c)) {
            lastBreak = i + 1;
            widthAtBreak = pen;
        }
    }
    line.end = text.size();
    line.width = widthWithoutTrailingSpaces(line.begin, line.end);
    lines.push_back(line);
}

}  // namespace

void LayoutText(std::string_view utf8, const TextStyle& style, const ScreenRect& rect, GlyphAtlas& atlas,
                TextLayout& out) {
    out.quads.clear();
    out.bounds = {rect.x, rect.Top(), 0, 0};
    out.lineCount = 0;
    // Read before the first Get, so that a change caused by this very layout is noticed.
    out.atlasGeneration = atlas.Generation();
    const std::shared_ptr<Font> font = style.font ? style.font : Font::Default();
    // GlyphAtlas::Get rounds to whole pixels too; rounding here makes the widths used for breaking
    // match the advances used for drawing.
    const float size = std::max(1.0f, std::round(style.sizePx));
    const std::u32string text = DecodeUtf8(utf8);
    static thread_local std::vector<Line> lines;
    BreakLines(text, *font, size, style.wrap ? rect.width : 0.0f, lines);

    const FontMetrics m = font->Metrics(size);
    const float lineHeight = m.LineHeight() * style.lineSpacing;
    // Three lines with ascent 16, descent 4, gap 3 and spacing 1 take 2 * 23 + 20 = 66. Centred in
    // a rectangle 100 high at y = 0, the top is at 83 and 17 pixels stay free on both sides.
    const float blockHeight = (lines.size() - 1) * lineHeight + m.ascent + m.descent;
    float top = rect.Top();
    if (style.alignY == TextAlignY::Middle) top = rect.y + (rect.height + blockHeight) * 0.5f;
    if (style.alignY == TextAlignY::Bottom) top = rect.y + blockHeight;

    float minX = rect.Right(), maxX = rect.x;
    for (std::size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        float x = rect.x;
        if (style.alignX == TextAlignX::Center) x = rect.x + (rect.width - line.width) * 0.5f;
        if (style.alignX == TextAlignX::Right) x = rect.Right() - line.width;
        // Whole-pixel positions for the line start, the baseline and each glyph keep atlas pixels
        // aligned with screen pixels, so small text stays sharp.
        x = std::round(x);
        const float baseline = std::round(top - m.ascent - static_cast<float>(li) * lineHeight);
        minX = std::min(minX, x);
        maxX = std::max(maxX, x + line.width);
        float pen = x;
        for (std::size_t i = line.begin; i < line.end; ++i) {
            const char32_t c = text[i];
            const AtlasGlyph& g = atlas.Get(*font, c, size);
            // Blank glyphs get no quad but still move the pen below.
            if (g.x1 > g.x0) {
                GlyphQuad q;
                q.rect = {std::round(pen) + g.x0, baseline + g.y0, g.x1 - g.x0, g.y1 - g.y0};
                q.u0 = g.u0;
                q.v0 = g.v0;
                q.u1 = g.u1;
                q.v1 = g.v1;
                q.color = style.color;
                q.codepoint = c;
                q.missing = g.missing;
                out.quads.push_back(q);
            }
            pen += g.advance + (i + 1 < line.end ? font->Kerning(c, text[i + 1], size) : 0.0f);
        }
    }
    // A glyph added late may have grown the atlas: earlier quads' texture coordinates are then stale.
    if (atlas.Generation() != out.atlasGeneration) {
        // Runs the whole layout again, which clears the stale quads and reads the new generation.
        // The nested call also refills the thread-local `lines`, so nothing here may use them
        // afterwards.
        LayoutText(utf8, style, rect, atlas, out);
        return;
    }
    out.lineCount = static_cast<int>(lines.size());
    out.bounds = {std::min(minX, maxX), top - blockHeight, std::max(0.0f, maxX - minX), blockHeight};
}

// Needs no atlas, as widths come straight from the font. Empty text measures 0 wide and one line
// high.
Vec2 MeasureText(std::string_view utf8, const TextStyle& style, float maxWidth) {
    const std::shared_ptr<Font> font = style.font ? style.font : Font::Default();
    const float size = std::max(1.0f, std::round(style.sizePx));
    const std::u32string text = DecodeUtf8(utf8);
    std::vector<Line> lines;
    BreakLines(text, *font, size, style.wrap ? maxWidth : 0.0f, lines);
    float w = 0;
    for (const Line& l : lines) w = std::max(w, l.width);
    const FontMetrics m = font->Metrics(size);
    return {w, (lines.size() - 1) * m.LineHeight() * style.lineSpacing + m.ascent + m.descent};
}

}  // namespace engine
