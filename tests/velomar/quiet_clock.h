// Moving the manual clock only as fast as the threads of this process handle what each move gave
// them, however slowly a loaded machine runs them.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <thread>

#include <dirent.h>
#include <unistd.h>

#include "platform/kernel/clock.h"
#include "platform/kernel/wait_deadlines.h"
#include "tests/eventually.h"
#include "platform/testing/host_threads.h"

namespace velomar_test {

// Whether the process is quiet now: every other thread sleeps with nothing to handle. A thread in
// a wait or Sleep of the kernel counts by the kernel's own account (settled: it has looked at
// everything given to it and blocked again, and the clock has not reached its deadline), however
// long the host takes to run a thread that a clock move only woke to look again; any other
// thread (blocked in a call of the host, or in a lock of its own) by the host's view, asleep at
// two looks in a row (a thread woken while the list is read shows in the next). The kernel's
// account is read before and after the looks, and must not have changed in between. `busy`,
// when given, is told which thread is not quiet.
inline bool ProcessQuiet(std::string* busy = nullptr) {
  const ce::kernel::WaitsView before = ce::kernel::ViewWaits();
  std::set<long> waiting;
  for (const ce::kernel::BlockedWait& wait : before.waits) {
    if (!wait.settled) {
      if (busy) *busy = "thread " + std::to_string(wait.host_tid) + " has yet to handle what ended its wait";
      return false;
    }
    waiting.insert(wait.host_tid);
  }
  const long me = static_cast<long>(gettid());
  for (int look = 0; look < 2; ++look) {
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr) return false;
    bool asleep = true;
    while (dirent* entry = readdir(tasks)) {
      const long tid = std::atol(entry->d_name);
      if (entry->d_name[0] == '.' || tid == me || waiting.contains(tid)) continue;
      const char state = ce::testing::HostThreadState(getpid(), static_cast<pid_t>(tid));
      if (state == 'R' || state == 'D') {
        if (busy) {
          char path[300];
          std::snprintf(path, sizeof path, "/proc/self/task/%s/wchan", entry->d_name);
          std::string wchan;
          if (std::FILE* f = std::fopen(path, "r")) {
            char text[128] = {};
            wchan.assign(text, std::fread(text, 1, sizeof text - 1, f));
            std::fclose(f);
          }
          *busy = "thread " + std::to_string(tid) + " outside the kernel's waits is in state " + std::string(1, state) +
                  " (wait channel " + wchan + ")";
        }
        asleep = false;
        break;
      }
    }
    closedir(tasks);
    if (!asleep) return false;
  }
  if (ce::kernel::ViewWaits() == before) return true;
  if (busy) *busy = "the kernel's waits changed while the threads were looked at";
  return false;
}

// Waits until the process is quiet (ProcessQuiet). A thread a clock move set working (and every
// thread that one woke) has then read the time it woke at and acted on it. False (with a failure
// naming a thread that never came to rest) when that has not happened within the limit only a
// hang reaches.
inline bool AwaitQuiet(const char* after) {
  const auto give_up = std::chrono::steady_clock::now() + test_wait::kHang;
  while (!ProcessQuiet()) {
    if (std::chrono::steady_clock::now() > give_up) {
      std::string busy;
      if (ProcessQuiet(&busy)) return true;
      ADD_FAILURE() << "the threads did not all come to rest " << after << ": last seen, " << busy;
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
