#include "platform/kernel/device_lock_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>
#include <thread>

#include "platform/base/errors.h"
#include "platform/kernel/device_folder.h"
#include "platform/kernel/waitable.h"

namespace ce::kernel {
namespace {

// The file name of a mutex name: its letters, digits, '.', '-' and '_' as they are, every other
// character as %XXXX (its UTF-16 unit in hex), so that every name has a file of its own and none
// leaves the folder.
std::string FileNameOf(std::u16string_view name) {
  std::string out;
  for (char16_t c : name) {
    const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                       c == u'.' || c == u'-' || c == u'_';
    if (plain) {
      out += static_cast<char>(c);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "%%%04X", static_cast<unsigned>(c));
      out += escaped;
    }
  }
  return out;
}

constexpr std::size_t kLongestFileName = 240;

int OpenLockFile(const std::filesystem::path& path) {
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  // A folder that can no longer be written still locks through a file made earlier.
  if (fd < 0) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  return fd;
}

DWORD ErrorOfErrno(int e) {
  switch (e) {
    case EACCES:
    case EPERM:
    case EROFS:
      return ERROR_ACCESS_DENIED;
    case ENOSPC:
    case EDQUOT:
      return ERROR_DISK_FULL;
    case EMFILE:
    case ENFILE:
      return ERROR_TOO_MANY_OPEN_FILES;
    default:
      return ERROR_PATH_NOT_FOUND;
  }
}

}  // namespace

std::shared_ptr<DeviceLockFile> DeviceLockFile::Open(std::u16string_view name, DWORD* error) {
  if (name.empty()) {
    *error = ERROR_INVALID_PARAMETER;
    return nullptr;
  }
  const std::string file = FileNameOf(name);
  if (file.size() > kLongestFileName) {
    *error = ERROR_INVALID_NAME;
    return nullptr;
  }
  const std::filesystem::path folder = DeviceRuntimeFolder() / "mutexes";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  const std::filesystem::path path = folder / file;
  const int fd = OpenLockFile(path);
  if (fd < 0) {
    *error = ErrorOfErrno(errno);
    return nullptr;
  }
  // The watcher's descriptor is an open file of its own: a lock it waits for is not one that the
  // process's other descriptor already holds.
  const int watch_fd = OpenLockFile(path);
  if (watch_fd < 0) {
    *error = ErrorOfErrno(errno);
    ::close(fd);
    return nullptr;
  }
  return std::shared_ptr<DeviceLockFile>(new DeviceLockFile(fd, watch_fd));
}

DeviceLockFile::~DeviceLockFile() {
  ::close(fd_);
  ::close(watch_fd_);
}

bool DeviceLockFile::HoldLocked() {
  if (held_fd_ >= 0) return true;
  if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
    held_fd_ = fd_;
    return true;
  }
  if (!watching_) {
    watching_ = true;
    try {
      std::thread([self = shared_from_this()] { self->Watch(); }).detach();
    } catch (const std::system_error&) {
      watching_ = false;  // no thread to be had: the next wake tries again
    }
  }
  return false;
}

void DeviceLockFile::Watch() {
  int result;
  while ((result = ::flock(watch_fd_, LOCK_EX)) != 0 && errno == EINTR) {
  }
  auto lock = LockKernel();
  watching_ = false;
  if (result != 0) return;
  if (held_fd_ < 0 && waiters_ > 0) {
    held_fd_ = watch_fd_;
    WakeWaitersLocked();
  } else {
    ::flock(watch_fd_, LOCK_UN);
  }
}

bool DeviceLockFile::MarkTakenLocked() {
  char mark = 0;
  const bool abandoned = ::pread(held_fd_, &mark, 1, 0) == 1 && mark == '1';
  mark = '1';
  [[maybe_unused]] ssize_t written = ::pwrite(held_fd_, &mark, 1, 0);
  return abandoned;
}

void DeviceLockFile::MarkFreeLocked() {
  const char mark = '0';
  [[maybe_unused]] ssize_t written = ::pwrite(held_fd_, &mark, 1, 0);
}

void DeviceLockFile::LetGoIfUnwantedLocked() {
  if (held_fd_ < 0 || waiters_ > 0) return;
  ::flock(held_fd_, LOCK_UN);
  held_fd_ = -1;
}

}  // namespace ce::kernel
