// Moving the manual clock only as fast as the threads of this process handle what each move gave
// them, however slowly a loaded machine runs them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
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
// account is read before and after the looks, and must not have changed in between: it is
// returned when the process is quiet. `busy`, when given, is told which thread is not quiet.
inline std::optional<ce::kernel::WaitsView> QuietView(std::string* busy = nullptr) {
  const ce::kernel::WaitsView before = ce::kernel::ViewWaits();
  std::set<long> waiting;
  for (const ce::kernel::BlockedWait& wait : before.waits) {
    if (!wait.settled) {
      if (busy) *busy = "thread " + std::to_string(wait.host_tid) + " has yet to handle what ended its wait";
      return std::nullopt;
    }
    waiting.insert(wait.host_tid);
  }
  const long me = static_cast<long>(gettid());
  for (int look = 0; look < 2; ++look) {
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr) return std::nullopt;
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
    if (!asleep) return std::nullopt;
  }
  if (ce::kernel::ViewWaits() == before) return before;
  if (busy) *busy = "the kernel's waits changed while the threads were looked at";
  return std::nullopt;
}
inline bool ProcessQuiet(std::string* busy = nullptr) { return QuietView(busy).has_value(); }

// Waits until the process is quiet (QuietView), and returns the kernel's account that showed it.
// A thread a clock move set working (and every thread that one woke) has then read the time it
// woke at and acted on it. None (with a failure naming a thread that never came to rest) when
// that has not happened within the limit only a hang reaches.
inline std::optional<ce::kernel::WaitsView> AwaitQuiet(const char* after) {
  const auto give_up = std::chrono::steady_clock::now() + test_wait::kHang;
  for (;;) {
    if (auto view = QuietView()) return view;
    if (std::chrono::steady_clock::now() > give_up) {
      std::string busy;
      if (auto view = QuietView(&busy)) return view;
      ADD_FAILURE() << "the threads did not all come to rest " << after << ": last seen, " << busy;
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
}

// Moves the manual clock once the process is quiet, by `by(view)` of the account that showed it
// quiet, while it still is (a thread that began to run after the look is not moved under), and
// waits until it is quiet again. The distance moved, or none (with a failure) when the threads
// did not come to rest within the limit only a hang reaches.
template <typename By>
std::optional<std::uint64_t> AdvanceClockQuietBy(By by) {
  const auto give_up = std::chrono::steady_clock::now() + test_wait::kHang;
  for (;;) {
    const std::optional<ce::kernel::WaitsView> view = AwaitQuiet("before a clock move");
    if (!view) return std::nullopt;
    const std::uint64_t ms = by(*view);
    if (ce::kernel::AdvanceManualClockIfUnchanged(*view, ms)) {
      if (!AwaitQuiet("after a clock move")) return std::nullopt;
      return ms;
    }
    if (std::chrono::steady_clock::now() > give_up) {
      ADD_FAILURE() << "the threads' waits never stood still for a clock move";
      return std::nullopt;
    }
  }
}

// Moves the manual clock `ms` forward once the process is quiet, and waits until it is quiet
// again: the clock never moves under a thread that is still handling the last move, or anything
// else.
inline bool AdvanceClockQuiet(std::uint64_t ms) {
  return AdvanceClockQuietBy([ms](const ce::kernel::WaitsView&) { return ms; }).has_value();
}

// Moves the manual clock, once the process is quiet, to the earliest deadline of its waits but
// no further than `at_most`; `idle_step` (no more than `at_most`) while no wait has a deadline.
// A quiet process does nothing until a deadline comes, or something from outside it (a thread
// working in real time, another process), so no step short of that deadline shows anything the
// move does not. The distance moved, or none as AdvanceClockQuietBy.
inline std::optional<std::uint64_t> AdvanceClockToNextDeadline(std::uint64_t at_most, std::uint64_t idle_step) {
  return AdvanceClockQuietBy([&](const ce::kernel::WaitsView& view) {
    if (!view.next_deadline) return std::min(idle_step, at_most);
    const std::uint64_t now = ce::kernel::MonotonicMs();
    // (A quiet process's deadlines are all ahead: a wait at its deadline is not settled.)
    return std::min(*view.next_deadline > now ? *view.next_deadline - now : 1, at_most);
  });
}

}  // namespace velomar_test
