// Inside the registry: how the watchers of one kind ("regwatch" for registry notifications, and
// the device model's "devwatch") are woken after a committed change, in every process of the
// device. Each process with watchers binds a datagram socket at its device-local address
// (DeviceLocalAddress(kind, pid), platform/kernel/device_address.h) and marks itself with an empty
// file named by its pid in <runtime folder>/<kind>/; a change sends one byte to the address of
// each pid marked there. A mark names an address and is never opened: whatever a copy of the
// folder or anyone else leaves there reaches only the processes that listen on this device.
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
  // than the bound one) and makes the mark again if it went. A replaced socket is closed, or handed
  // to `*replaced` when given (-1 when none). False when no socket is bound.
  bool Ensure(int* replaced = nullptr);
  // Removes the mark and closes the socket.
  void Close();
  int fd() const { return fd_; }

 private:
  std::string kind_;
  std::string name_;             // the bound address's name
  std::filesystem::path mark_;   // the mark made for it
  int fd_ = -1;
};

// The pids marked in `folder` (the entries named by a decimal pid; others are no marks).
std::vector<long> MarkedWatchers(const std::filesystem::path& folder);
// Sends one byte to the address of each pid; removes the mark of a pid nobody listens at.
void WakeWatchers(std::string_view kind, const std::filesystem::path& folder, const std::vector<long>& pids);

}  // namespace ce::registry
