/*
 * Turns one typed text into list rows by running up to four groups through one helper, with the
 * query folded once for all of them. The helper lists a collection from its start when the raw
 * text is one of the group's words, and otherwise asks the index for ranked hits. Either way the
 * title goes in only once a row is sure to follow.
 */
#include "panels/DlgSerch/SearchGroups.h"

#include <algorithm>

namespace search {
namespace {

void AddGroup(const SearchIndex& index, const SearchQuery& query, bool all, std::size_t limit, InfoType type,
              std::string_view title, std::vector<SearchRow>& rows, std::vector<SearchHit>& scratch) {
    if (all) {
        // The group's own word lists the whole collection in its order.
        const std::size_t n = limit ? std::min(limit, index.ObjectCount()) : index.ObjectCount();
        if (n > 0) rows.push_back({InfoType::Title, 0, title});
        for (std::size_t i = 0; i < n; ++i) rows.push_back({type, static_cast<std::uint32_t>(i), {}});
        return;
    }
    // Find clears scratch first, so the hits of the group before cannot leak into this one.
    index.Find(query, limit, scratch);
    if (scratch.empty()) return;
    rows.push_back({InfoType::Title, 0, title});
    // The alias is a view into the index's own text, so rows must be dropped before the index is
    // added to or destroyed.
    for (const SearchHit& hit : scratch) rows.push_back({type, hit.object, index.AliasOf(hit)});
}

}  // namespace

void BuildSearchRows(const SearchSources& sources, std::string_view content, bool constellationsShown,
                     std::vector<SearchRow>& rows, std::vector<SearchHit>& scratch) {
    rows.clear();
    if (content.empty()) return;
    const SearchQuery query(content);
    if (constellationsShown)
        AddGroup(sources.constellations, query, content == kAllConstellations, 0, InfoType::Constellation,
                 kConstellationTitle, rows, scratch);
    AddGroup(sources.bodies, query, content == kAllBodies, 0, InfoType::Planet, kBodyTitle, rows, scratch);
    // The words are compared with the text as typed, not folded: "星云" lists the group, "星云 " with
    // a trailing space is searched.
    const bool allNebulae =
        std::find(std::begin(kAllNebulae), std::end(kAllNebulae), content) != std::end(kAllNebulae);
    AddGroup(sources.nebulae, query, allNebulae, kMaxNebulaRows, InfoType::Nebula, kNebulaTitle, rows,
             scratch);
    AddGroup(sources.stars, query, false, kMaxStarRows, InfoType::Star, kStarTitle, rows, scratch);
}

}  // namespace search
