#include "platform/window/listener_address.h"

#include <errno.h>
#include <unistd.h>

#include "platform/kernel/device_address.h"

namespace ce::window {

std::string ListenerName(long pid) { return DeviceLocalName("windows", pid); }

sockaddr_un ListenerAddress(long pid, socklen_t& length) { return DeviceLocalAddress("windows", pid, length); }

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
