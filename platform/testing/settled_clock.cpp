#include "platform/testing/settled_clock.h"

#include <dirent.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/kernel/clock.h"
#include "platform/kernel/wait_deadlines.h"
#include "platform/kernel/waitable.h"
#include "platform/testing/hang_limit.h"

namespace ce::testing {
namespace {

// Whether the host thread `tid` of this process runs or waits for a processor to run on (state R
// in /proc); one that has ended does not.
bool Runs(const char* tid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/self/task/%s/stat", tid);
  FILE* f = std::fopen(path, "r");
  if (!f) return false;
  char line[512];
  const bool read = std::fgets(line, sizeof line, f) != nullptr;
  std::fclose(f);
  if (!read) return false;
  const char* name_end = std::strrchr(line, ')');  // the state follows the name, which may hold anything
  return name_end && name_end[1] == ' ' && name_end[2] == 'R';
}

// Whether every thread of this process but the calling one is blocked (in the kernel's waits or
// anywhere else): none runs or waits to run.
bool OthersBlocked() {
  DIR* tasks = opendir("/proc/self/task");
  if (!tasks) return true;
  const long self = static_cast<long>(gettid());
  bool blocked = true;
  while (const dirent* e = readdir(tasks)) {
    if (e->d_name[0] == '.' || std::atol(e->d_name) == self) continue;
    if (Runs(e->d_name)) {
      blocked = false;
      break;
    }
  }
  closedir(tasks);
  return blocked;
}

}  // namespace

bool AdvanceClockSettled(std::uint64_t ms) {
  const std::size_t waiting = ce::kernel::ThreadsInWait();
  ce::kernel::AdvanceManualClock(ms);
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHangMs);
  while (ce::kernel::WaitsPastDeadline() > 0) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  // The woken threads are done with what the move gave them once as many wait as before, or, where
  // one ended or blocked elsewhere, once no other thread runs.
  while (ce::kernel::ThreadsInWait() < waiting && !OthersBlocked()) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  return true;
}

}  // namespace ce::testing
