// The sky's object registry as the scene makes it from the shipped catalogue (stars brightest first,
// the ten bodies, the 88 constellations, the nebulae by image name) and the shipped search asset,
// without a scene: for the search's tests and benchmarks over the real data. Built once per process.
#pragma once

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/DataConstellationManager.h"
#include "data/DataConstellationNameManager.h"
#include "data/DataManager.h"
#include "data/DataNebulaManager.h"
#include "engine/log/Log.h"
#include "panels/DlgSerch/SearchAliases.h"
#include "panels/DlgSerch/SearchSourcesBuilder.h"
#include "scene/SkyObjects.h"
#include "scene/SkyRules.h"
#include "scene/SunSystemManager.h"

namespace searchfixture {

namespace fs = std::filesystem;

// Loads the shipped data from the source tree and turns it into the object lists that the search
// is built from. ShippedRegistry does the work on its first call: it feeds the CSV bundle to
// DataManager, walks the star, constellation and nebula rows, adds the bodies and parses the alias
// text; later calls return the same const registry. BuildSources hands those lists to the search's
// builders. ReadFile keeps the bytes unchanged, and a file that cannot be opened gives an empty
// vector.
inline std::vector<std::uint8_t> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The registry records as the scene makes them: stars brightest first, nebulae by image name.
struct Registry {
    // The stores own the objects, and the lists below hold plain pointers to them. Each object
    // sits on the heap, so its address survives the growth of a store and a move of the whole
    // registry.
    std::vector<std::unique_ptr<StarObject>> starStore;
    std::vector<std::unique_ptr<PlanetObject>> bodyStore;
    std::vector<std::unique_ptr<ConstellationObject>> constellationStore;
    std::vector<std::unique_ptr<NebulaObject>> nebulaStore;
    std::vector<StarObject*> stars;
    std::vector<PlanetObject*> bodies;
    std::vector<ConstellationObject*> constellations;
    std::map<std::string, NebulaObject*> nebulae;
    std::optional<search::AliasTable> aliases;
};

inline const Registry& ShippedRegistry() {
    static const Registry r = [] {
        Registry reg;
        engine::Log::SetEcho(false);
        const fs::path root = fs::path(QUORVIA_SOURCE_DIR) / "assets";
        DataManager::singleton().LoadCSV(ReadFile(root / "StreamingAssets" / "csv.byte"));
        for (const auto& row : Game::DataConstellationManager::Instance().DataList()) {
            auto s = std::make_unique<StarObject>();
            s->name = row.FixedName.empty() ? "HD " + row.HDID : row.FixedName;
            // Keeps the row's address, not a copy, so the manager's list must stay in place while
            // the registry is in use.
            s->data = &row;
            // A magnitude that cannot be parsed becomes 21, which sorts the star towards the faint
            // end: -1.4, unreadable, 0.5 ends as -1.4, 0.5, 21.
            if (!SkyRules::ParseMagnitude(row.ApparentMagnitude, s->magnitude)) s->magnitude = 21;
            reg.stars.push_back(s.get());
            reg.starStore.push_back(std::move(s));
        }
        // Only the pointer list is sorted, so an index into stars does not fit starStore. Equal
        // magnitudes keep their catalogue order.
        std::stable_sort(reg.stars.begin(), reg.stars.end(), [](const StarObject* a, const StarObject* b) {
            return a->magnitude < b->magnitude;
        });
        for (int i = 0; i < 10; ++i) {
            auto b = std::make_unique<PlanetObject>();
            b->name = static_cast<PlanetName>(i);
            b->name_ch = SunSystemManager::names_ch[static_cast<std::size_t>(i)];
            reg.bodies.push_back(b.get());
            reg.bodyStore.push_back(std::move(b));
        }
        for (const auto& row : Game::DataConstellationNameManager::Instance().DataList()) {
            auto c = std::make_unique<ConstellationObject>();
            c->name = row.CH;
            c->name_en = row.EN;
            reg.constellations.push_back(c.get());
            reg.constellationStore.push_back(std::move(c));
        }
        for (const auto& row : Game::DataNebulaManager::Instance().DataList()) {
            auto n = std::make_unique<NebulaObject>();
            // Cuts the extension at the last dot: "a.b.png" becomes "a.b", and a name without a
            // dot stays whole. If two rows give the same path, both objects stay in the store but
            // the map points to the later one.
            n->path = row.ImageURL.substr(0, row.ImageURL.rfind('.'));
            reg.nebulae[n->path] = n.get();
            reg.nebulaStore.push_back(std::move(n));
        }
        std::ifstream in(root / "Resources" / "Search" / "aliases.txt", std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string why;
        reg.aliases = search::ParseAliasAsset(text, why);
        std::printf("search: %zu stars, aliases asset %s\n", reg.stars.size(),
                    reg.aliases ? "read" : why.c_str());
        return reg;
    }();
    return r;
}

inline void BuildSources(const Registry& r, search::SearchSources& s) {
    // A failed alias parse reaches the builders as a null pointer.
    const search::AliasTable* aliases = r.aliases ? &*r.aliases : nullptr;
    search::AddConstellations(s.constellations, r.constellations, aliases);
    search::AddBodies(s.bodies, r.bodies);
    search::AddNebulae(s.nebulae, r.nebulae, aliases);
    search::AddStars(s.stars, r.stars);
}

}  // namespace searchfixture
