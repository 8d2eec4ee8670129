#include "cumulor/nav/replay/flight_times.h"

#include <algorithm>
#include <cstddef>

namespace cumulor {

namespace {

constexpr std::int64_t kDay = 86400;
// How far back a fix looks for the fix before it on the flight's clock: the longest run of
// damaged times that is passed over (over an hour of fixes at a 1 s logging interval).
constexpr std::int64_t kLookBack = 4096;
// Steps longer than this are pauses, not the logging spacing.
constexpr std::int64_t kLongestSpacing = 600;
// The longest interval recorders are set to log at (s).
constexpr std::int64_t kLongestInterval = 60;

// The flight's logging spacing: the median step between consecutive fixes that moved on by up to
// ten minutes; 1 s when none did.
std::int64_t Spacing(const std::vector<std::int64_t>& t) {
  std::vector<std::int64_t> steps;
  steps.reserve(t.size());
  for (std::size_t i = 1; i < t.size(); ++i) {
    const std::int64_t step = (t[i] - t[i - 1] + kDay) % kDay;
    if (step > 0 && step <= kLongestSpacing) steps.push_back(step);
  }
  if (steps.empty()) return 1;
  auto middle = steps.begin() + static_cast<std::ptrdiff_t>(steps.size() / 2);
  std::nth_element(steps.begin(), middle, steps.end());
  return *middle;
}

}  // namespace

std::vector<std::int64_t> AgreedFlightTimes(const std::vector<std::uint32_t>& timesOfDay) {
  const std::int64_t n = static_cast<std::int64_t>(timesOfDay.size());
  std::vector<std::int64_t> t(timesOfDay.size());
  for (std::size_t i = 0; i < t.size(); ++i) t[i] = timesOfDay[i] % kDay;
  if (n == 0) return t;
  const std::int64_t spacing = Spacing(t);
  // A step that fixes can take one after the other: up to the longest interval a recorder logs at
  // (a recorder logs slower on the ground, faster near a turnpoint), or twice the flight's spacing.
  const std::int64_t normalStep = std::max(kLongestInterval, 2 * spacing);

  // The longest chain of agreeing fixes ending at each fix: its score (fixes in it, less
  // kConfirmingFixes for each jump to a new time base), the fix before it and the clock (s, days
  // counted from the chain's first fix).
  std::vector<std::int64_t> score(t.size()), best(t.size()), clock(t.size());
  std::vector<std::int64_t> before(t.size(), -1);
  for (std::int64_t b = 0; b < n; ++b) {
    score[b] = 1;  // a chain of its own
    clock[b] = t[b];
    for (std::int64_t a = b - 1; a >= 0 && a >= b - kLookBack; --a) {
      if (best[a] + 1 <= score[b]) break;  // no chain ending here or earlier does better
      const std::int64_t step = (t[b] - t[a] + kDay) % kDay;
      std::int64_t candidate = score[a] + 1;
      if (step > kLongestPause) continue;                       // back, or an implausible pause
      if (step > std::min((b - a) * normalStep, kLongestPause)) candidate -= kConfirmingFixes;  // a new time base
      if (candidate > score[b]) {
        score[b] = candidate;
        before[b] = a;
        clock[b] = clock[a] + step;
      }
    }
    best[b] = std::max(b > 0 ? best[b - 1] : 0, score[b]);
  }

  std::int64_t last = 0;
  for (std::int64_t i = 1; i < n; ++i)
    if (score[i] > score[last]) last = i;  // a tie: the earlier end, no jump taken for it
  std::vector<std::int64_t> out(t.size(), -1);
  std::int64_t first = last;
  for (std::int64_t i = last; i >= 0; i = before[i]) {
    out[i] = clock[i];
    first = i;
  }
  // The damaged fixes: between the agreeing ones around them, or at the flight's spacing before
  // the first and after the last.
  for (std::int64_t i = 0; i < first; ++i) out[i] = std::max<std::int64_t>(0, out[first] - (first - i) * spacing);
  for (std::int64_t i = last + 1; i < n; ++i) out[i] = out[last] + (i - last) * spacing;
  for (std::int64_t a = first; a < last;) {
    std::int64_t b = a + 1;
    while (out[b] < 0) ++b;
    for (std::int64_t i = a + 1; i < b; ++i) out[i] = out[a] + (out[b] - out[a]) * (i - a) / (b - a);
    a = b;
  }
  return out;
}

}  // namespace cumulor
