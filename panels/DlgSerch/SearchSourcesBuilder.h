// Fills the search's four indexes from the sky's object registry (SkyObjects.h), in the order the
// panel walks them, with every alias the catalogue and the search asset give:
//   stars: the shown name; proper name, Bayer, Flamsteed and pinyin (with its initials) from the
//          record's Properties; "HIP n" and "HD n" from the record's numbers;
//   bodies: the Chinese name, the English one, "太阳" for the Sun and "月亮" for the Moon;
//   constellations: the Chinese and English names; Latin name, abbreviation, genitive and pinyin
//          from the asset;
//   nebulae: the image name (the key of NebulaManager.nebulas); designations and common names from
//          the asset.
// Without the asset (null) constellations and nebulae are searched by their own names only.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "panels/DlgSerch/SearchAliases.h"
#include "panels/DlgSerch/SearchGroups.h"

class StarObject;
class PlanetObject;
class ConstellationObject;
class NebulaObject;

namespace search {

// Adds stars[first, end) as objects first .. end - 1: ranges are added in order from 0 (an object's id
// is its place in `stars`). The whole list in one call is AddStars(index, stars).
void AddStars(SearchIndex& index, const std::vector<StarObject*>& stars, std::size_t first, std::size_t end);
void AddStars(SearchIndex& index, const std::vector<StarObject*>& stars);
void AddBodies(SearchIndex& index, const std::vector<PlanetObject*>& bodies);
void AddConstellations(SearchIndex& index, const std::vector<ConstellationObject*>& constellations,
                       const AliasTable* aliases);
void AddNebulae(SearchIndex& index, const std::map<std::string, NebulaObject*>& nebulae,
                const AliasTable* aliases);

}  // namespace search
