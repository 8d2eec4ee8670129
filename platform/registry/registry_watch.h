// Inside the registry: how the watchers of one kind ("regwatch" for registry notifications, and
// the device model's "devwatch") are woken after a committed change, in every process of the
// device. Each process with watchers binds a datagram socket at its device-local address with a
// random part (DeviceLocalAddress(kind, pid, part), platform/kernel/device_address.h), so that no
// other account can take its name first, and marks itself with an empty file named "<pid>-<part>"
// in <runtime folder>/<kind>/; a change sends one byte to the address each mark names (a mark of
// an earlier version, named by the pid alone, names the address without a part). A mark names an
// address and is never opened: whatever a copy of the folder or anyone else leaves there reaches
// only the processes that listen on this device. A watcher takes a wake only from a process of its
// own user (the kernel's credentials of each datagram): another account's bytes are read and
// dropped.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ce::registry {

// The folder of the marks of one kind, created when missing.
std::filesystem::path WatchFolder(std::string_view kind);

// This process's socket for watchers of one kind.
class WatchSocket {
 public:
  explicit WatchSocket(std::string kind) : kind_(std::move(kind)) {}
  WatchSocket(const WatchSocket&) = delete;
  WatchSocket& operator=(const WatchSocket&) = delete;

  // Binds the socket for the current device folder (a new one when the runtime folder is another
  // than the bound one; a name someone holds already is passed over for another part) and makes
  // the mark again if it went. A replaced socket is closed, or handed to `*replaced` when given
  // (-1 when none). False when no socket is bound.
  bool Ensure(int* replaced = nullptr);
  // Removes the mark and closes the socket.
  void Close();
  int fd() const { return fd_; }
  // The random part of the bound address's name.
  const std::string& part() const { return part_; }

 private:
  std::string kind_;
  std::string device_;           // the bound address's name without its part: which device
  std::string part_;             // the random part of the bound address
  std::filesystem::path mark_;   // the mark made for it
  int fd_ = -1;
};

// Reads every datagram waiting on a watcher socket without blocking; true when one of them came
// from a process of this process's user. The others (another account's) wake nobody.
bool TakeWakes(int fd);

// A watcher marked in the folder: its pid and the random part of its address (empty in the marks
// of earlier versions).
struct WatchMark {
  long pid = 0;
  std::string part;
  std::string name;  // the mark's file name
};
// The watchers marked in `folder` (entries "<decimal pid>" or "<decimal pid>-<part>"; others are
// no marks).
std::vector<WatchMark> MarkedWatchers(const std::filesystem::path& folder);
// Sends one byte to the address of each mark; removes a mark nobody listens at.
void WakeWatchers(std::string_view kind, const std::filesystem::path& folder, const std::vector<WatchMark>& marks);

}  // namespace ce::registry
