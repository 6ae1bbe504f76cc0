/*
 * Cleans, converts and checks star names held as UTF-8, and works out which characters a font can
 * draw. The text helpers decode to code points, filter those, and encode the result again, so a
 * multi-byte character is never cut in half. Script conversion is handed to the external opencc
 * command through two temporary files, one name per line. A glyph set is a flag table over U+0000
 * to U+FFFF, filled once from a font or a character list and then only queried.
 */
#include "tools/catalogue/ChineseNames.h"

#include <stb/stb_truetype.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "tools/catalogue/CatalogueError.h"

namespace catalogue {

std::vector<char32_t> DecodeUtf8(std::string_view text) {
    std::vector<char32_t> out;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length; 0 marks a stray continuation byte or one of 0xF8 and
        // above. For E5 A4 A9 the length is 3 and c goes 0x5, 0x164, 0x5929.
        int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        bool ok = len > 0 && i + len <= text.size();
        for (int k = 1; ok && k < len; ++k) {
            const auto cont = static_cast<unsigned char>(text[i + k]);
            if ((cont >> 6) != 2) ok = false;
            c = (c << 6) | (cont & 0x3F);
        }
        // Rejects overlong forms (C0 80 would give 0), values past U+10FFFF and surrogates, so
        // each character has one accepted encoding.
        if (ok && ((len == 2 && c < 0x80) || (len == 3 && c < 0x800) || (len == 4 && (c < 0x10000 || c > 0x10FFFF)) ||
                   (c >= 0xD800 && c <= 0xDFFF)))
            ok = false;
        if (!ok) {
            // Only one byte is skipped, so a valid character right after a broken lead byte is
            // still read: E5 41 gives U+FFFD, then 'A'.
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(c);
        i += static_cast<std::size_t>(len);
    }
    return out;
}

std::string EncodeUtf8(const std::vector<char32_t>& codePoints) {
    std::string out;
    for (char32_t c : codePoints) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Covers the basic block, Extension A and the compatibility ideographs; ideographs above U+FFFF do
// not count.
bool IsHan(char32_t c) {
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0xF900 && c <= 0xFAFF);
}

std::string CleanTraditionalName(std::string_view name) {
    std::vector<char32_t> kept;
    int depth = 0;
    for (char32_t c : DecodeUtf8(name)) {
        if (c == U'[' || c == U'［') {
            ++depth;
        } else if (c == U']' || c == U'］') {
            // An unmatched closing bracket is dropped without taking the depth below zero, which
            // would discard the rest of the name. An unclosed opening one drops everything after
            // it.
            if (depth > 0) --depth;
        } else if (depth == 0 && c != U'*') {
            kept.push_back(c);
        }
    }
    while (!kept.empty() && (kept.back() == U' ' || kept.back() == U'\u3000')) kept.pop_back();
    std::size_t start = 0;
    while (start < kept.size() && (kept[start] == U' ' || kept[start] == U'\u3000')) ++start;
    return EncodeUtf8(std::vector<char32_t>(kept.begin() + static_cast<std::ptrdiff_t>(start), kept.end()));
}

// Skips anything before the first Han character and stops at the next other one: "a 天狼 星" gives
// "天狼". Without Han characters the result is empty.
std::string FirstHanWord(std::string_view name) {
    std::vector<char32_t> word;
    for (char32_t c : DecodeUtf8(name)) {
        if (IsHan(c)) {
            word.push_back(c);
        } else if (!word.empty()) {
            break;
        }
    }
    return EncodeUtf8(word);
}

ScriptConverter OpenccConverter(const std::string& workDir) {
    // workDir is captured by copy, so the converter can outlive the argument. The file names are
    // fixed, so conversions sharing a directory must not overlap.
    return [workDir](const std::vector<std::string>& texts) {
        const std::string in = workDir + "/opencc-in.txt", out = workDir + "/opencc-out.txt";
        {
            // The inner block closes the stream, flushing it before opencc reads the file.
            std::ofstream f(in, std::ios::binary);
            for (const std::string& t : texts) {
                // Results are matched to names by line position, so a line break inside a name
                // would shift all later ones.
                if (t.find('\n') != std::string::npos) throw CatalogueError("a name to convert holds a line break: " + t);
                f << t << '\n';
            }
            if (!f) throw CatalogueError("cannot write " + in);
        }
        const std::string command = "opencc -c t2s.json -i '" + in + "' -o '" + out + "'";
        if (std::system(command.c_str()) != 0)
            throw CatalogueError("opencc failed (is Debian's opencc installed?): " + command);
        std::ifstream f(out, std::ios::binary);
        std::vector<std::string> result;
        for (std::string line; std::getline(f, line);) result.push_back(line);
        std::remove(in.c_str());
        std::remove(out.c_str());
        if (result.size() != texts.size())
            throw CatalogueError("opencc gave " + std::to_string(result.size()) + " lines for " +
                                 std::to_string(texts.size()) + " names");
        return result;
    };
}

GlyphSet GlyphSet::FromFontFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) throw CatalogueError("font file not found: " + path);
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    const int offset = stbtt_GetFontOffsetForIndex(data.data(), 0);
    stbtt_fontinfo info;
    if (offset < 0 || !stbtt_InitFont(&info, data.data(), offset)) throw CatalogueError("not a TrueType font: " + path);
    GlyphSet set;
    set.m_present.assign(0x10000, 0);
    // Glyph index 0 means the font lacks the character. Control characters below 0x20 stay unset.
    for (int c = 0x20; c < 0x10000; ++c)
        if (!(c >= 0xD800 && c <= 0xDFFF) && stbtt_FindGlyphIndex(&info, c) != 0) set.m_present[std::size_t(c)] = 1;
    return set;
}

GlyphSet GlyphSet::FromCharacters(std::u32string_view characters) {
    GlyphSet set;
    set.m_present.assign(0x10000, 0);
    for (char32_t c : characters)
        if (c < 0x10000) set.m_present[c] = 1;
    return set;
}

bool GlyphSet::Has(char32_t c) const { return c < m_present.size() && m_present[c]; }

// Spaces need no glyph, and empty text passes. Malformed bytes decode to U+FFFD, so they pass only
// if the set holds that character.
bool GlyphSet::CanDraw(std::string_view text) const {
    for (char32_t c : DecodeUtf8(text))
        if (c != U' ' && !Has(c)) return false;
    return true;
}

}  // namespace catalogue
