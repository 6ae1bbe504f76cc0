/*
 * Turns characters into pixel metrics and coverage bitmaps, from a mapped TrueType file or from
 * stb_easy_font strokes, and converts text between UTF-8 and UTF-32. Load opens a file, checks
 * that its tables lie inside it and only then hands it to stb_truetype. Default picks between Load
 * and Builtin and keeps the result in one process-wide state until the path changes. The built-in
 * font never initialises its stbtt_fontinfo, so the methods that measure or draw must branch on
 * m_builtin before they touch it.
 */
#include "engine/text/Font.h"

#include <stb/stb_easy_font.h>
#include <stb/stb_truetype.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <span>

#include "engine/io/ReadOnlyFile.h"
#include "engine/log/Log.h"

namespace engine {

struct Font::Impl {
    ReadOnlyFile file;  // mapped: a CJK font is megabytes, of which only the glyphs drawn are read
    // stb_truetype keeps a pointer into the file's bytes here instead of copying them, so the
    // mapping must live as long as this struct.
    stbtt_fontinfo info{};
};

namespace {

// Starts at 1, which keeps 0, the header's initial value of m_id, apart from a constructed font. A
// font that Load goes on to reject has used up a number as well, so ids can have gaps.
std::uint32_t NextFontId() {
    static std::atomic<std::uint32_t> next{1};
    return next++;
}

struct DefaultFontState {
    std::string path = kDefaultFontPath;
    // The path of the last load attempt, whether or not it succeeded; Default compares it with
    // `path` to decide whether to load again.
    std::string loadedPath;
    std::shared_ptr<Font> font;
};

DefaultFontState& DefaultState() {
    static DefaultFontState state;
    return state;
}

// The box drawn for a character the font lacks: a hollow rectangle a little narrower than a Chinese
// character, clearly visible at any size.
GlyphBitmap BoxGlyph(float ascent) {
    GlyphBitmap g;
    // With an ascent of 16 the box is 10 wide and 14 high, starts 1 pixel right of the pen and has
    // a frame 1 pixel thick. The minimums keep it hollow at tiny sizes.
    g.width = std::max(3, static_cast<int>(std::lround(ascent * 0.62f)));
    g.height = std::max(4, static_cast<int>(std::lround(ascent * 0.85f)));
    g.offsetX = std::max(1, static_cast<int>(std::lround(ascent * 0.08f)));
    // A top edge as high as the box itself puts its bottom row right on the baseline.
    g.offsetY = g.height;
    g.coverage.assign(static_cast<std::size_t>(g.width) * g.height, 0);
    const int t = std::max(1, static_cast<int>(std::lround(ascent * 0.07f)));
    for (int y = 0; y < g.height; ++y) {
        for (int x = 0; x < g.width; ++x) {
            if (x < t || y < t || x >= g.width - t || y >= g.height - t) {
                g.coverage[static_cast<std::size_t>(y) * g.width + x] = 255;
            }
        }
    }
    return g;
}

// Box width plus a side gap on both sides plus one pixel: for an ascent of 16, 10 + 2 * 1 + 1 =
// 13. The factors must match those in BoxGlyph, or neighbouring boxes would touch or drift apart.
float BoxAdvance(float ascent) { return std::lround(ascent * 0.62f) + 2.0f * std::lround(ascent * 0.08f) + 1.0f; }

// The built-in font draws printable ASCII with stb_easy_font's strokes, whose cell is 12 units high
// with the baseline about 7 units below the top.
constexpr float kEasyUnitsPerAscent = 8.0f;

// This range also makes the casts to char in Advance and Rasterise lossless.
bool BuiltinHas(char32_t c) { return c >= 32 && c < 127; }

// Reads a big-endian number, as font files store them. It checks no bounds: the caller must know
// that at + 3 is inside the span. Widening each byte first keeps the shift by 24 out of a signed
// int's sign bit.
std::uint32_t U32(std::span<const std::uint8_t> b, std::size_t at) {
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) |
           b[at + 3];
}

// The offset of face `faceIndex` when its table directory and every table it lists lie inside the
// file, otherwise -1 with `why`. stb_truetype reads the tables without looking at the file's length,
// so a truncated font (a download cut short) would make it read past the end while rasterising.
long long CheckedFaceOffset(std::span<const std::uint8_t> b, int faceIndex, std::string& why) {
    const std::size_t size = b.size();
    // Twelve bytes cover the fixed part of either kind of header, so the reads at 0 and 8 below
    // are in range.
    if (size < 12) {
        why = "is too short for a font (" + std::to_string(size) + " bytes)";
        return -1;
    }
    // Offsets and lengths come from the file and may be anything up to 32 bits; sums are made in
    // 64 bits so that a huge value cannot wrap round and pass a check.
    std::uint64_t face = 0;
    if (U32(b, 0) == 0x74746366u) {  // "ttcf": a collection, then one offset per face
        const std::uint64_t faces = U32(b, 8);
        // The whole offset list must fit before one entry is read: two faces need 12 + 4 * 2 = 20
        // bytes.
        if (faceIndex < 0 || static_cast<std::uint64_t>(faceIndex) >= faces || 12 + 4 * faces > size) {
            why =
                "has no face " + std::to_string(faceIndex) + " inside its " + std::to_string(size) + " bytes";
            return -1;
        }
        face = U32(b, 12 + 4 * static_cast<std::size_t>(faceIndex));
    } else if (faceIndex != 0) {
        why = "has no face " + std::to_string(faceIndex);
        return -1;
    }
    if (face + 12 > size) {
        why = "ends before its table directory";
        return -1;
    }
    // The table count is a 16-bit number at byte 4 of the directory, followed from byte 12 by
    // records of 16 bytes. Ten tables in a plain font therefore need 12 + 160 = 172 bytes.
    const std::uint64_t tables = (std::uint64_t{b[face + 4]} << 8) | b[face + 5];
    if (face + 12 + 16 * tables > size) {
        why = "ends inside its table directory";
        return -1;
    }
    for (std::uint64_t i = 0; i < tables; ++i) {
        const std::size_t record = static_cast<std::size_t>(face + 12 + 16 * i);
        // A record holds the table's offset at byte 8 and its length at byte 12. Offsets count
        // from the start of the file, even inside a collection, so `face` is not added.
        const std::uint64_t end = std::uint64_t{U32(b, record + 8)} + U32(b, record + 12);
        if (end > size) {
            why = "is cut short: its table \"" + std::string(b.begin() + record, b.begin() + record + 4) +
                  "\" ends at byte " + std::to_string(end) + " of a " + std::to_string(size) + "-byte file";
            return -1;
        }
    }
    return static_cast<long long>(face);
}

}  // namespace

