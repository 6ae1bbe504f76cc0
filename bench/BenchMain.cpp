// The main of every benchmark program: runs the registered benchmarks with the console reporter, then
// prints the budget lines declared through BenchSupport.h.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"

namespace bench {
namespace {

// One declared limit on one figure. For a time budget the unit selects the conversion in ToUnit;
// for a counter it is just a printed label.
struct Budget {
    std::string benchmark;
    std::string counter;  // empty: the time per iteration
    std::string name;
    std::string unit;
    double limit = 0;
};

// Declarations run from static initialisers in other source files, before main and in no fixed
// order between files. The function-local static is built on the first call, so none of them can
// push into a vector that is not yet constructed.
std::vector<Budget>& Budgets() {
    static std::vector<Budget> budgets;
    return budgets;
}

// Goes through nanoseconds: 12.5 from a kMillisecond run becomes 12.5e6 ns, then 12500 for "us". A
// unit other than "ms", "us" or "s" yields nanoseconds.
double ToUnit(double value, benchmark::TimeUnit from, const std::string& unit) {
    double ns = value;
    switch (from) {
        case benchmark::kNanosecond: break;
        case benchmark::kMicrosecond: ns = value * 1e3; break;
        case benchmark::kMillisecond: ns = value * 1e6; break;
        case benchmark::kSecond: ns = value * 1e9; break;
    }
    if (unit == "ms") return ns / 1e6;
    if (unit == "us") return ns / 1e3;
    if (unit == "s") return ns / 1e9;
    return ns;
}

// Remembers the figures of every run while the console reporter prints them as usual.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    // Plain text: the budget lines are read by scripts, and a colour code would stick to the first.
    RecordingReporter() : benchmark::ConsoleReporter(benchmark::ConsoleReporter::OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // Aggregate rows (mean, median, deviation) are left out of the figures. Repetitions
            // share one name, so the last one's figures stand.
            if (run.run_type != Run::RT_Iteration) continue;
            Figures& f = m_figures[run.benchmark_name()];
            f.timeUnit = run.time_unit;
            // Already divided by the iteration count and expressed in the run's own time unit,
            // which is why that unit is stored beside it.
            f.realTime = run.GetAdjustedRealTime();
            for (const auto& [name, counter] : run.counters) f.counters[name] = counter.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintBudgets() const {
        for (const Budget& b : Budgets()) {
            // The name must match exactly, suffixes such as "/iterations:1" included; a benchmark
            // excluded by a filter also ends up here as not run.
            auto it = m_figures.find(b.benchmark);
            if (it == m_figures.end()) {
                std::printf("budget %s: not run (benchmark %s)\n", b.name.c_str(), b.benchmark.c_str());
                continue;
            }
            double value = 0;
            if (b.counter.empty()) {
                value = ToUnit(it->second.realTime, it->second.timeUnit, b.unit);
            } else {
                auto c = it->second.counters.find(b.counter);
                if (c == it->second.counters.end()) {
                    std::printf("budget %s: no counter %s\n", b.name.c_str(), b.counter.c_str());
                    continue;
                }
                value = c->second;
            }
            // A value equal to the limit passes. The comparison uses the unrounded value, so
            // 50.001 against 50 prints as 50 and is still marked OVER.
            std::printf("budget %s: %.4g %s (limit %g %s)%s\n", b.name.c_str(), value, b.unit.c_str(), b.limit,
                        b.unit.c_str(), value > b.limit ? " OVER" : "");
        }
        std::fflush(stdout);
    }

private:
    struct Figures {
        benchmark::TimeUnit timeUnit = benchmark::kNanosecond;
        double realTime = 0;
        std::map<std::string, double> counters;
    };
    std::map<std::string, Figures> m_figures;
};

}  // namespace

void DeclareTimeBudget(const std::string& benchmarkName, const std::string& budgetName, const std::string& unit,
                       double limit) {
    // The empty counter name is what marks this as a time budget for PrintBudgets.
    Budgets().push_back({benchmarkName, "", budgetName, unit, limit});
}

void DeclareCounterBudget(const std::string& benchmarkName, const std::string& counterName,
                          const std::string& budgetName, const std::string& unit, double limit) {
    Budgets().push_back({benchmarkName, counterName, budgetName, unit, limit});
}

}  // namespace bench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench::RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Needs the figures that the reporter gathered during the run above. An exceeded budget
    // changes the printed line, not the exit code.
    reporter.PrintBudgets();
    benchmark::Shutdown();
    return 0;
}
