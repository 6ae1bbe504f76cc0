// Catalogue load and lookup figures: LoadCSV of the shipped container (or, while there is none, of a
// container of the same size made here with the codec) and GetDataListById over the segment table.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "data/CsvContainer.h"
#include "data/DataConfig.h"
#include "data/DataConstellationLineManager.h"
#include "data/DataConstellationManager.h"
#include "data/DataConstellationNameManager.h"
#include "data/DataManager.h"
#include "data/DataNebula.h"
#include "data/DataStarLevel.h"
#include "engine/log/Log.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A container shaped like the shipped one: 41,411 stars, 743 segments of 88 constellations, 270
// nebulae, 8 levels, 1 configuration row.
Bytes MakeLargeContainer() {
    std::vector<Game::DataConstellation> stars(41411);
    for (std::size_t i = 0; i < stars.size(); ++i) {
        Game::DataConstellation& s = stars[i];
        // IDs cycle through 1 to 88, so stars 0 and 88 both get ID 1. With 41,411 stars, IDs 1 to
        // 51 have 471 stars each and the others 470.
        s.ConstellationID = static_cast<std::int32_t>(i % 88 + 1);
        s.ConstellationName = "\xE7\x8C\x8E\xE6\x88\xB7\xE5\xBA\xA7";
        // Every twentieth star gets a fixed name, 2,071 of them in all, so the column mixes filled
        // and empty fields.
        s.FixedName = i % 20 == 0 ? "\xE5\x8F\x82\xE5\xAE\xBF\xE5\x9B\x9B" : "";
        s.HDID = std::to_string(100000 + i);
        s.HIPID = std::to_string(1 + i);
        s.RA = "05h 55m 10.3s";
        s.DEC = "+07\xC2\xB0 24\xE2\x80\xB2 25\xE2\x80\xB3";
        s.RA_2 = static_cast<float>(i % 24);
        // Runs from -90 to 89 in whole degrees, which keeps the made declinations inside the valid
        // range.
        s.DEC_2 = static_cast<float>(i % 180) - 90.0f;
        s.ApparentMagnitude = "7.52";
        s.AbsoluteMagnitude = "-5.14";
        s.Distance = "548";
        s.Distance2 = 548.0f;
        s.Spectrum = "M1";
    }
    std::vector<Game::DataConstellationLine> lines(743);
    // 743 segments over 88 IDs give nine segments to IDs 1 to 39 and eight to the rest. They are
    // interleaved, so the rows of one ID lie 88 apart instead of side by side.
    for (std::size_t i = 0; i < lines.size(); ++i) lines[i].Id = static_cast<std::int32_t>(i % 88 + 1);
    std::vector<Game::DataConstellationName> names(88);
    for (std::size_t i = 0; i < names.size(); ++i) {
        names[i].ID = static_cast<std::int32_t>(i + 1);
        names[i].EN = "Orion";
        names[i].CH = "\xE7\x8C\x8E\xE6\x88\xB7\xE5\xBA\xA7";
        names[i].Trans = "Orion";
        names[i].Trans2 = "Ori";
    }
    std::vector<Game::DataNebula> nebulae(270);
    for (Game::DataNebula& n : nebulae) {
        n.ImageURL = "m42.png";
        n.RD1 = n.RD2 = n.RD3 = n.RD4 = {83.8f, -5.4f};
    }
    // These rows keep their default values; they are there so that the container has all six
    // tables.
    std::vector<Game::DataStarLevel> levels(8);
    std::vector<Game::DataConfig> config(1);
    return CsvContainer::Write({
        CsvContainer::WriteTable("Csv\\Config.csv", config),
        CsvContainer::WriteTable("Csv\\Constellation.csv", stars),
        CsvContainer::WriteTable("Csv\\ConstellationLine.csv", lines),
        CsvContainer::WriteTable("Csv\\ConstellationName.csv", names),
        CsvContainer::WriteTable("Csv\\Nebula.csv", nebulae),
        CsvContainer::WriteTable("Csv\\StarLevel.csv", levels),
    });
}

// The shipped container when there is one, otherwise the large one made above.
const Bytes& Container() {
    // Read or built once, on the first call, and shared by both benchmarks through the returned
    // reference. The printed line tells which data the figures belong to.
    static const Bytes bytes = [] {
        const std::filesystem::path shipped =
            std::filesystem::path(QUORVIA_SOURCE_DIR) / "assets" / "StreamingAssets" / "csv.byte";
        std::ifstream in(shipped, std::ios::binary);
        if (in) {
            std::printf("LoadCSV: the shipped container (%s)\n", shipped.string().c_str());
            return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        }
        std::printf("LoadCSV: no shipped container; a large one made with the codec\n");
        return MakeLargeContainer();
    }();
    return bytes;
}

// The table managers are shared by the whole process, so rows left by an earlier benchmark or
// iteration would otherwise still be there at the next load.
void ResetTables() {
    for (Game::IDataTableManager* manager : DataManager::TableManagers()) manager->Reset();
}

void BM_LoadCSV(benchmark::State& state) {
    engine::Log::SetEcho(false);
    // Fetched before the loop, so that reading the file or building the large container is not
    // part of the measured time.
    const Bytes& bytes = Container();
    for (auto _ : state) {
        // The reset is needed before each load but is not part of the figure, so the clock stands
        // still while it runs.
        state.PauseTiming();
        ResetTables();
        state.ResumeTiming();
        if (!DataManager::singleton().LoadCSV(bytes)) state.SkipWithError("the container was rejected");
    }
    state.counters["stars"] = Game::DataConstellationManager::Instance().Count();
    state.counters["bytes"] = static_cast<double>(bytes.size());
    // The total over all iterations; the library divides it by the measured time to show a
    // throughput.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_LoadCSV)->Unit(benchmark::kMillisecond);
QUORVIA_TIME_BUDGET("BM_LoadCSV", "LoadCSV shipped container", "ms", 30);

void BM_GetDataListById(benchmark::State& state) {
    engine::Log::SetEcho(false);
    // The tables are loaded here once, outside the loop, so the benchmark does not depend on
    // BM_LoadCSV having run before it, and a filter can select it alone.
    ResetTables();
    DataManager::singleton().LoadCSV(Container());
    auto& lines = Game::DataConstellationLineManager::Instance();
    const auto& names = Game::DataConstellationNameManager::Instance().DataList();
    // Takes an ID from the middle of the name table. With the made container that is index 44, ID
    // 45, which has eight segments; without any names it falls back to 1.
    const std::int32_t id = names.empty() ? 1 : names[names.size() / 2].ID;
    std::size_t found = 0;
    for (auto _ : state) {
        auto segments = lines.GetDataListById(id);
        found = segments.size();
        // Makes the result count as used, so the compiler cannot drop the lookup.
        benchmark::DoNotOptimize(segments.data());
    }
    state.counters["segments"] = static_cast<double>(lines.Count());
    state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(BM_GetDataListById)->Unit(benchmark::kMicrosecond);
// The budget's unit is converted separately from the Unit() of the table, so the two need not
// agree.
QUORVIA_TIME_BUDGET("BM_GetDataListById", "GetDataListById line table", "us", 50);

}  // namespace