// The constructor and destructor are defined here because unique_ptr needs the complete Impl,
// which the header only declares.
Font::Font() : m_impl(std::make_unique<Impl>()), m_id(NextFontId()) {}
Font::~Font() = default;

std::shared_ptr<Font> Font::Load(const std::string& path, int faceIndex) {
    std::string why;
    ReadOnlyFile file = ReadOnlyFile::Open(path, why);
    if (!file.IsOpen()) {
        Log::Error("text", why + " (install fonts-wqy-microhei or set the font path)");
        return nullptr;
    }
    // The constructor is private, so make_shared could not call it.
    std::shared_ptr<Font> font(new Font());
    font->m_impl->file = std::move(file);
    // Taken after the move, from the file the font now owns, because stb_truetype will go on using
    // this address.
    const std::span<const std::uint8_t> bytes = font->m_impl->file.Bytes();
    const unsigned char* data = bytes.data();
    const long long offset = CheckedFaceOffset(bytes, faceIndex, why);
    if (offset < 0) {
        Log::Error("text", "the font " + path + " " + why + "; it is not used");
        return nullptr;
    }
    if (!stbtt_InitFont(&font->m_impl->info, data, static_cast<int>(offset))) {
        Log::Error("text", path + " is not a TrueType font (or has no face " + std::to_string(faceIndex) + ")");
        return nullptr;
    }
    font->m_path = path;
    return font;
}

