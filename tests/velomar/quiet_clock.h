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

namespace velomar_test {

// Whether every thread of the process but the caller sleeps now (in a wait or Sleep of the kernel,
// or blocked in a call of the host): none runs, or is ready to run, or works on the disk. Read
// from the host's view of each thread; a thread woken while the list is read shows in the next
// look, so the list is read twice.
inline bool OtherThreadsAsleep() {
  const long me = static_cast<long>(gettid());
  for (int look = 0; look < 2; ++look) {
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr) return false;
    bool asleep = true;
    while (dirent* entry = readdir(tasks)) {
      if (entry->d_name[0] == '.' || std::atol(entry->d_name) == me) continue;
      char path[300];
      std::snprintf(path, sizeof path, "/proc/self/task/%s/stat", entry->d_name);
      std::FILE* f = std::fopen(path, "r");
      if (f == nullptr) continue;  // the thread ended
      char text[512] = {};
      const std::size_t n = std::fread(text, 1, sizeof text - 1, f);
      std::fclose(f);
      text[n] = '\0';
      // The state follows the thread's name, which is in parentheses and may hold any character.
      const char* name_end = std::strrchr(text, ')');
      const char state = name_end != nullptr && name_end[1] == ' ' ? name_end[2] : 'R';
      if (state == 'R' || state == 'D') {
        asleep = false;
        break;
      }
    }
    closedir(tasks);
    if (!asleep) return false;
  }
  return true;
}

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
