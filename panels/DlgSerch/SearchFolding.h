// The text forms the search compares. Typed text and every searchable name are folded the same way,
// so that "Tiānláng", "tian lang" and "TIANLANG" meet, and "α CMa" meets "alpha cma":
//   - ASCII letters lowercased, byte by byte on unsigned bytes (never the C library's tolower, which is
//     undefined on the negative chars that hold UTF-8 bytes and locale-dependent besides);
//   - spaces (ASCII and the ideographic U+3000) dropped;
//   - Latin letters with diacritics (U+00C0..U+017F, the pinyin tone letters U+01CD..U+01DC) turned
//     into their base letter; ü and its tone forms into "u", or "v" on request;
//   - Greek small letters into their names ("alpha" ... "omega"), or the three-letter abbreviations of
//     star designations ("alf" ... "ome") on request;
//   - everything else (Chinese, digits, punctuation, "(" and "*") kept byte for byte.
// Nothing here is a pattern: the folded text is compared by plain substring search.
#pragma once

#include <string>
#include <string_view>

namespace search {

struct FoldStyle {
    bool greekAbbreviations = false;  // α -> "alf" instead of "alpha"
    bool umlautAsV = false;           // ü -> "v" instead of "u" (the way pinyin keyboards type it)
};

// Appends the folded form of `text` to `out`. Invalid UTF-8 bytes are kept as they are.
void AppendFolded(std::string_view text, std::string& out, FoldStyle style = {});

// The folded form of `text`.
std::string Folded(std::string_view text, FoldStyle style = {});

// ASCII letters lowercased, every other byte kept: the comparison of names "in lower case".
std::string AsciiLower(std::string_view text);

// Whether folding `text` in some style other than the default gives another text (it holds a Greek
// letter or a ü).
bool HasFoldVariants(std::string_view text);

}  // namespace search