std::shared_ptr<Font> Font::Builtin() {
    // Made once and shared, so every use of the built-in font has the same Id and shares cached
    // glyphs.
    static const std::shared_ptr<Font> builtin = [] {
        std::shared_ptr<Font> f(new Font());
        f->m_builtin = true;
        f->m_path = "(built-in)";
        return f;
    }();
    return builtin;
}

std::shared_ptr<Font> Font::Default() {
    DefaultFontState& s = DefaultState();
    // A failed load also fills s.font, with the built-in font, so the file is not tried and logged
    // again on each call. Setting the same path again does not reload it either; fonts handed out
    // earlier stay alive through their shared_ptr.
    if (!s.font || s.loadedPath != s.path) {
        s.loadedPath = s.path;
        s.font = Load(s.path);
        if (!s.font) {
            Log::Warning("text", "text falls back to the built-in font (ASCII only, boxes for the rest)");
            s.font = Builtin();
        }
    }
    return s.font;
}

void Font::SetDefaultPath(std::string path) { DefaultState().path = std::move(path); }
std::string Font::DefaultPath() { return DefaultState().path; }

bool Font::HasGlyph(char32_t codepoint) const {
    if (m_builtin) return BuiltinHas(codepoint);
    // Index 0 is TrueType's glyph for missing characters.
    return stbtt_FindGlyphIndex(&m_impl->info, static_cast<int>(codepoint)) != 0;
}

FontMetrics Font::Metrics(float sizePx) const {
    // Ascent and descent add up to sizePx, as they do for a TrueType font below. Size 20 gives 16,
    // 4 and a gap of 3, so lines are 23 pixels apart.
    if (m_builtin) return {sizePx * 0.8f, sizePx * 0.2f, sizePx * 0.15f};
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&m_impl->info, &ascent, &descent, &gap);
    const float scale = stbtt_ScaleForPixelHeight(&m_impl->info, sizePx);
    // The font file stores descent as a negative number; FontMetrics wants it positive.
    return {ascent * scale, -descent * scale, gap * scale};
}

float Font::Advance(char32_t codepoint, float sizePx) const {
    const float ascent = Metrics(sizePx).ascent;
    // Control characters such as tab end up here when the font has no glyph for them: they advance
    // like a box although Rasterise draws nothing.
    if (!HasGlyph(codepoint)) return BoxAdvance(ascent);
    if (m_builtin) {
        char text[2] = {static_cast<char>(codepoint), 0};
        // At size 20 the ascent is 16, so each stroke unit is 16 / 8 = 2 pixels.
        return static_cast<float>(stb_easy_font_width(text)) * ascent / kEasyUnitsPerAscent;
    }
    int advance = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(&m_impl->info, static_cast<int>(codepoint), &advance, &lsb);
    return advance * stbtt_ScaleForPixelHeight(&m_impl->info, sizePx);
}

float Font::Kerning(char32_t left, char32_t right, float sizePx) const {
    // A missing character is drawn as the box, which has no kerning pairs.
    if (m_builtin || !HasGlyph(left) || !HasGlyph(right)) return 0.0f;
    return stbtt_GetCodepointKernAdvance(&m_impl->info, static_cast<int>(left), static_cast<int>(right)) *
           stbtt_ScaleForPixelHeight(&m_impl->info, sizePx);
}

