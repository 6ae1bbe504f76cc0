// The texts the search reads its aliases from (the app's panels/DlgSerch/SearchAliases.h reads them):
//   a star's Properties: "proper name|Bayer|Flamsteed|pinyin", trailing empty fields left out;
//   the search asset: the header line, then one tab-separated line per constellation
//     C <Chinese name> <Latin> <abbreviation> <genitive> <English> <pinyin>
//   and per nebula with aliases
//     N <image name> <alias> ...
// Separators inside a source's text ('|', tab, line breaks) become spaces, so no name can break a line.
#pragma once

#include <string>
#include <vector>

namespace catalogue {

inline constexpr const char* kSearchAliasHeader = "quorvia search aliases 1";

struct StarAliasFields {
    std::string properName, bayer, flamsteed, pinyin;
};
std::string StarAliasText(const StarAliasFields& fields);

struct ConstellationAliasFields {
    std::string chinese, latin, abbreviation, genitive, english, pinyin;
};
std::string ConstellationAliasLine(const ConstellationAliasFields& fields);

// The line for a nebula; "" when it has no alias. Aliases that fold to the image name or to an
// earlier alias (case and spaces aside: "M 42" for "M42") are dropped.
std::string NebulaAliasLine(const std::string& imageName, const std::vector<std::string>& aliases);

}  // namespace catalogue
