/*
 * Feeds the sky's objects into the search indexes, one function per kind of object. Each object is
 * added first, by the name it is shown with, and its aliases follow, because an alias attaches to
 * the latest object added. An object is added even when it has no record or asset entry, so its id
 * stays equal to its place in the walked collection.
 */
#include "panels/DlgSerch/SearchSourcesBuilder.h"

#include <algorithm>

#include "data/DataConstellation.h"
#include "scene/SkyObjects.h"

namespace search {
namespace {

// Adds the full pinyin and then its initials as a second search text. A hit on the initials shows
// the full pinyin, since that is passed as the shown text.
void AddPinyin(SearchIndex& index, std::string_view pinyin) {
    if (pinyin.empty()) return;
    index.AddAlias(pinyin);
    const std::string initials = PinyinInitials(pinyin);
    if (!initials.empty()) index.AddAliasShownAs(initials, pinyin);
}

// "SUN" -> "Sun".
std::string EnglishBodyName(PlanetName name) {
    // Lowering starts at index 1, so the first letter keeps its case; characters outside A-Z pass
    // unchanged.
    std::string text = PlanetNameText(name);
    for (std::size_t i = 1; i < text.size(); ++i)
        if (text[i] >= 'A' && text[i] <= 'Z') text[i] = static_cast<char>(text[i] - 'A' + 'a');
    return text;
}

}  // namespace

void AddStars(SearchIndex& index, const std::vector<StarObject*>& stars) { AddStars(index, stars, 0, stars.size()); }

void AddStars(SearchIndex& index, const std::vector<StarObject*>& stars, std::size_t first, std::size_t end) {
    end = std::min(end, stars.size());
    // About 20 folded bytes per star for the name and the two numbers, more for the named ones.
    if (first == 0) index.Reserve(stars.size(), stars.size() * 24);
    std::string number;
    for (std::size_t i = first; i < end; ++i) {
        // The stars are walked brightest first, far from the order they lie in memory: fetch ahead.
        if (i + 16 < stars.size()) __builtin_prefetch(stars[i + 16]);
        // Fetched in two stages: the star 16 places ahead, then, 8 steps later, its record, whose
        // address can only be read from the star itself.
        if (i + 8 < stars.size() && stars[i + 8]->data) __builtin_prefetch(stars[i + 8]->data);
        const StarObject* star = stars[i];
        index.AddObject(star->name);
        if (!star->data) continue;
        const Game::DataConstellation& record = *star->data;
        const StarAliases a = ParseStarProperties(record.Properties);
        // When two texts of one object match equally well, the index keeps the one added first, so
        // this order decides which alias a row shows.
        for (std::string_view alias : {a.properName, a.bayer, a.flamsteed})
            if (!alias.empty()) index.AddAlias(alias);
        AddPinyin(index, a.pinyin);
        if (!record.HIPID.empty()) {
            number = "HIP " + record.HIPID;
            index.AddAlias(number);
        }
        if (!record.HDID.empty() && !record.FixedName.empty()) {  // a star without a name is "HD n" already
            number = "HD " + record.HDID;
            index.AddAlias(number);
        }
    }
}

void AddBodies(SearchIndex& index, const std::vector<PlanetObject*>& bodies) {
    for (const PlanetObject* body : bodies) {
        index.AddObject(body->name_ch);
        index.AddAlias(EnglishBodyName(body->name));
        if (body->name == PlanetName::SUN) index.AddAlias("太阳");
        if (body->name == PlanetName::MOON) index.AddAlias("月亮");
    }
}

void AddConstellations(SearchIndex& index, const std::vector<ConstellationObject*>& constellations,
                       const AliasTable* aliases) {
    for (const ConstellationObject* c : constellations) {
        index.AddObject(c->name);
        if (!c->name_en.empty()) index.AddAlias(c->name_en);
        if (!aliases) continue;
        auto it = aliases->constellations.find(c->name);
        if (it == aliases->constellations.end()) continue;
        for (const std::string& alias : it->second.names) index.AddAlias(alias);
        AddPinyin(index, it->second.pinyin);
    }
}

void AddNebulae(SearchIndex& index, const std::map<std::string, NebulaObject*>& nebulae,
                const AliasTable* aliases) {
    // The map walks its keys in ascending order, so a nebula's id is the place of its key in that
    // order.
    for (const auto& [key, nebula] : nebulae) {
        index.AddObject(key);
        if (!aliases) continue;
        auto it = aliases->nebulae.find(key);
        if (it == aliases->nebulae.end()) continue;
        for (const std::string& alias : it->second) index.AddAlias(alias);
    }
}

}  // namespace search
