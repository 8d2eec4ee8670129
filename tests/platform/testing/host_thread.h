// Whether a thread of this process is blocked in the host's kernel (asleep on a lock, a read, a
// wait), read from /proc: a test that means to act on a thread while it waits inside a call waits
// for that, rather than sleeping and hoping the thread got there.
#pragma once

#include <sys/types.h>
#include <unistd.h>  // gettid, for the thread to tell its id

#include <cstdio>
#include <cstring>

namespace ce::testing {

// `tid` is the thread's host id (gettid on that thread).
inline bool HostThreadBlocked(pid_t tid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/self/task/%ld/stat", static_cast<long>(tid));
  FILE* f = std::fopen(path, "r");
  if (!f) return false;
  char line[512];
  const bool read = std::fgets(line, sizeof line, f) != nullptr;
  std::fclose(f);
  const char* name_end = read ? std::strrchr(line, ')') : nullptr;  // the state follows the name
  return name_end && name_end[1] == ' ' && name_end[2] == 'S';
}

}  // namespace ce::testing
