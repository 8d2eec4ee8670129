// The deadlines of the timed waits in progress, for tests that move the manual clock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/base/types.h"

namespace ce::kernel {

// How many waits or Sleeps have passed their deadline but not yet returned to their thread (a
// thread the clock woke that has not run yet).
std::size_t WaitsPastDeadline();

// Whether the thread `thread` (its GetCurrentThreadId) is blocked in a wait or Sleep that has a
// deadline: a test that moves the clock for one thread's time-out moves it only while that thread
// waits, not while other threads of the process do.
bool InTimedWait(DWORD thread);

// One wait or Sleep in progress: its thread (the host's thread id), which wait of the process it
// is, and whether it is settled: blocked, having found nothing to take since the last change that
// could give it something, its deadline (if any) not reached. A settled wait stays blocked until
// another thread changes something, or the clock reaches its deadline; the manual clock's moves
// wake it to look, but do not unsettle it.
struct BlockedWait {
  int host_tid = 0;
  std::uint64_t serial = 0;
  bool settled = false;
  bool operator==(const BlockedWait&) const = default;
};
struct WaitsView {
  std::uint64_t changes = 0;  // counts the changes that could satisfy a wait
  std::vector<BlockedWait> waits;
  // The earliest deadline (tick count) of the waits in progress: the first time at which one of
  // them ends by the clock alone. None while no wait has a deadline.
  std::optional<std::uint64_t> next_deadline;
  bool operator==(const WaitsView&) const = default;
};
// The account is kept from the manual clock's first installing on (a process that never installs
// it, as a program, keeps none: its waits pay a look at a flag); a wait begun before is in it from
// its next look, which the installing wakes it to take.
WaitsView ViewWaits();
// Moves the manual clock `ms` forward (as AdvanceManualClock) only if the waits are still as
// `seen` shows them: none begun, ended or unsettled and no change that could satisfy one since.
// A test that judged the process quiet by `seen` moves the clock only while it still is, and no
// further than a deadline of that view. False when it did not move.
bool AdvanceManualClockIfUnchanged(const WaitsView& seen, std::uint64_t ms);

}  // namespace ce::kernel
