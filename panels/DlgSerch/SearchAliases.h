// The other names the search knows objects by, as the catalogue builder writes them.
//
// Stars: the catalogue record's Properties text, "proper name|Bayer|Flamsteed|pinyin", any field empty
//   ("Sirius|α CMa|9 CMa|tian lang xing"); the pinyin is toneless with one space between syllables.
// Constellations and nebulae: the search asset (Resources/Search/aliases.txt), UTF-8 lines of
//   tab-separated fields after the header line "quorvia search aliases 1":
//     C <Chinese name> <Latin> <abbreviation> <genitive> <English> <pinyin>
//     N <image name> <alias> ...        (NGC/Messier cross-designations, English and Chinese names)
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace search {

inline constexpr std::string_view kAliasAssetPath = "Search/aliases";
inline constexpr std::string_view kAliasAssetHeader = "quorvia search aliases 1";

struct ConstellationAliases {
    std::vector<std::string> names;  // Latin, abbreviation, genitive, English (empty ones dropped)
    std::string pinyin;              // toneless, syllables spaced
};

struct AliasTable {
    std::map<std::string, ConstellationAliases, std::less<>> constellations;  // by Chinese name
    std::map<std::string, std::vector<std::string>, std::less<>> nebulae;     // by image name
};

// Parses the search asset. A wrong header, an unknown line kind, a line with too few fields or a key
// given twice makes the whole asset unusable: nullopt, and `why` says which line and what is wrong.
std::optional<AliasTable> ParseAliasAsset(std::string_view text, std::string& why);

struct StarAliases {
    std::string_view properName, bayer, flamsteed, pinyin;
};
// The fields of a star's Properties text (views into it); an empty text gives empty fields.
StarAliases ParseStarProperties(std::string_view properties);

// The first letters of spaced pinyin: "shen xiu qi" -> "sxq"; "" when there is only one syllable.
std::string PinyinInitials(std::string_view spacedPinyin);

}  // namespace search
