// The solver's speed: the fast search against the plain transcription, side by side on the same
// mid-game boards (6 to 10 empty cells) and one core, depths 1 to 4. Each iteration decides every
// board of the set once; the summary at the end gives the mean per decision and the ratio, and
// checks that both searches took the same decisions. With --benchmark_repetitions=N the summary
// takes the fastest repetition of each, which steadies the figures on a busy machine.
//   taskset -c 2 build/bench/solver_bench --benchmark_repetitions=3
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game/rules/Solver.h"
#include "tests/support/LiteralSolver.h"
#include "tests/support/RandomBoards.h"

namespace {

constexpr int kBoards = 32;
constexpr int kMaxDepth = 4;

const std::vector<game::Grid>& midGameBoards() {
  static const std::vector<game::Grid> kSet = boards::playedBoards(2026, kBoards, 6, 10, false, 4);
  return kSet;
}

// Decisions of the last iteration, by search name and depth.
std::map<std::pair<std::string, int>, std::vector<int>>& decisions() {
  static std::map<std::pair<std::string, int>, std::vector<int>> kDecisions;
  return kDecisions;
}

template <int (*Decide)(const game::Grid&, int)>
void decideAll(benchmark::State& state, const char* name) {
  const int depth = static_cast<int>(state.range(0));
  const auto& set = midGameBoards();
  std::vector<int> chosen(set.size());
  for (auto _ : state) {
    for (std::size_t i = 0; i < set.size(); ++i) chosen[i] = Decide(set[i], depth);
    benchmark::DoNotOptimize(chosen.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(set.size()));
  decisions()[{name, depth}] = chosen;
}

void BM_LiteralSearch(benchmark::State& state) { decideAll<literal::bestDirection>(state, "literal"); }
void BM_FastSearch(benchmark::State& state) { decideAll<game::bestDirection>(state, "fast"); }

BENCHMARK(BM_LiteralSearch)->DenseRange(1, kMaxDepth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FastSearch)->DenseRange(1, kMaxDepth)->Unit(benchmark::kMillisecond);

// The console output, plus the mean time per decision of every run for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& reports) override {
    ConsoleReporter::ReportRuns(reports);
    for (const Run& run : reports) {
      if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
      const double seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
      const double ms = seconds * 1000.0 / kBoards;
      const auto [it, inserted] = perDecisionMs.emplace(run.run_name.str(), ms);
      if (!inserted) it->second = std::min(it->second, ms);
    }
  }
  std::map<std::string, double> perDecisionMs;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  std::printf("\nmean per decision over %d mid-game boards (6-10 empty cells)\n", kBoards);
  std::printf("%-6s %14s %14s %10s %10s\n", "depth", "literal ms", "fast ms", "ratio", "same");
  int mismatches = 0;
  for (int depth = 1; depth <= kMaxDepth; ++depth) {
    const auto lit = reporter.perDecisionMs.find("BM_LiteralSearch/" + std::to_string(depth));
    const auto fast = reporter.perDecisionMs.find("BM_FastSearch/" + std::to_string(depth));
    if (lit == reporter.perDecisionMs.end() || fast == reporter.perDecisionMs.end()) continue;
    const bool same = decisions()[{"literal", depth}] == decisions()[{"fast", depth}];
    mismatches += same ? 0 : 1;
    std::printf("%-6d %14.4f %14.4f %9.1fx %10s\n", depth, lit->second, fast->second, lit->second / fast->second,
                same ? "yes" : "NO");
  }
  return mismatches == 0 ? 0 : 1;
}
