// The Chinese names of stars and constellations: cleaning of the source texts, the conversion from
// Traditional to Simplified script, and the check that the shipped font can draw every character.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace catalogue {

// Decodes UTF-8 into code points; an invalid sequence yields U+FFFD for each bad byte.
std::vector<char32_t> DecodeUtf8(std::string_view text);
std::string EncodeUtf8(const std::vector<char32_t>& codePoints);

// True for a CJK unified ideograph (the basic block and extension A) or a compatibility ideograph.
bool IsHan(char32_t c);

// A traditional star name cleaned for display: every '*' removed and every bracketed tag such as the
// lunar mansion in "柱一[毕宿]" dropped, then blanks trimmed. "柱一[毕宿]" → "柱一", "天庾一*" → "天庾一".
std::string CleanTraditionalName(std::string_view name);

// The first run of Han characters in `name` ("天狼 (Sirius)" → "天狼"); empty if there is none.
std::string FirstHanWord(std::string_view name);

// Converts a batch of texts from Traditional to Simplified script, one result per input in order.
using ScriptConverter = std::function<std::vector<std::string>(const std::vector<std::string>&)>;

// The converter that runs Debian's opencc command (configuration t2s.json) on a temporary file in
// `workDir`. Throws CatalogueError when opencc cannot be run or gives a different number of lines.
ScriptConverter OpenccConverter(const std::string& workDir);

// The set of characters a font can draw, read once from a TrueType file or collection.
class GlyphSet {
public:
    // Loads face 0 of the font file; throws CatalogueError when it is missing or not a font.
    static GlyphSet FromFontFile(const std::string& path);
    // A set that contains exactly the given characters (for tests and fixtures).
    static GlyphSet FromCharacters(std::u32string_view characters);

    bool Has(char32_t c) const;
    // True when every character of the UTF-8 text can be drawn (blanks always can).
    bool CanDraw(std::string_view text) const;

private:
    std::vector<std::uint8_t> m_present;  // one flag per code point of the Basic Multilingual Plane
};

}  // namespace catalogue
