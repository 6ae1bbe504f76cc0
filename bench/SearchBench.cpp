// The search over the shipped catalogue: one keystroke's rows (every prefix of words people type,
// so short, broad queries are included), the allocations a keystroke makes, and building the
// indexes from the registry records.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <new>

#include "BenchSupport.h"
#include "data/DataConstellationManager.h"
#include "data/DataConstellationNameManager.h"
#include "data/DataManager.h"
#include "data/DataNebulaManager.h"
#include "engine/log/Log.h"
#include "panels/DlgSerch/SearchAliases.h"
#include "panels/DlgSerch/SearchGroups.h"
#include "panels/DlgSerch/SearchSourcesBuilder.h"
#include "scene/SkyObjects.h"
#include "scene/SkyRules.h"
#include "scene/SunSystemManager.h"

// Every allocation of this program is counted, so a keystroke's share can be told. GCC sees the
// malloc/free pair of the replaced operators through inlining and takes it for a mismatch.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
namespace {
std::atomic<long long> g_allocations{0};
}
void* operator new(std::size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The registry records as the scene makes them: stars brightest first, nebulae by image name.
struct Registry {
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

const Registry& ShippedRegistry() {
    static const Registry r = [] {
        Registry reg;
        engine::Log::SetEcho(false);
        const fs::path root = fs::path(QUORVIA_SOURCE_DIR) / "assets";
        DataManager::singleton().LoadCSV(ReadFile(root / "StreamingAssets" / "csv.byte"));
        for (const auto& row : Game::DataConstellationManager::Instance().DataList()) {
            auto s = std::make_unique<StarObject>();
            s->name = row.FixedName.empty() ? "HD " + row.HDID : row.FixedName;
            s->data = &row;
            if (!SkyRules::ParseMagnitude(row.ApparentMagnitude, s->magnitude)) s->magnitude = 21;
            reg.stars.push_back(s.get());
            reg.starStore.push_back(std::move(s));
        }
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

void BuildSources(const Registry& r, search::SearchSources& s) {
    const search::AliasTable* aliases = r.aliases ? &*r.aliases : nullptr;
    search::AddConstellations(s.constellations, r.constellations, aliases);
    search::AddBodies(s.bodies, r.bodies);
    search::AddNebulae(s.nebulae, r.nebulae, aliases);
    search::AddStars(s.stars, r.stars);
}

// Every prefix of what people type, Latin and Chinese, one keystroke (one code point) at a time.
std::vector<std::string> Keystrokes() {
    std::vector<std::string> out;
    for (const std::string word : {"sirius", "tianlang", "alpha cma", "hip 32349", "ngc 1976", "orion", "m42",
                                   "天狼星", "猎户座星云", "星", "hd 4"}) {
        for (std::size_t i = 1; i <= word.size(); ++i)
            if (i == word.size() || (static_cast<unsigned char>(word[i]) & 0xC0) != 0x80)
                out.push_back(word.substr(0, i));
    }
    return out;
}

void BM_SearchKeystroke(benchmark::State& state) {
    static search::SearchSources sources;
    if (sources.stars.ObjectCount() == 0) BuildSources(ShippedRegistry(), sources);
    const std::vector<std::string> keys = Keystrokes();
    std::vector<search::SearchRow> rows;
    std::vector<search::SearchHit> scratch;
    // Warm up once so that the reused lists have grown to their largest size.
    for (const std::string& k : keys) search::BuildSearchRows(sources, k, true, rows, scratch);
    std::size_t next = 0;
    double worstMs = 0;
    long long allocations = 0, keystrokes = 0;
    for (auto _ : state) {
        const std::string& k = keys[next++ % keys.size()];
        const long long before = g_allocations.load();
        const auto t0 = std::chrono::steady_clock::now();
        search::BuildSearchRows(sources, k, true, rows, scratch);
        const auto t1 = std::chrono::steady_clock::now();
        allocations += g_allocations.load() - before;
        ++keystrokes;
        worstMs = std::max(worstMs, std::chrono::duration<double, std::milli>(t1 - t0).count());
        benchmark::DoNotOptimize(rows.data());
    }
    state.counters["worst_ms"] = worstMs;
    state.counters["allocs_per_key"] = keystrokes ? static_cast<double>(allocations) / keystrokes : 0;
    state.counters["stars"] = static_cast<double>(sources.stars.ObjectCount());
    state.counters["arena_kB"] = static_cast<double>(sources.stars.ArenaBytes()) / 1024.0;
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMicrosecond);
QUORVIA_TIME_BUDGET("BM_SearchKeystroke", "search keystroke (mean)", "ms", 2);
QUORVIA_COUNTER_BUDGET("BM_SearchKeystroke", "worst_ms", "search keystroke (slowest)", "ms", 2);
QUORVIA_COUNTER_BUDGET("BM_SearchKeystroke", "allocs_per_key", "search keystroke allocations", "allocations",
                       4);

void BM_SearchIndexBuild(benchmark::State& state) {
    const Registry& r = ShippedRegistry();
    for (auto _ : state) {
        search::SearchSources sources;
        BuildSources(r, sources);
        benchmark::DoNotOptimize(sources.stars.ObjectCount());
    }
}
BENCHMARK(BM_SearchIndexBuild)->Unit(benchmark::kMillisecond);
QUORVIA_TIME_BUDGET("BM_SearchIndexBuild", "search indexes from the registry", "ms", 30);

}  // namespace
