#include "platform/testing/host_threads.h"

#include <dirent.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace ce::testing {

char HostThreadState(pid_t pid, pid_t tid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%ld/task/%ld/stat", static_cast<long>(pid), static_cast<long>(tid));
  std::FILE* f = std::fopen(path, "r");
  if (f == nullptr) return '\0';
  // "pid (name) S ...": the name is at most 15 bytes, so the state stands well inside the buffer;
  // the name may hold any character, ')' too, and nothing after it does.
  char buf[512];
  const std::size_t n = std::fread(buf, 1, sizeof buf, f);
  std::fclose(f);
  const std::string_view text(buf, n);
  const std::size_t name_end = text.rfind(')');
  if (name_end == std::string_view::npos || name_end + 2 >= text.size() || text[name_end + 1] != ' ') return '\0';
  return text[name_end + 2];
}

bool OtherThreadsAsleep() {
  const pid_t pid = getpid();
  const pid_t self = gettid();
  for (int look = 0; look < 2; ++look) {
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr) return false;
    bool asleep = true;
    while (const dirent* entry = readdir(tasks)) {
      char* end = nullptr;
      errno = 0;
      const long tid = std::strtol(entry->d_name, &end, 10);
      if (end == entry->d_name || *end != '\0' || errno != 0 || tid == self) continue;  // ".", ".."
      const char state = HostThreadState(pid, static_cast<pid_t>(tid));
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

}  // namespace ce::testing
