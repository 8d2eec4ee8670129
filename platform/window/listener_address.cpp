#include "platform/window/listener_address.h"

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>

#include "platform/kernel/device_folder.h"

namespace ce::window {

std::string ListenerName(long pid) {
  const std::filesystem::path folder = DeviceRuntimeFolder();
  char name[96];
  struct stat st {};
  if (stat(folder.c_str(), &st) == 0) {
    std::snprintf(name, sizeof name, "ce-windows-%llx-%llx-%ld", static_cast<unsigned long long>(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino), pid);
  } else {
    // A runtime folder that cannot be made or read: its path, with every link resolved that can be.
    std::error_code ec;
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(folder, ec);
    const std::size_t hash = std::hash<std::string>()(ec ? folder.string() : canonical.string());
    std::snprintf(name, sizeof name, "ce-windows-path-%zx-%ld", hash, pid);
  }
  return name;
}

sockaddr_un ListenerAddress(long pid, socklen_t& length) {
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  const std::string name = ListenerName(pid);  // always far shorter than sun_path
  const std::size_t n = std::min(name.size(), sizeof a.sun_path - 1);
  std::memcpy(a.sun_path + 1, name.data(), n);  // abstract: sun_path[0] stays 0
  length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + n);
  return a;
}

bool Listening(long pid) {
  // A process short of files or memory cannot look: it takes the other for listening rather than
  // judge a live process's windows dead.
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return true;
  socklen_t length;
  const sockaddr_un a = ListenerAddress(pid, length);
  int r;
  do r = connect(fd, reinterpret_cast<const sockaddr*>(&a), length);
  while (r != 0 && errno == EINTR);
  const bool nobody = r != 0 && (errno == ECONNREFUSED || errno == ENOENT);
  close(fd);
  return !nobody;
}

}  // namespace ce::window
