#include "platform/kernel/clock.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>

#include "platform/base/errors.h"
#include "platform/kernel/clock_internal.h"
#include "platform/kernel/device_folder.h"
#include "platform/kernel/waitable.h"

namespace ce::kernel {
namespace {

using std::chrono::steady_clock;

// The manual clock. Written under the kernel lock (so that waits see a change and are woken),
// read without it.
std::atomic<bool> g_manual{false};
std::atomic<std::uint64_t> g_manual_us{0};
std::atomic<std::int64_t> g_manual_utc{0};

std::uint64_t RealMonotonicUs() {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::microseconds>(steady_clock::now().time_since_epoch())
          .count());
}

std::int64_t HostUtc() {
  auto since_1970 = std::chrono::duration_cast<std::chrono::microseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
  return kUnixEpochAsFileTime + since_1970 * 10;
}

// The device clock offset file. A process keeps the offset it read: another process's write is
// told by the writes' count (below), and the file is read again at least every 100 ms besides (a
// device folder made anew under the same path, or one where the count cannot be kept).
constexpr const char* kClockFile = "clock";
// The writes' count: a 64-bit word in a file beside the clock, mapped by every process of the
// device, that each writer moves on once its clock is in place. A reader that finds it moved
// reads the clock again, so a clock set in another process is the one read at the next look, with
// no file call at a look that finds it unmoved.
constexpr const char* kWritesFile = "clock.writes";
static_assert(std::atomic_ref<std::uint64_t>::is_always_lock_free);

struct WritesCount {
  std::uint64_t* word = nullptr;  // mapped; null where the file could not be mapped
  bool writable = false;
  dev_t device = 0;
  ino_t inode = 0;
};

struct OffsetCache {
  std::mutex lock;
  std::uint64_t serial = 0;  // DeviceFolderSerial() when the offset was read or written
  std::int64_t offset_ms = 0;
  steady_clock::time_point checked{};
  WritesCount writes;
  std::uint64_t writes_seen = 0;  // the count when the offset was read or written
};

OffsetCache& TheOffsetCache() {
  static OffsetCache* cache = new OffsetCache;
  return *cache;
}

std::uint64_t WritesNow(const WritesCount& w) {
  return w.word ? std::atomic_ref<std::uint64_t>(*w.word).load(std::memory_order_acquire) : 0;
}

void Unmap(WritesCount& w) {
  if (w.word) ::munmap(w.word, sizeof(std::uint64_t));
  w = WritesCount{};
}

// Maps the writes' count of `folder` unless the one mapped is still that file (the folder may
// have been made anew under its path). Without it (a read-only folder that has none, no room)
// the count stays unmapped and reads as 0.
void MapWrites(WritesCount& w, const std::filesystem::path& folder) {
  const std::filesystem::path file = folder / kWritesFile;
  struct stat there {};
  if (w.word && ::stat(file.c_str(), &there) == 0 && there.st_dev == w.device && there.st_ino == w.inode) return;
  Unmap(w);
  bool writable = true;
  int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    writable = false;
    fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
  }
  struct stat st {};
  // Made longer, never shorter (a process that maps it while another counts keeps the count), and
  // with its room taken on the disk: a store into a page of a full folder would end the process.
  if (::fstat(fd, &st) != 0 ||
      (st.st_size < static_cast<off_t>(sizeof(std::uint64_t)) &&
       (!writable || ::posix_fallocate(fd, 0, sizeof(std::uint64_t)) != 0))) {
    ::close(fd);
    return;
  }
  void* p = ::mmap(nullptr, sizeof(std::uint64_t), writable ? PROT_READ | PROT_WRITE : PROT_READ, MAP_SHARED, fd, 0);
  ::close(fd);
  if (p == MAP_FAILED) return;
  w.word = static_cast<std::uint64_t*>(p);
  w.writable = writable;
  w.device = st.st_dev;
  w.inode = st.st_ino;
}

// About 28 500 years either way: any offset that keeps the clock inside a FILETIME's reach, and
// small enough that the clock arithmetic cannot overflow.
constexpr long long kMaxOffsetMs = 900'000'000'000'000LL;

std::int64_t ReadOffsetFile(const std::filesystem::path& folder) {
  std::ifstream in(folder / kClockFile);
  std::string key;
  long long value = 0;
  while (in >> key) {
    if (key == "offset_ms" && in >> value) return value >= -kMaxOffsetMs && value <= kMaxOffsetMs ? value : 0;
    in.ignore(1 << 20, '\n');
  }
  return 0;  // no file or no offset: the host's time
}

}  // namespace

std::uint64_t MonotonicUs() { return g_manual.load() ? g_manual_us.load() : RealMonotonicUs(); }

std::uint64_t MonotonicMs() { return MonotonicUs() / 1000; }

std::int64_t DeviceClockOffsetMs() {
  OffsetCache& c = TheOffsetCache();
  std::lock_guard<std::mutex> guard(c.lock);
  auto now = steady_clock::now();
  // Within 100 ms of the last look, with the same device folder and no write counted since, the
  // offset read then holds: the folder is not looked up again (a look makes it when missing, which
  // takes a file call).
  const std::uint64_t serial = DeviceFolderSerial();
  if (serial == c.serial && WritesNow(c.writes) == c.writes_seen && now - c.checked <= std::chrono::milliseconds(100))
    return c.offset_ms;
  const std::filesystem::path folder = DeviceFolder();
  if (serial != c.serial) Unmap(c.writes);
  MapWrites(c.writes, folder);
  c.serial = serial;
  // The count before the file: a write that lands after the read moves it, and is read next look.
  c.writes_seen = WritesNow(c.writes);
  c.offset_ms = ReadOffsetFile(folder);
  c.checked = now;
  return c.offset_ms;
}

