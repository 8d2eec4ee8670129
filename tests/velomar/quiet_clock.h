// Moving the manual clock only as fast as the threads of this process handle what each move gave
// them, however slowly a loaded machine runs them.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <dirent.h>
#include <unistd.h>

#include "platform/kernel/clock.h"
#include "platform/kernel/wait_deadlines.h"
#include "platform/kernel/waitable.h"
#include "tests/eventually.h"
#include "platform/testing/host_threads.h"

namespace velomar_test {

using ce::testing::OtherThreadsAsleep;

// Waits until the process is quiet: no wait or Sleep that the clock ended is still to return to
// its thread, and every other thread sleeps. A thread a clock move set working (and every thread
// that one woke) has then read the time it woke at and acted on it. False (with a failure) when
// that has not happened within the limit only a hang reaches.
inline bool AwaitQuiet(const char* after) {
  const auto give_up = std::chrono::steady_clock::now() + test_wait::kHang;
  while (ce::kernel::WaitsPastDeadline() > 0 || !OtherThreadsAsleep()) {
    if (std::chrono::steady_clock::now() > give_up) {
      ADD_FAILURE() << "the threads did not all come to sleep " << after << " ("
                    << ce::kernel::WaitsPastDeadline() << " waits the clock ended still to return)";
      return false;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
  return true;
}

// Moves the manual clock `ms` forward once the process is quiet, and waits until it is quiet
// again: the clock never moves under a thread that is still handling the last move, or anything
// else.
inline bool AdvanceClockQuiet(std::uint64_t ms) {
  if (!AwaitQuiet("before a clock move")) return false;
  ce::kernel::AdvanceManualClock(ms);
  return AwaitQuiet("after a clock move");
}

}  // namespace velomar_test
