// The clock of a recorded flight: the times its fixes agree on.
//
// A recorder can write a damaged time: a GPS without a time yet at the first records, one record
// or a run of them an hour or minutes off, a time of the day before. The flight's clock follows
// the times that the fixes around them agree on: the longest sequence of fixes whose times follow
// each other as fixes can (forward, by no more than a recorder's longest logging interval from
// one fix to the next, across midnight where the flight goes on after it). A jump forward to a new
// time base (a recorder that paused) is taken only where more than kConfirmingFixes fixes agree
// with it; a jump backward, or forward by more than kLongestPause, is never taken. The fixes left
// out are the damaged ones, however many in a row and wherever they fall (the first fix
// included): they get the time between the agreeing fixes around them, at the flight's spacing
// before the first or after the last.
#pragma once

#include <cstdint>
#include <vector>

namespace cumulor {

inline constexpr std::int32_t kConfirmingFixes = 8;
inline constexpr std::int64_t kLongestPause = 8 * 3600;  // seconds; under half a day

// For the times of day (seconds, taken modulo a day) of a flight's fixes in their order: the
// flight's clock at each fix, in seconds from the midnight (UTC) of the day of the first fix the
// others agree on, a day counted on at each midnight the agreeing fixes cross. Never negative,
// never going back from one fix to the next.
std::vector<std::int64_t> AgreedFlightTimes(const std::vector<std::uint32_t>& timesOfDay);

}  // namespace cumulor