GlyphBitmap Font::Rasterise(char32_t codepoint, float sizePx) const {
    const float ascent = Metrics(sizePx).ascent;
    // Must come before the HasGlyph test, or a font without the ideographic space (0x3000) would
    // show a box for it.
    if (codepoint == U' ' || codepoint == U'\t' || codepoint == 0x3000 || codepoint == U'\n') return {};
    if (!HasGlyph(codepoint)) return BoxGlyph(ascent);
    GlyphBitmap g;
    if (m_builtin) {
        // Stroke quads in easy-font units (y down from the cell top), filled into a bitmap.
        char text[2] = {static_cast<char>(codepoint), 0};
        // Room for 64 quads of 64 bytes (four 16-byte vertices), for a single character.
        static char quads[4096];
        const int count = stb_easy_font_print(0, 0, text, nullptr, quads, sizeof(quads));
        const float s = ascent / kEasyUnitsPerAscent;
        const float width = static_cast<float>(stb_easy_font_width(text));
        g.width = std::max(1, static_cast<int>(std::ceil(width * s)) + 1);
        g.height = std::max(1, static_cast<int>(std::ceil(12.0f * s)));
        g.offsetX = 0;
        // Equals the rounded ascent: the cell's top is 8 units above the baseline. At size 20 the
        // bitmap is 24 rows high with 16 above the baseline and 8 below.
        g.offsetY = static_cast<int>(std::lround(kEasyUnitsPerAscent * s));
        g.coverage.assign(static_cast<std::size_t>(g.width) * g.height, 0);
        for (int q = 0; q < count; ++q) {
            const float* v = reinterpret_cast<const float*>(quads + q * 64);
            // Corners 0 and 2 of each quad (16 bytes a vertex: x, y, z, colour).
            const float x0 = v[0] * s, y0 = v[1] * s, x1 = v[8] * s, y1 = v[9] * s;
            // Rounding outwards keeps thin strokes visible at small sizes: an edge pair of 1.6 and
            // 3.2 fills pixels 1 to 3. The clamp to width and height, which are exclusive loop
            // ends, keeps the writes inside coverage.
            const int ix0 = std::clamp(static_cast<int>(std::floor(std::min(x0, x1))), 0, g.width);
            const int ix1 = std::clamp(static_cast<int>(std::ceil(std::max(x0, x1))), 0, g.width);
            const int iy0 = std::clamp(static_cast<int>(std::floor(std::min(y0, y1))), 0, g.height);
            const int iy1 = std::clamp(static_cast<int>(std::ceil(std::max(y0, y1))), 0, g.height);
            for (int y = iy0; y < iy1; ++y) {
                for (int x = ix0; x < ix1; ++x) g.coverage[static_cast<std::size_t>(y) * g.width + x] = 255;
            }
        }
        return g;
    }
    const float scale = stbtt_ScaleForPixelHeight(&m_impl->info, sizePx);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetCodepointBitmapBox(&m_impl->info, static_cast<int>(codepoint), scale, scale, &x0, &y0, &x1, &y1);
    g.width = std::max(0, x1 - x0);
    g.height = std::max(0, y1 - y0);
    g.offsetX = x0;
    // stb_truetype's box has y growing down from the baseline, so its top is negative above it. A
    // box from -12 to 3 gives height 15 and offsetY 12, leaving 3 rows below the baseline.
    g.offsetY = -y0;
    // A glyph can exist without an outline; it counts as blank and only its advance matters.
    if (g.width == 0 || g.height == 0) return {};
    g.coverage.assign(static_cast<std::size_t>(g.width) * g.height, 0);
    stbtt_MakeCodepointBitmap(&m_impl->info, g.coverage.data(), g.width, g.height, g.width, scale, scale,
                              static_cast<int>(codepoint));
    return g;
}

// The lead byte gives the sequence length and the first bits; each following byte adds six more.
// E4 BD A0 starts with 4, becomes 0x13D and ends as U+4F60. On an error just one byte is skipped,
// so a valid character right after a broken sequence is still found.
std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t cp = 0;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            extra = 2;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            extra = 3;
        } else {
            // A continuation byte without a lead byte, or a byte from 0xF8 up.
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // i + extra is the index of the sequence's last byte. Text that ends after E4 BD yields
        // two U+FFFD, one for each byte left.
        if (i + static_cast<std::size_t>(extra) >= text.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const unsigned char cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

// The reverse of DecodeUtf8: the value's size picks one to four bytes, the first marking the
// length and the others carrying six bits each. U+00E9 becomes C3 A9.
std::string EncodeUtf8(std::u32string_view text) {
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

}  // namespace engine
