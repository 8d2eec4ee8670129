// Fixes per second of the flight's clock made when a replay starts (AgreedFlightTimes), over a
// flight as long as the longest real one of the test data (28,400 fixes every second): undamaged,
// with a run of 400 fixes an hour ahead and a damaged fix every 500, and times of no order at all
// (the slowest case: each fix looks back the whole of its window). Goal: the damaged flight under
// 0.1 s on one core, so the replay starts at once.
#include <cstdint>
#include <random>
#include <vector>

#include "bench/support/side_by_side.h"
#include "cumulor/nav/replay/flight_times.h"

namespace {

constexpr std::size_t kFixes = 28400;

std::vector<std::uint32_t> Flight(int kind) {
  std::vector<std::uint32_t> t(kFixes);
  for (std::size_t i = 0; i < kFixes; ++i) t[i] = static_cast<std::uint32_t>((9 * 3600 + i) % 86400);
  if (kind == 1) {
    for (std::size_t i = 10000; i < 10400; ++i) t[i] += 3600;
    for (std::size_t i = 250; i < kFixes; i += 500) t[i] = 23 * 3600 + 59 * 60 + 59;
  }
  if (kind == 2) {
    std::mt19937 random(7);
    for (std::uint32_t& x : t) x = random() % 86400;
  }
  return t;
}

void Run(benchmark::State& state, int kind) {
  const std::vector<std::uint32_t> times = Flight(kind);
  bench::SideBySide side(state, "fixes/s");
  for (auto _ : state) {
    side.Ours(static_cast<double>(kFixes), [&] { benchmark::DoNotOptimize(cumulor::AgreedFlightTimes(times).back()); });
  }
}

void BM_AgreedFlightTimes(benchmark::State& state) { Run(state, 0); }
BENCH(BM_AgreedFlightTimes);

void BM_AgreedFlightTimesDamaged(benchmark::State& state) { Run(state, 1); }
BENCH(BM_AgreedFlightTimesDamaged);

void BM_AgreedFlightTimesNoOrder(benchmark::State& state) { Run(state, 2); }
BENCH(BM_AgreedFlightTimesNoOrder);

}  // namespace
