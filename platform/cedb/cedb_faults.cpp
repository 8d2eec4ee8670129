#include "platform/cedb/cedb_faults.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>

#include "platform/kernel/device_folder.h"
#include "platform/kernel/last_error.h"

namespace ce::cedb {
namespace {

struct Failure {
  DWORD error;
  unsigned left;  // 0: until cleared
};

struct Failures {
  std::mutex lock;
  std::map<CedbCall, Failure> by_call;
  std::atomic<std::size_t> armed{0};  // by_call.size(): calls skip the lock while it is 0
};

Failures& TheFailures() {
  static auto* f = new Failures();
  return *f;
}

std::atomic<std::uint64_t> order_reads{0};

// Where the count is kept for others to read: "<device>/run/cedb-order-reads/<pid>", when a test
// made that folder before this process's first reading (else nowhere). Never destroyed, like the
// lock: a reading may come while the process ends.
struct CountFile {
  std::mutex lock;
  bool looked = false;
  std::string path;  // empty: not asked for
};
CountFile& TheCountFile() {
  static auto* f = new CountFile();
  return *f;
}

void KeepCount() {
  CountFile& f = TheCountFile();
  std::lock_guard<std::mutex> guard(f.lock);
  if (!f.looked) {
    f.looked = true;
    const std::filesystem::path folder = ce::DeviceRuntimeFolder() / "cedb-order-reads";
    std::error_code ec;
    if (std::filesystem::is_directory(folder, ec)) f.path = (folder / std::to_string(getpid())).string();
  }
  if (f.path.empty()) return;
  // The count as it is now, under the lock: a later reading never leaves an earlier count behind.
  const std::string text = std::to_string(order_reads.load(std::memory_order_relaxed)) + "\n";
  const int fd = ::open(f.path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  (void)!::write(fd, text.data(), text.size());
  ::close(fd);
}

}  // namespace

std::uint64_t OrderReads() { return order_reads.load(std::memory_order_relaxed); }
void CountOrderRead() {
  order_reads.fetch_add(1, std::memory_order_relaxed);
  KeepCount();
}

void FailCalls(CedbCall call, DWORD error, unsigned times) {
  auto& f = TheFailures();
  std::lock_guard<std::mutex> guard(f.lock);
  f.by_call[call] = Failure{error, times};
  f.armed.store(f.by_call.size(), std::memory_order_release);
}

void ClearFailures() {
  auto& f = TheFailures();
  std::lock_guard<std::mutex> guard(f.lock);
  f.by_call.clear();
  f.armed.store(0, std::memory_order_release);
}

bool ShouldFail(CedbCall call) {
  auto& f = TheFailures();
  if (f.armed.load(std::memory_order_acquire) == 0) return false;
  std::lock_guard<std::mutex> guard(f.lock);
  auto it = f.by_call.find(call);
  if (it == f.by_call.end()) return false;
  DWORD error = it->second.error;
  if (it->second.left > 0 && --it->second.left == 0) {
    f.by_call.erase(it);
    f.armed.store(f.by_call.size(), std::memory_order_release);
  }
  SetLastError(error);
  return true;
}

}  // namespace ce::cedb
