// Waking the watchers of the device's processes (registry_watch.h).
#include "platform/registry/registry_watch.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>

#include "platform/kernel/device_address.h"
#include "platform/kernel/device_folder.h"

namespace ce::registry {

namespace fs = std::filesystem;

namespace {

// The pid an entry's name gives, or 0.
long PidOfName(std::string_view name) {
  long pid = 0;
  if (name.empty()) return 0;
  for (const char c : name) {
    if (c < '0' || c > '9' || pid > std::numeric_limits<std::int32_t>::max() / 10) return 0;
    pid = pid * 10 + (c - '0');
  }
  return pid <= std::numeric_limits<std::int32_t>::max() ? pid : 0;
}

// How often a watcher picks another random part when the name it drew is held already.
constexpr int kBindTries = 8;
// The datagrams one call of TakeWakes reads at most: another account sending without end keeps
// no watcher in its reading.
constexpr int kWakesRead = 256;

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
  const std::string device = DeviceLocalName(kind_, pid);
  if (fd_ < 0 || device != device_) {
    const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return fd_ >= 0;
    // Every datagram then comes with its sender's credentials (TakeWakes).
    const int on = 1;
    if (setsockopt(fd, SOL_SOCKET, SO_PASSCRED, &on, sizeof on) != 0) {
      close(fd);
      return fd_ >= 0;
    }
    std::string part;
    bool bound = false;
    for (int tries = 0; tries < kBindTries && !bound; ++tries) {
      part = RandomAddressPart();
      socklen_t length;
      const sockaddr_un a = DeviceLocalAddress(kind_, pid, part, length);
      bound = bind(fd, reinterpret_cast<const sockaddr*>(&a), length) == 0;
      if (!bound && errno != EADDRINUSE) break;
    }
    if (!bound) {
      close(fd);
      return fd_ >= 0;
    }
    if (fd_ >= 0) {
      unlink(mark_.c_str());  // it names the address given up
      if (replaced) {
        *replaced = fd_;
      } else {
        close(fd_);
      }
    }
    fd_ = fd;
    device_ = device;
    part_ = part;
  }
  mark_ = WatchFolder(kind_) / (std::to_string(pid) + "-" + part_);
  MakeMark(mark_);  // after the bind: a mark always names an address someone listens at
  return true;
}

void WatchSocket::Close() {
  if (fd_ < 0) return;
  unlink(mark_.c_str());
  close(fd_);
  fd_ = -1;
  device_.clear();
  part_.clear();
}

bool TakeWakes(int fd) {
  bool own = false;
  for (int read = 0; read < kWakesRead; ++read) {
    char bytes[16];
    iovec io{bytes, sizeof bytes};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred))];
    msghdr m{};
    m.msg_iov = &io;
    m.msg_iovlen = 1;
    m.msg_control = control;
    m.msg_controllen = sizeof control;
    const ssize_t n = recvmsg(fd, &m, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    for (cmsghdr* c = CMSG_FIRSTHDR(&m); c; c = CMSG_NXTHDR(&m, c)) {
      if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_CREDENTIALS || c->cmsg_len < CMSG_LEN(sizeof(ucred)))
        continue;
      ucred cred{};
      std::memcpy(&cred, CMSG_DATA(c), sizeof cred);
      if (cred.uid == geteuid()) own = true;
    }
  }
  return own;
}

std::vector<WatchMark> MarkedWatchers(const fs::path& folder) {
  std::vector<WatchMark> marks;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return marks;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    const std::size_t dash = name.find('-');
    WatchMark mark;
    mark.pid = PidOfName(name.substr(0, dash));
    if (dash != std::string_view::npos) {
      mark.part = std::string(name.substr(dash + 1));
      if (!IsAddressPart(mark.part)) continue;
    }
    if (mark.pid == 0) continue;
    mark.name = std::string(name);
    marks.push_back(std::move(mark));
  }
  closedir(dir);
  return marks;
}

void WakeWatchers(std::string_view kind, const fs::path& folder, const std::vector<WatchMark>& marks) {
  static const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  for (const WatchMark& mark : marks) {
    socklen_t length;
    const sockaddr_un a = DeviceLocalAddress(kind, mark.pid, mark.part, length);
    const char byte = 1;
    ssize_t r;
    do r = sendto(fd, &byte, 1, MSG_DONTWAIT, reinterpret_cast<const sockaddr*>(&a), length);
    while (r < 0 && errno == EINTR);
    // Nobody listens there: the process is gone, or the mark came with a copy of the folder.
    if (r < 0 && (errno == ECONNREFUSED || errno == ENOENT)) unlink((folder / mark.name).c_str());
  }
}

}  // namespace ce::registry
