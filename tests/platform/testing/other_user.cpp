// A process of another account of the host, for the tests of whom a device's programs serve.
// Started by root, it becomes user and group 65534 (nobody) before anything else, prints
// "user <uid>" (or "error setuid <errno>" and exits 3), then carries out its arguments in order,
// printing one line for each:
//   hold-stream <name>    binds a listening stream socket at that abstract name: "held" or "error <errno>"
//   hold-dgram <name>     binds a datagram socket there: the same
//   request <name> <hex>  connects there, writes the bytes and reads until the other end closes:
//                         "reply <hex>" (nothing after "reply" when no byte came), or "error <errno>"
//                         when it cannot connect
//   wake <name>           sends one byte to the datagram socket there: "sent" or "error <errno>"
//   pause                 prints "holding" and waits to be killed (keeping what it holds)
//   exec <program> <args...>  becomes that program, run with the remaining arguments (its standard
//                         error joined to its output)
#include <errno.h>
#include <grp.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel/device_address.h"

namespace {

constexpr uid_t kOtherUser = 65534;

void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

std::string Error(int error) { return "error " + std::to_string(error); }

std::string Hold(const char* name, int type) {
  const int fd = socket(AF_UNIX, type | SOCK_CLOEXEC, 0);
  if (fd < 0) return Error(errno);
  socklen_t length;
  const sockaddr_un a = ce::AbstractAddress(name, length);
  if (bind(fd, reinterpret_cast<const sockaddr*>(&a), length) != 0 || (type == SOCK_STREAM && listen(fd, 16) != 0)) {
    const int error = errno;
    close(fd);
    return Error(error);
  }
  return "held";  // kept open until the process ends
}

std::vector<unsigned char> FromHex(const char* hex) {
  std::vector<unsigned char> bytes;
  for (std::size_t i = 0; hex[i] && hex[i + 1]; i += 2) bytes.push_back(static_cast<unsigned char>(std::stoi(std::string(hex + i, 2), nullptr, 16)));
  return bytes;
}

std::string Request(const char* name, const char* hex) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return Error(errno);
  const timeval patience{60, 0};  // a listener that holds the connection fails the test, never hangs it
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
  socklen_t length;
  const sockaddr_un a = ce::AbstractAddress(name, length);
  if (connect(fd, reinterpret_cast<const sockaddr*>(&a), length) != 0) {
    const int error = errno;
    close(fd);
    return Error(error);
  }
  const std::vector<unsigned char> bytes = FromHex(hex);
  (void)!send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  std::string reply = "reply ";
  unsigned char buf[64];
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) {
    for (ssize_t i = 0; i < n; ++i) {
      char byte[3];
      std::snprintf(byte, sizeof byte, "%02x", buf[i]);
      reply += byte;
    }
  }
  close(fd);
  return reply;
}

std::string Wake(const char* name) {
  const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return Error(errno);
  socklen_t length;
  const sockaddr_un a = ce::AbstractAddress(name, length);
  const char byte = 1;
  const bool sent = sendto(fd, &byte, 1, 0, reinterpret_cast<const sockaddr*>(&a), length) == 1;
  const int error = errno;
  close(fd);
  return sent ? "sent" : Error(error);
}

}  // namespace

int main(int argc, char** argv) {
  if (setgroups(0, nullptr) != 0 || setgid(kOtherUser) != 0 || setuid(kOtherUser) != 0) {
    Say("error setuid " + std::to_string(errno));
    return 3;
  }
  Say("user " + std::to_string(getuid()));
  for (int i = 1; i < argc; ++i) {
    const std::string command = argv[i];
    const bool one = i + 1 < argc, two = i + 2 < argc;
    if (command == "hold-stream" && one) {
      Say(Hold(argv[++i], SOCK_STREAM));
    } else if (command == "hold-dgram" && one) {
      Say(Hold(argv[++i], SOCK_DGRAM));
    } else if (command == "request" && two) {
      Say(Request(argv[i + 1], argv[i + 2]));
      i += 2;
    } else if (command == "wake" && one) {
      Say(Wake(argv[++i]));
    } else if (command == "pause") {
      Say("holding");
      for (;;) pause();
    } else if (command == "exec" && one) {
      dup2(1, 2);  // what it says on either goes to the test
      execv(argv[i + 1], argv + i + 1);
      Say(Error(errno));
      return 4;
    } else {
      Say("bad argument " + command);
      return 2;
    }
  }
  return 0;
}
