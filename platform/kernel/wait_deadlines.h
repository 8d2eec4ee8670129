// The deadlines of the timed waits in progress, for tests that move the manual clock.
#pragma once

#include <cstddef>
#include <cstdint>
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
  bool operator==(const WaitsView&) const = default;
};
WaitsView ViewWaits();

}  // namespace ce::kernel
