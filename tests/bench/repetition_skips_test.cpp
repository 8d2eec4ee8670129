// A benchmark whose repetition fails: the later repetitions are skipped with its message, so the
// library never aggregates a skipped first repetition beside measured ones (it reads that
// repetition's unset statistics list there, and the program dies in a string copy).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bench/support/repetition_skips.h"

namespace {

using Report = benchmark::BenchmarkReporter::Run;

class Collect : public benchmark::BenchmarkReporter {
 public:
  bool ReportContext(const Context&) override { return true; }
  void ReportRuns(const std::vector<Report>& runs) override { all.insert(all.end(), runs.begin(), runs.end()); }
  std::vector<Report> all;
};

struct Case {
  const char* name;
  int failing;        // the repetition (from 0) that gives up
  bool inLoop;        // in its loop (else before it)
  int skipped;        // repetitions reported skipped
  bool aggregated;    // mean, median, ... over the measured ones
};

class RepetitionSkips : public testing::TestWithParam<Case> {};

TEST_P(RepetitionSkips, AFailedRepetitionSkipsTheLaterOnes) {
  const Case c = GetParam();
  benchmark::ClearRegisteredBenchmarks();
  static int repetition;
  static Case now;
  repetition = 0;
  now = c;
  // The skips are remembered for the whole program: each run of a case is a benchmark of its own.
  static int runs = 0;
  const std::string key = std::string("skips/") + c.name + "/" + std::to_string(++runs);
  static std::string keyOfRun;
  keyOfRun = key;
  benchmark::RegisterBenchmark(key.c_str(), [](benchmark::State& state) {
    const int index = repetition++;
    if (bench::SkippedEarlier(state, keyOfRun)) return;
    if (index == now.failing && !now.inLoop) return bench::SkipRepetitions(state, keyOfRun, "the line went quiet");
    for (auto _ : state) {
      if (index == now.failing) {
        bench::SkipRepetitionsInLoop(state, keyOfRun, "the line went quiet");
        break;
      }
      benchmark::DoNotOptimize(index);
    }
  })->Repetitions(5)->Iterations(1);
  Collect reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  int skipped = 0, measured = 0, aggregates = 0;
  for (const Report& run : reporter.all) {
    if (run.run_type == Report::RT_Aggregate) {
      ++aggregates;
    } else if (run.error_occurred) {
      ++skipped;
      EXPECT_EQ(run.error_message, "the line went quiet");
    } else {
      ++measured;
    }
  }
  EXPECT_EQ(repetition, 5);  // every repetition ran (the skipped ones returned at once)
  EXPECT_EQ(skipped, c.skipped);
  EXPECT_EQ(measured, 5 - c.skipped);
  EXPECT_EQ(aggregates > 0, c.aggregated);
}

INSTANTIATE_TEST_SUITE_P(Repetitions, RepetitionSkips,
                         testing::Values(Case{"FirstInLoop", 0, true, 5, false}, Case{"First", 0, false, 5, false},
                                         Case{"Second", 1, false, 4, false}, Case{"ThirdInLoop", 2, true, 3, true},
                                         Case{"Third", 2, false, 3, true}, Case{"Last", 4, false, 1, true}),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
