// Budgets for benchmarks: a benchmark declares which of its figures is checked against which budget,
// and the shared main (BenchMain.cpp) prints one summary line per budget after the usual table:
//   budget <name>: <value> <unit> (limit <limit> <unit>)
// scripts/run-benches.sh gathers those lines of every benchmark program at the end of `make bench`.
#pragma once

#include <string>

namespace bench {

// The mean real time of one iteration of `benchmarkName` (as Google Benchmark names the run, e.g.
// "BM_CreateNodes" or "BM_Load/60000"), shown in `unit` ("ms", "us" or "ns").
void DeclareTimeBudget(const std::string& benchmarkName, const std::string& budgetName,
                       const std::string& unit, double limit);

// A user counter of the run `benchmarkName` (state.counters[counterName]), shown as is in `unit`.
void DeclareCounterBudget(const std::string& benchmarkName, const std::string& counterName,
                          const std::string& budgetName, const std::string& unit, double limit);

// Registers a declaration at start-up of the benchmark program (programs are executables, so the
// static initialiser is never dropped by the linker).
struct BudgetRegistration {
    template <typename F>
    explicit BudgetRegistration(F declare) {
        declare();
    }
};

}  // namespace bench

#define QUORVIA_BENCH_CONCAT2(a, b) a##b
#define QUORVIA_BENCH_CONCAT(a, b) QUORVIA_BENCH_CONCAT2(a, b)
// QUORVIA_TIME_BUDGET("BM_CreateNodes", "create 60000 nodes", "ms", 50);
#define QUORVIA_TIME_BUDGET(...)                                                         \
    static const ::bench::BudgetRegistration QUORVIA_BENCH_CONCAT(s_budget_, __LINE__)( \
        [] { ::bench::DeclareTimeBudget(__VA_ARGS__); })
// QUORVIA_COUNTER_BUDGET("BM_RenderPass", "drawCalls", "render draw calls", "calls", 8);
#define QUORVIA_COUNTER_BUDGET(...)                                                      \
    static const ::bench::BudgetRegistration QUORVIA_BENCH_CONCAT(s_budget_, __LINE__)( \
        [] { ::bench::DeclareCounterBudget(__VA_ARGS__); })