namespace {

// Stores the offset `next` makes of the one stored, read under the lock every writer of every
// process takes, so that no writer's change is lost; 0, or the error when it could not be stored.
// nullopt from `next` stores nothing (ERROR_INVALID_PARAMETER).
DWORD StoreOffset(const std::function<std::optional<std::int64_t>(std::int64_t)>& next) {
  OffsetCache& c = TheOffsetCache();
  const std::uint64_t serial = DeviceFolderSerial();
  std::filesystem::path folder = DeviceFolder();
  std::lock_guard<std::mutex> guard(c.lock);
  // Written aside under a name of this writer's own and renamed, so that a reader in another
  // process never sees half a file; a file that could not be written whole (a full or read-only
  // folder) never replaces the one in place. Writers of every process take turns on a lock file,
  // so the clock in force is the one whose writer was told it was set.
  const auto error_of = [](int error) -> DWORD {
    if (error == ENOSPC || error == EDQUOT || error == EFBIG) return ERROR_DISK_FULL;
    if (error == EROFS || error == EACCES || error == EPERM) return ERROR_ACCESS_DENIED;
    return ERROR_WRITE_FAULT;
  };
  const int lock = ::open((folder / (std::string(kClockFile) + ".lock")).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (lock < 0) return error_of(errno);
  while (::flock(lock, LOCK_EX) != 0 && errno == EINTR) {
  }
  const std::optional<std::int64_t> wanted = next(ReadOffsetFile(folder));
  if (!wanted) {
    ::close(lock);
    return ERROR_INVALID_PARAMETER;
  }
  const std::int64_t offset_ms = *wanted;
  std::string temp = (folder / (std::string(kClockFile) + ".new-XXXXXX")).string();
  const auto failed = [&](int error) -> DWORD {
    ::unlink(temp.c_str());
    ::close(lock);
    return error_of(error);
  };
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    ::close(lock);
    return error_of(error);
  }
  const std::string text = "offset_ms " + std::to_string(offset_ms) + "\n";
  ::fchmod(fd, 0644);
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int error = n < 0 ? errno : ENOSPC;
      ::close(fd);
      return failed(error);
    }
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) {
    const int error = errno;
    ::close(fd);
    return failed(error);
  }
  if (::close(fd) != 0) return failed(errno);
  if (::rename(temp.c_str(), (folder / kClockFile).c_str()) != 0) return failed(errno);
  // Counted once in place, still under the writers' lock: every process reads this clock at its
  // next look.
  if (serial != c.serial) Unmap(c.writes);
  MapWrites(c.writes, folder);
  std::uint64_t counted = WritesNow(c.writes);
  if (c.writes.word && c.writes.writable)
    counted = std::atomic_ref<std::uint64_t>(*c.writes.word).fetch_add(1, std::memory_order_acq_rel) + 1;
  ::close(lock);
  c.serial = serial;
  c.offset_ms = offset_ms;
  c.checked = steady_clock::now();
  c.writes_seen = counted;
  return ERROR_SUCCESS;
}

}  // namespace

DWORD SetDeviceClockOffsetMs(std::int64_t offset_ms) {
  return StoreOffset([offset_ms](std::int64_t) { return offset_ms; });
}

DWORD MoveDeviceClockOffsetMs(std::int64_t by_ms) {
  return StoreOffset([by_ms](std::int64_t stored) -> std::optional<std::int64_t> {
    if (by_ms > kMaxOffsetMs - stored || by_ms < -kMaxOffsetMs - stored) return std::nullopt;
    return stored + by_ms;
  });
}

std::int64_t SystemTimeUtc() {
  if (g_manual.load()) return g_manual_utc.load();
  return HostUtc() + DeviceClockOffsetMs() * 10'000;
}

DWORD SetSystemTimeUtc(std::int64_t utc_100ns) {
  if (g_manual.load()) {
    auto lock = LockKernel();
    g_manual_utc = utc_100ns;
    WakeWaitersLocked();
    return ERROR_SUCCESS;
  }
  return SetDeviceClockOffsetMs((utc_100ns - HostUtc()) / 10'000);
}

DWORD MoveSystemTimeUtc(std::int64_t by_100ns) {
  if (g_manual.load()) {
    auto lock = LockKernel();
    g_manual_utc = g_manual_utc + by_100ns;
    WakeWaitersLocked();
    return ERROR_SUCCESS;
  }
  return MoveDeviceClockOffsetMs(by_100ns / 10'000);
}

void InstallManualClock(std::int64_t utc_100ns) {
  auto lock = LockKernel();
  g_manual_us = kManualTickStart * 1000;
  g_manual_utc = utc_100ns;
  g_manual = true;
  KeepWaitsAccountLocked();
  WakeWaitersLocked();
}

void RemoveManualClock() {
  auto lock = LockKernel();
  g_manual = false;
  WakeWaitersLocked();
}

bool ManualClockInstalled() { return g_manual.load(); }

void AdvanceManualClockLocked(std::uint64_t ms) {
  g_manual_us += ms * 1000;
  g_manual_utc += static_cast<std::int64_t>(ms) * 10'000;
  WakeWaitersForClockLocked();
}

void AdvanceManualClock(std::uint64_t ms) {
  auto lock = LockKernel();
  AdvanceManualClockLocked(ms);
}

DeadlineCheck CheckDeadlineLocked(std::optional<std::uint64_t> deadline_ms) {
  if (!deadline_ms) return {false, std::nullopt};
  std::uint64_t now = MonotonicMs();
  if (now >= *deadline_ms) return {true, std::nullopt};
  if (g_manual.load()) return {false, std::nullopt};
  return {false, steady_clock::now() + std::chrono::milliseconds(*deadline_ms - now)};
}

}  // namespace ce::kernel
