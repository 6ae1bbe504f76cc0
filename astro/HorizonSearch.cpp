/*
 * Samples the altitude hourly from the start and passes each pair of neighbouring samples to a
 * recursive search. A sign change goes to bisection, while a same-side pair is either ruled out by
 * the speed limit or split in two. Zero counts as the lower side throughout.
 */
#include "astro/HorizonSearch.h"

#include <cmath>

namespace astro {

namespace {

constexpr double kMaxDegreesPerSecond = 16.0 / 3600.0;
constexpr std::int64_t kSecond = engine::TimeSpan::kTicksPerSecond;
constexpr std::int64_t kMinute = engine::TimeSpan::kTicksPerMinute;

struct Search {
    const std::function<double(const engine::DateTime&)>& aboveBy;
    std::vector<HorizonCrossing>& out;

    // The crossing between a (below or above by va) and b (the other side), to the second.
    void Bisect(engine::DateTime a, double va, engine::DateTime b) {
        while ((b - a).Ticks() > kSecond) {
            std::int64_t half = (b - a).Ticks() / 2;
            half -= half % kSecond;
            // A gap between one and two seconds rounds down to zero here; without a full step, m
            // would equal a and the loop would never end.
            if (half == 0) half = kSecond;
            const engine::DateTime m = a + engine::TimeSpan(half);
            const double vm = aboveBy(m);
            if ((vm > 0) == (va > 0)) {
                a = m;
                va = vm;
            } else {
                b = m;
            }
        }
        out.push_back({b, va <= 0});
    }

    void Interval(const engine::DateTime& a, double va, const engine::DateTime& b, double vb) {
        if ((va > 0) != (vb > 0)) {
            Bisect(a, va, b);
            return;
        }
        const double seconds = (b - a).TotalSeconds();
        // Reaching zero and coming back takes a travel of |va| + |vb|: over an hour, 9 and 8
        // degrees exceed 16 and are skipped, while 5 and 6 are split.
        if (std::fabs(va) + std::fabs(vb) > kMaxDegreesPerSecond * seconds) return;
        if ((b - a).Ticks() <= kMinute) return;
        std::int64_t half = (b - a).Ticks() / 2;
        half -= half % kSecond;
        const engine::DateTime m = a + engine::TimeSpan(half);
        const double vm = aboveBy(m);
        // Searching the earlier half first keeps the crossings in time order.
        Interval(a, va, m, vm);
        Interval(m, vm, b, vb);
    }
};

}  // namespace

std::vector<HorizonCrossing> FindHorizonCrossings(const std::function<double(const engine::DateTime&)>& aboveBy,
                                                  const engine::DateTime& start, int hours) {
    std::vector<HorizonCrossing> out;
    Search search{aboveBy, out};
    engine::DateTime a = start;
    double va = aboveBy(a);
    for (int k = 1; k <= hours; ++k) {
        // On the calendar's last day the search stops at its end.
        const engine::DateTime b = start.AddClamped(engine::TimeSpan(engine::TimeSpan::kTicksPerHour * k));
        if (b == a) break;
        const double vb = aboveBy(b);
        search.Interval(a, va, b, vb);
        a = b;
        va = vb;
    }
    return out;
}

}  // namespace astro
