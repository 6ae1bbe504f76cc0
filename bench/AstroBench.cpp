// Astronomy benchmarks, for both sky models: the search list's visibility row of one planet (the
// simple model evaluates its planets function up to about 1,470 times) and the solar system's
// per-frame positions of all ten bodies; and the accurate model's per-frame sky-root rotation.
#include <benchmark/benchmark.h>

#include "astro/CelestialCoordinates.h"
#include "astro/SkyModel.h"
#include "astro/UtilsAstro.h"
#include "bench/BenchSupport.h"
#include "core/Global.h"

namespace {

using engine::DateTime;
using engine::TimeSpan;

// Beijing, a moment shortly before Jupiter rises: the coming day holds its rising, its setting and
// its next rising almost 24 hours later, so the minute pass walks nearly the whole day (the costly
// case of a row).
DateTime WorstCaseStart() {
    UtilsAstro::m_Latitude = 39.9f;
    UtilsAstro::m_Longitude = 116.38f;
    DateTime t(2025, 1, 15, 21, 0, 0);
    while (!UtilsAstro::IsVisible(t, PlanetName::JUPITER)) t = t + TimeSpan(TimeSpan::kTicksPerMinute);
    return t - TimeSpan(2 * TimeSpan::kTicksPerMinute);
}

void BM_GetPlantsIntersectionTime(benchmark::State& state) {
    SkyModel::Select(SkyModelKind::Simple);
    UtilsAstro::_Time = WorstCaseStart();
    for (auto _ : state) {
        auto texts = UtilsAstro::GetPlantsIntersectionTime(PlanetName::JUPITER);
        benchmark::DoNotOptimize(texts);
    }
    state.counters["changes"] =
        static_cast<double>(UtilsAstro::CheckVisibilityChanges(UtilsAstro::_Time, PlanetName::JUPITER).size());
    SkyModel::Select(SkyModelKind::Accurate);
}
BENCHMARK(BM_GetPlantsIntersectionTime)->Unit(benchmark::kMillisecond);
QUORVIA_TIME_BUDGET("BM_GetPlantsIntersectionTime", "GetPlantsIntersectionTime one planet", "ms", 0.5);

// The same row with the accurate model: hourly samples, halved near the horizon, each crossing to the second.
void BM_GetPlantsIntersectionTimeAccurate(benchmark::State& state) {
    UtilsAstro::_Time = WorstCaseStart();
    for (auto _ : state) {
        auto texts = UtilsAstro::GetPlantsIntersectionTime(PlanetName::JUPITER);
        benchmark::DoNotOptimize(texts);
    }
    state.counters["changes"] =
        static_cast<double>(UtilsAstro::CheckVisibilityChanges(UtilsAstro::_Time, PlanetName::JUPITER).size());
}
BENCHMARK(BM_GetPlantsIntersectionTimeAccurate)->Unit(benchmark::kMillisecond);
QUORVIA_TIME_BUDGET("BM_GetPlantsIntersectionTimeAccurate", "GetPlantsIntersectionTime one planet, accurate model",
                    "ms", 0.5);

void BM_PositionsOfTenBodies(benchmark::State& state) {
    DateTime t(2025, 3, 1, 12, 0, 0);
    const TimeSpan frame(TimeSpan::kTicksPerSecond / 60);
    for (auto _ : state) {
        PlanetPosData pos[10];
        for (int i = 0; i <= 8; ++i) {
            CelestialCoordinates::CalculateHorizontalCoordinatesPlanets(116.38, 39.9, static_cast<PlanetName>(i), t,
                                                                        pos[i]);
        }
        CelestialCoordinates::CalculateHorizontalCoordinatesMoon(116.38, 39.9, t, pos[9]);
        benchmark::DoNotOptimize(pos);
        t = t + frame;
    }
}
BENCHMARK(BM_PositionsOfTenBodies)->Unit(benchmark::kMicrosecond);
QUORVIA_TIME_BUDGET("BM_PositionsOfTenBodies", "positions of ten bodies", "us", 20);

// The solar system's frame with the accurate model, as the scene asks: one SkyModel::Body call a body.
void BM_PositionsOfTenBodiesAccurate(benchmark::State& state) {
    DateTime t(2025, 3, 1, 12, 0, 0);
    const TimeSpan frame(TimeSpan::kTicksPerSecond / 60);
    for (auto _ : state) {
        PlanetPosData pos[10];
        for (int i = 0; i <= 9; ++i) SkyModel::Body(116.38, 39.9, static_cast<PlanetName>(i), t, pos[i]);
        benchmark::DoNotOptimize(pos);
        t = t + frame;
    }
}
BENCHMARK(BM_PositionsOfTenBodiesAccurate)->Unit(benchmark::kMicrosecond);
QUORVIA_TIME_BUDGET("BM_PositionsOfTenBodiesAccurate", "positions of ten bodies, accurate model", "us", 50);

// The sky clock's per-frame step with the accurate model: precession, nutation and the apparent
// sidereal angle of the instant into the sky root's rotation.
void BM_AccurateSkyRotation(benchmark::State& state) {
    UtilsAstro::m_Latitude = 39.9f;
    UtilsAstro::m_Longitude = 116.38f;
    UtilsAstro::InitAxis(DateTime(2025, 3, 1, 12, 0, 0));
    DateTime t = UtilsAstro::m_StartTime;
    const TimeSpan frame(TimeSpan::kTicksPerSecond / 60);
    for (auto _ : state) {
        UtilsAstro::_Time = t;
        UtilsAstro::UpdateRotation();
        benchmark::DoNotOptimize(UtilsAstro::EarchQuaternion);
        t = t + frame;
    }
}
BENCHMARK(BM_AccurateSkyRotation)->Unit(benchmark::kMicrosecond);
QUORVIA_TIME_BUDGET("BM_AccurateSkyRotation", "sky root rotation per frame, accurate model", "us", 5);

}  // namespace

namespace {

// What the accurate model adds to start-up: every catalogue star placed with its proper motion (the
// fast ones) and the aberration, instead of the star formula. The whole of it stays under the 10 ms
// that start-up may grow by.
void BM_AccurateStarPlacement(benchmark::State& state) {
    UtilsAstro::m_Latitude = 39.9f;
    UtilsAstro::m_Longitude = 116.38f;
    UtilsAstro::InitAxis(DateTime(2025, 3, 1, 12, 0, 0));
    constexpr int kStars = 41411;
    for (auto _ : state) {
        float sum = 0;
        for (int i = 0; i < kStars; ++i) {
            const double ra = 24.0 * i / kStars, dec = -89.0 + 178.0 * ((i * 7919) % kStars) / kStars;
            sum += UtilsAstro::StoredStarPosition(ra, dec, i * 3).y;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_AccurateStarPlacement)->Unit(benchmark::kMillisecond);
QUORVIA_TIME_BUDGET("BM_AccurateStarPlacement", "placing 41411 stars at start-up, accurate model", "ms", 10);

}  // namespace
