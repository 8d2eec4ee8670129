// Inside the kernel: the part of a device-wide mutex that the device's processes share, a lock
// (flock) on a file in the device's runtime folder. The process holds it while one of its threads
// owns the mutex; the file's first byte tells whether the last owner let go of it ('0') or ended
// owning it ('1'), so that the next owner, in any process, is told the mutex was abandoned.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/base/types.h"

namespace ce::kernel {

class DeviceLockFile : public std::enable_shared_from_this<DeviceLockFile> {
 public:
  // The lock file of `name` on the current device, made when missing; null with `error` set
  // (ERROR_INVALID_PARAMETER for an empty name, ERROR_INVALID_NAME for one too long for a
  // file name, or what the folder refused).
  static std::shared_ptr<DeviceLockFile> Open(std::u16string_view name, DWORD* error);
  ~DeviceLockFile();
  DeviceLockFile(const DeviceLockFile&) = delete;
  DeviceLockFile& operator=(const DeviceLockFile&) = delete;

  // All below: kernel lock held.
  // Whether this process holds the lock; takes it when no other process does. When another does,
  // a watcher waits for it to let go, takes it for this process's waiters and wakes them.
  bool HoldLocked();
  // A thread of this process becomes the owner: marks the file taken. True when the previous owner
  // ended owning it.
  bool MarkTakenLocked();
  // The owner let go of the mutex in order: marks the file free.
  void MarkFreeLocked();
  // No thread of this process owns the mutex: lets the lock go unless a thread waits for it here.
  void LetGoIfUnwantedLocked();
  // A wait on the mutex begins or ends in this process.
  void WaitBeganLocked() { ++waiters_; }
  void WaitEndedLocked() { --waiters_; }

 private:
  DeviceLockFile(int fd, int watch_fd) : fd_(fd), watch_fd_(watch_fd) {}
  void Watch();

  int fd_;                 // tries the lock; open for the life of the object
  int watch_fd_;           // waits for the lock in the watcher (another open file of the same)
  int held_fd_ = -1;       // the descriptor that holds the lock now (one of the two), or -1
  bool watching_ = false;  // a watcher waits for the lock
  int waiters_ = 0;        // waits on the mutex in progress in this process
};

}  // namespace ce::kernel
