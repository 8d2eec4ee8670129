// Skipping a benchmark whose repetitions cannot all be measured.
//
// Google Benchmark 1.7.1 (the packaged one) aggregates a benchmark's repetitions (mean, median,
// min, ...) with the statistics list of the first repetition's report, and a skipped repetition's
// report never gets that list: its pointer is left unset. A skipped first repetition beside two or
// more measured ones sends the aggregation through that pointer, and the program dies in a string
// copy (SIGSEGV) once the benchmark's repetitions are done. The aggregation also stops the program
// when the repetitions do not all report the same number of iterations, as a repetition skipped
// before its loop does (none).
//
// So a repetition that fails (a fix not taken on a loaded machine) skips every later repetition of
// the same benchmark too, each through its loop: a skipped first repetition leaves none measured,
// and measured ones always come first, with the skipped ones counting the same iterations.
//
//   void BM_Link(benchmark::State& state) {
//     const std::string key = "BM_Link/" + std::to_string(state.range(0));
//     if (bench::SkippedEarlier(state, key)) return;
//     if (!Open()) return bench::SkipRepetitions(state, key, "no link");
//     for (auto _ : state) {
//       if (!Send()) {
//         bench::SkipRepetitionsInLoop(state, key, "the link went down");
//         break;
//       }
//     }
//   }
#pragma once

#include <benchmark/benchmark.h>

#include <string>

namespace bench {

// Before the benchmark's loop: skips this repetition with `message` (running its loop, which then
// does nothing) and the later repetitions of the benchmark `key` (its name and arguments) with the
// same message (see SkippedEarlier).
void SkipRepetitions(benchmark::State& state, const std::string& key, const std::string& message);
// The same inside the benchmark's loop, which the caller then leaves, or after the loop (a check of
// what the loop did).
void SkipRepetitionsInLoop(benchmark::State& state, const std::string& key, const std::string& message);

// At the start of the benchmark: true when a repetition of `key` was skipped before. This one is
// then skipped with that message (its loop run, doing nothing), and the benchmark returns at once.
bool SkippedEarlier(benchmark::State& state, const std::string& key);

}  // namespace bench
