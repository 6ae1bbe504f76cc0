/*
 * Folds text to one comparable form. AppendFolded walks the input once: ASCII is handled byte by
 * byte, other characters are decoded and looked up by code point in the tables, and whatever has
 * no base letter is copied through unchanged. Folded wraps it for a fresh string, and
 * HasFoldVariants compares two Folded results. AsciiLower stands apart: it keeps spaces and
 * accents.
 */
#include "panels/DlgSerch/SearchFolding.h"

#include <array>
#include <cstdint>

namespace search {
namespace {

// Base letters of U+00C0..U+017F; '?' keeps the character (Æ, Ø, ß, Đ ...).
constexpr std::string_view kLatinBase =
    "aaaaaa?ceeeeiiii?nooooo??uuuuy??aaaaaa?ceeeeiiii?nooooo??uuuuy?y"
    "aaaaaaccccccccdd??eeeeeeeeeegggggggghh??iiiiiiiii???jjkk?llllll????nnnnnn???oooooo??rrrrrrsssssssstttt??"
    "uuuuuuuuuuuuwwyyyzzzzzz?";
// The table is indexed by code point minus 0xC0, so it needs exactly 192 entries; a letter missing
// or added would shift all those after it. é (U+00E9) is entry 41, 'e'.
static_assert(kLatinBase.size() == 0x180 - 0xC0);

// Base letters of the pinyin tone letters U+01CD..U+01DC (ǍǎǏǐǑǒǓǔǕǖǗǘǙǚǛǜ).
constexpr std::string_view kPinyinBase = "aaiioouuuuuuuuuu";
static_assert(kPinyinBase.size() == 0x1DD - 0x1CD);

// Greek small letters α (U+03B1) .. ω (U+03C9); ς (final sigma) is sigma.
constexpr std::array<const char*, 25> kGreekNames = {
    "alpha", "beta",   "gamma",   "delta", "epsilon", "zeta",    "eta",  "theta", "iota",
    "kappa", "lambda", "mu",      "nu",    "xi",      "omicron", "pi",   "rho",   "sigma",
    "sigma", "tau",    "upsilon", "phi",   "chi",     "psi",     "omega"};
// Same order and length as kGreekNames, since one index serves both; σ and ς each have an entry.
constexpr std::array<const char*, 25> kGreekAbbreviations = {
    "alf", "bet", "gam", "del", "eps", "zet", "eta", "tet", "iot", "kap", "lam", "mu", "nu",
    "ksi", "omi", "pi",  "rho", "sig", "sig", "tau", "ups", "phi", "chi", "psi", "ome"};

// Decodes the UTF-8 sequence at text[i]; returns its length (0 when it is not a valid 2- or 3-byte
// sequence, which the caller then copies byte by byte).
std::size_t Decode(std::string_view text, std::size_t i, char32_t& cp) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    auto cont = [&](std::size_t k) {
        return i + k < text.size() && (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
    };
    if ((b0 & 0xE0) == 0xC0 && cont(1)) {
        // α is the bytes CE B1: 0x0E shifted left by 6 gives 0x380, and 0x31 added gives 0x3B1.
        cp = (char32_t(b0 & 0x1F) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3F);
        return 2;
    }
    if ((b0 & 0xF0) == 0xE0 && cont(1) && cont(2)) {
        cp = (char32_t(b0 & 0x0F) << 12) | (char32_t(static_cast<unsigned char>(text[i + 1]) & 0x3F) << 6) |
             (static_cast<unsigned char>(text[i + 2]) & 0x3F);
        return 3;
    }
    // Four-byte characters end here too and so pass through byte by byte.
    return 0;
}

bool IsUmlautU(char32_t cp) {
    return cp == 0xDC || cp == 0xFC || (cp >= 0x1D5 && cp <= 0x1DC);
}

}  // namespace

void AppendFolded(std::string_view text, std::string& out, FoldStyle style) {
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            if (b != ' ')
                out += (b >= 'A' && b <= 'Z') ? static_cast<char>(b - 'A' + 'a') : static_cast<char>(b);
            ++i;
            continue;
        }
        char32_t cp = 0;
        const std::size_t n = Decode(text, i, cp);
        if (n == 0) {
            out += text[i++];
            continue;
        }
        char base = '?';
        // Tested before the tables, which hold a plain 'u' for these letters and would lose the
        // umlautAsV choice.
        if (IsUmlautU(cp)) {
            base = style.umlautAsV ? 'v' : 'u';
        } else if (cp >= 0xC0 && cp < 0x180) {
            base = kLatinBase[cp - 0xC0];
        } else if (cp >= 0x1CD && cp < 0x1DD) {
            base = kPinyinBase[cp - 0x1CD];
        } else if (cp >= 0x3B1 && cp <= 0x3C9) {
            out += (style.greekAbbreviations ? kGreekAbbreviations : kGreekNames)[cp - 0x3B1];
            i += n;
            continue;
        } else if (cp == 0x3000) {
            i += n;  // the ideographic space
            continue;
        }
        // '?' means no base letter was found; a '?' in the text itself is ASCII and was handled
        // above.
        if (base != '?')
            out += base;
        else
            out.append(text.substr(i, n));
        i += n;
    }
}

std::string Folded(std::string_view text, FoldStyle style) {
    std::string out;
    out.reserve(text.size());
    AppendFolded(text, out, style);
    return out;
}

std::string AsciiLower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 'A' && b <= 'Z') c = static_cast<char>(b - 'A' + 'a');
    }
    return out;
}

bool HasFoldVariants(std::string_view text) {
    // Turning on both switches at once is enough, since they affect different letters. μ alone
    // gives false: its name and abbreviation are both "mu".
    return Folded(text) != Folded(text, FoldStyle{true, true});
}

}  // namespace search
