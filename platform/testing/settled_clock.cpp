#include "platform/testing/settled_clock.h"

#include <chrono>
#include <thread>

#include "platform/kernel/clock.h"
#include "platform/kernel/wait_deadlines.h"
#include "platform/kernel/waitable.h"
#include "platform/testing/hang_limit.h"
#include "platform/testing/host_threads.h"

namespace ce::testing {

bool AdvanceClockSettled(std::uint64_t ms) {
  const std::size_t waiting = ce::kernel::ThreadsInWait();
  ce::kernel::AdvanceManualClock(ms);
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHangMs);
  while (ce::kernel::WaitsPastDeadline() > 0) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  // The woken threads are done with what the move gave them once as many wait as before, or, where
  // one ended or blocked elsewhere, once every other thread sleeps.
  while (ce::kernel::ThreadsInWait() < waiting && !OtherThreadsAsleep()) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  return true;
}

}  // namespace ce::testing
