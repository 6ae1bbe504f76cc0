// The search list's rows for a typed text, in groups: constellations (only while their figures are
// shown), bodies, nebulae (at most 20), stars (at most 51), each group under its title row and only
// when it has a match. Within a group the best matches come first (SearchIndex.h), then the order of
// the walked collection. Pure: the panel turns the rows into its SerchData.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "panels/DlgSerch/SearchIndex.h"
#include "scene/InfoType.h"

namespace search {

inline constexpr std::size_t kMaxNebulaRows = 20;
inline constexpr std::size_t kMaxStarRows = 51;

// Group titles and the words that list a whole group.
inline constexpr std::string_view kConstellationTitle = "星座";
inline constexpr std::string_view kBodyTitle = "行星";
inline constexpr std::string_view kNebulaTitle = "星云";
inline constexpr std::string_view kStarTitle = "天体";
inline constexpr std::string_view kAllConstellations = "星座";
inline constexpr std::string_view kAllBodies = "太阳系";
inline constexpr std::string_view kAllNebulae[] = {"星云", "星团"};

// The four collections as indexes, objects added in the panel's walk order: ConstellationLine.Stars,
// SunSystemManager.planets, NebulaManager.nebulas, StarManager.Stars.
struct SearchSources {
    SearchIndex constellations, bodies, nebulae, stars;
};

struct SearchRow {
    InfoType type = InfoType::Title;
    std::uint32_t object = 0;  // id in the group's index; unused for a title
    std::string_view alias;    // the alias that matched (empty: the name), or the title's text
};

// Replaces `rows` with the rows for `content`; "" gives no rows. `scratch` is reused between calls.
void BuildSearchRows(const SearchSources& sources, std::string_view content, bool constellationsShown,
                     std::vector<SearchRow>& rows, std::vector<SearchHit>& scratch);

}  // namespace search
