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
#include "engine/log/Log.h"
#include "panels/DlgSerch/SearchAliases.h"
#include "panels/DlgSerch/SearchGroups.h"
#include "tests/support/ShippedSearchRegistry.h"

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
using searchfixture::BuildSources;
using searchfixture::Registry;
using searchfixture::ShippedRegistry;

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

// What the aliases add to the start-up besides their bytes in LoadCSV (whose time they change by less
// than its noise): the search asset parsed and every star's Properties split.
void BM_SearchAliasRead(benchmark::State& state) {
    const Registry& r = ShippedRegistry();
    std::ifstream in(fs::path(QUORVIA_SOURCE_DIR) / "assets" / "Resources" / "Search" / "aliases.txt",
                     std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t named = 0;
    for (auto _ : state) {
        std::string why;
        auto table = search::ParseAliasAsset(text, why);
        benchmark::DoNotOptimize(table);
        named = 0;
        for (const StarObject* s : r.stars)
            named += !search::ParseStarProperties(s->data->Properties).properName.empty();
    }
    state.counters["named"] = static_cast<double>(named);
}
BENCHMARK(BM_SearchAliasRead)->Unit(benchmark::kMillisecond);
QUORVIA_TIME_BUDGET("BM_SearchAliasRead", "search alias data read", "ms", 5);

}  // namespace
