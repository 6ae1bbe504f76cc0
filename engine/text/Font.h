// Fonts for the renderer's text: TrueType or TrueType collections read with stb_truetype, and a
// built-in fallback for machines without the font.
//
// Sizes are pixel heights (the font's ascent minus descent scaled to sizePx). Glyph bitmaps are 8-bit
// coverage; their offsets are from the pen position on the baseline with y growing up.
//
// The default font is WenQuanYi Micro Hei (Debian's fonts-wqy-microhei), found through the setting
// Font::SetDefaultPath (default kDefaultFontPath). When it cannot be read, the log gets one line and
// text uses the built-in fallback: printable ASCII from a small stroke font and a visible box for
// every other character. Any font draws the box for a character it lacks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

inline constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

struct FontMetrics {
    float ascent = 0;   // pixels above the baseline
    float descent = 0;  // pixels below the baseline (positive)
    float lineGap = 0;  // extra pixels between lines
    float LineHeight() const { return ascent + descent + lineGap; }
};

struct GlyphBitmap {
    int width = 0;
    int height = 0;
    int offsetX = 0;  // left edge relative to the pen
    int offsetY = 0;  // top edge relative to the baseline, y up (usually positive)
    std::vector<std::uint8_t> coverage;  // width * height, rows top first
};

class Font {
public:
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Reads a font file (face `faceIndex` of a collection). Null and one log line when the file is
    // missing or is not a font.
    static std::shared_ptr<Font> Load(const std::string& path, int faceIndex = 0);
    // The built-in fallback font (always available).
    static std::shared_ptr<Font> Builtin();
    // The font at the default path, loaded once; the built-in font (and one log line) if it fails.
    static std::shared_ptr<Font> Default();
    // The setting for the default font's path; takes effect on the next Default() call.
    static void SetDefaultPath(std::string path);
    static std::string DefaultPath();

    bool IsBuiltin() const { return m_builtin; }
    const std::string& Path() const { return m_path; }
    // A number unique to this font in this process (glyph caches key on it).
    std::uint32_t Id() const { return m_id; }

    // Whether the font has a real glyph for the character (false: it draws the box).
    bool HasGlyph(char32_t codepoint) const;
    FontMetrics Metrics(float sizePx) const;
    // Horizontal advance of the character in pixels (the box's advance when the glyph is missing).
    float Advance(char32_t codepoint, float sizePx) const;
    // Extra advance between two characters, in pixels (usually 0 or negative).
    float Kerning(char32_t left, char32_t right, float sizePx) const;
    // The character's coverage bitmap at that size (the box for a missing glyph; empty for spaces).
    GlyphBitmap Rasterise(char32_t codepoint, float sizePx) const;

private:
    Font();
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    bool m_builtin = false;
    std::string m_path;
    std::uint32_t m_id = 0;
};

// Decodes UTF-8; a malformed byte becomes U+FFFD (which draws as the box) and decoding goes on.
std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(std::u32string_view text);

}  // namespace engine
