#include "platform/window/listener_address.h"

#include <errno.h>
#include <unistd.h>

#include "platform/kernel/device_address.h"

namespace ce::window {

std::string ListenerName(long pid, std::string_view part) { return DeviceLocalName("windows", pid, part); }

sockaddr_un ListenerAddress(long pid, std::string_view part, socklen_t& length) {
  return DeviceLocalAddress("windows", pid, part, length);
}

bool PeerIsOwnUser(int fd) {
  ucred cred{};
  socklen_t size = sizeof cred;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) == 0 && size == sizeof cred && cred.uid == geteuid();
}

bool Listening(long pid, std::string_view part) {
  // A process short of files or memory cannot look: it takes the other for listening rather than
  // judge a live process's windows dead.
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return true;
  socklen_t length;
  const sockaddr_un a = ListenerAddress(pid, part, length);
  int r;
  do r = connect(fd, reinterpret_cast<const sockaddr*>(&a), length);
  while (r != 0 && errno == EINTR);
  // A listener of another account at the name (one that took it after its process ended) is none.
  const bool nobody = (r != 0 && (errno == ECONNREFUSED || errno == ENOENT)) || (r == 0 && !PeerIsOwnUser(fd));
  close(fd);
  return !nobody;
}

}  // namespace ce::window
