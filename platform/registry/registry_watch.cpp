// Waking the watchers of the device's processes (registry_watch.h).
#include "platform/registry/registry_watch.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <limits>

#include "platform/kernel/device_address.h"
#include "platform/kernel/device_folder.h"

namespace ce::registry {

namespace fs = std::filesystem;

namespace {

// The pid an entry's name gives, or 0.
long PidOfName(const char* name) {
  long pid = 0;
  if (!*name) return 0;
  for (const char* c = name; *c; ++c) {
    if (*c < '0' || *c > '9' || pid > std::numeric_limits<std::int32_t>::max() / 10) return 0;
    pid = pid * 10 + (*c - '0');
  }
  return pid <= std::numeric_limits<std::int32_t>::max() ? pid : 0;
}

// Makes `mark` an empty regular file unless it is one; whatever else bears its name (a socket an
// earlier version bound, a link) is replaced. Never follows a link nor waits on a pipe.
void MakeMark(const fs::path& mark) {
  struct stat st {};
  if (lstat(mark.c_str(), &st) == 0) {
    if (S_ISREG(st.st_mode)) return;
    unlink(mark.c_str());
  }
  const int fd = open(mark.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
  if (fd >= 0) close(fd);
}

}  // namespace

fs::path WatchFolder(std::string_view kind) {
  fs::path dir = DeviceRuntimeFolder() / std::string(kind);
  std::error_code ec;
  fs::create_directories(dir, ec);
  return dir;
}

bool WatchSocket::Ensure(int* replaced) {
  if (replaced) *replaced = -1;
  const long pid = getpid();
  const std::string name = DeviceLocalName(kind_, pid);
  const fs::path mark = WatchFolder(kind_) / std::to_string(pid);
  if (fd_ < 0 || name != name_) {
    socklen_t length;
    const sockaddr_un a = DeviceLocalAddress(kind_, pid, length);
    const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return fd_ >= 0;
    if (bind(fd, reinterpret_cast<const sockaddr*>(&a), length) != 0) {
      close(fd);
      return fd_ >= 0;
    }
    if (fd_ >= 0) {
      if (mark_ != mark) unlink(mark_.c_str());
      if (replaced) {
        *replaced = fd_;
      } else {
        close(fd_);
      }
    }
    fd_ = fd;
    name_ = name;
  }
  mark_ = mark;
  MakeMark(mark_);  // after the bind: a mark always names an address someone listens at
  return true;
}

void WatchSocket::Close() {
  if (fd_ < 0) return;
  unlink(mark_.c_str());
  close(fd_);
  fd_ = -1;
  name_.clear();
}

std::vector<long> MarkedWatchers(const fs::path& folder) {
  std::vector<long> pids;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return pids;
  while (const dirent* entry = readdir(dir)) {
    if (const long pid = PidOfName(entry->d_name)) pids.push_back(pid);
  }
  closedir(dir);
  return pids;
}

void WakeWatchers(std::string_view kind, const fs::path& folder, const std::vector<long>& pids) {
  static const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  for (const long pid : pids) {
    socklen_t length;
    const sockaddr_un a = DeviceLocalAddress(kind, pid, length);
    const char byte = 1;
    ssize_t r;
    do r = sendto(fd, &byte, 1, MSG_DONTWAIT, reinterpret_cast<const sockaddr*>(&a), length);
    while (r < 0 && errno == EINTR);
    // Nobody listens there: the process is gone, or the mark came with a copy of the folder.
    if (r < 0 && (errno == ECONNREFUSED || errno == ENOENT)) unlink((folder / std::to_string(pid)).c_str());
  }
}

}  // namespace ce::registry
