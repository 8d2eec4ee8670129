// Inside the kernel: how waits turn a time-out into a deadline on the kernel clock.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace ce::kernel {

// Where a wait stands against its deadline. Kernel lock held.
struct DeadlineCheck {
  bool passed;
  // For the real clock: the host time to block until; empty under the manual clock (the
  // clock wakes waiters when it moves) or for no deadline.
  std::optional<std::chrono::steady_clock::time_point> block_until;
};
DeadlineCheck CheckDeadlineLocked(std::optional<std::uint64_t> deadline_ms);
// Wakes every thread blocked in a wait or Sleep after the manual clock moved, so that those whose
// deadline it reached return; kernel lock held. Unlike WakeWaitersLocked it tells no change that
// could satisfy a wait.
void WakeWaitersForClockLocked();
// Keeps the account of the waits in progress (ViewWaits) from now on: the manual clock's
// installing calls it before it wakes the waits. Kernel lock held.
void KeepWaitsAccountLocked();
// AdvanceManualClock with the kernel lock held.
void AdvanceManualClockLocked(std::uint64_t ms);

}  // namespace ce::kernel
