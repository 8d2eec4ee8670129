// The window records of the device: the handle counter and one record file per window in the
// runtime folder ("windows/next-handle", "windows/w-<handle>"), which every process of the device
// reads to find another's windows.
//
// A record is one head line (handle in hex, pid, thread, top-level flag, the process's start time,
// the host's boot id, the random part of the process's listener name), the class and the title,
// each escaped to one line. Records are the device user's own (mode 0600): no other account reads
// where a program listens. Only a regular file of at
// most kMaxRecordBytes is read as a record, opened without following a link and without waiting: a
// pipe, a device, a directory or a link that someone put among the records is no record, and no
// lookup blocks on it or reads it without end.
#include "platform/window/records.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/errors.h"
#include "platform/kernel/device_address.h"
#include "platform/kernel/device_folder.h"
#include "platform/kernel/process_identity.h"
#include "platform/text/utf.h"
#include "platform/window/listener_address.h"
#include "platform/window/window_internal.h"

namespace ce::window {
namespace {

// A record is a line of numbers, a class name and a title: far below this. A title too long to fit
// is cut in the record (FindWindowW then finds the window by its class only).
constexpr std::size_t kMaxRecordBytes = 4096;
constexpr std::size_t kMaxRecordedClass = 1024;  // bytes of the escaped class name kept
// The handles a damaged counter may step over to reach one that no record holds.
constexpr int kMaxSkipped = 1 << 20;
// The handles the counter hands out lie below this; a process's own range lies above.
constexpr std::uint64_t kCountedHandles = std::uint64_t{1} << 40;

std::filesystem::path RecordsFolder() {
  std::filesystem::path f = DeviceRuntimeFolder() / "windows";
  std::error_code ec;
  std::filesystem::create_directories(f, ec);
  return f;
}

std::string RecordName(HWND hwnd) {
  char name[32];
  std::snprintf(name, sizeof name, "w-%016llx", static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(hwnd)));
  return name;
}

// The handle a record's file name gives ("w-" and 16 hex digits), or 0.
std::uint64_t HandleOfName(const std::string& name) {
  if (name.size() != 18 || name.compare(0, 2, "w-") != 0) return 0;
  std::uint64_t value = 0;
  for (std::size_t i = 2; i < name.size(); ++i) {
    const char c = name[i];
    const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (digit < 0) return 0;
    value = value * 16 + static_cast<std::uint64_t>(digit);
  }
  return value;
}

// `text` escaped ('%', CR and LF as %XX) and cut, at a character's end, to at most `budget` bytes.
std::string EscapedWithin(const std::string& text, std::size_t budget) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    length = std::min(length, text.size() - i);
    std::string piece;
    if (text[i] == '%' || text[i] == '\n' || text[i] == '\r') {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", lead);
      piece = buf;
    } else {
      piece = text.substr(i, length);
    }
    if (out.size() + piece.size() > budget) break;
    out += piece;
    i += length;
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// A '%' not followed by two hex digits (a damaged record) stays as it is.
std::string Unescape(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    int hi = s[i] == '%' && i + 2 < s.size() ? HexDigit(s[i + 1]) : -1;
    int lo = hi >= 0 ? HexDigit(s[i + 2]) : -1;
    if (lo >= 0) {
      out += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

enum class RecordRead {
  kWhole,
  kDamaged,    // a regular file that does not read as a record (one an earlier version left empty)
  kNotRecord,  // missing, or no regular file of a record's size: left alone
};

// Reads the record in `file`. Only a regular file is read, opened without following a link and
// without blocking, and no more than a record's largest size.
RecordRead ReadRecordFile(const std::filesystem::path& file, Record& r) {
  const int fd = open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return RecordRead::kNotRecord;
  struct stat st {};
  std::string bytes;
  bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= static_cast<off_t>(kMaxRecordBytes);
  if (regular) {
    char buf[kMaxRecordBytes + 1];
    std::size_t got = 0;
    while (got < sizeof buf) {
      const ssize_t n = read(fd, buf + got, sizeof buf - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    regular = got <= kMaxRecordBytes;  // it grew while read: no record of this system's
    bytes.assign(buf, got);
  }
  close(fd);
  if (!regular) return RecordRead::kNotRecord;
  std::istringstream in(bytes);
  std::string head, cls, title;
  if (!std::getline(in, head) || !std::getline(in, cls) || !std::getline(in, title)) return RecordRead::kDamaged;
  std::istringstream h(head);
  unsigned long long handle = 0;
  int top = 0;
  if (!(h >> std::hex >> handle >> std::dec >> r.pid >> r.thread >> top)) return RecordRead::kDamaged;
  if (!(h >> r.start >> r.boot)) {
    r.start = 0;
    r.boot.clear();
  }
  if (!(h >> r.listener) || !IsAddressPart(r.listener)) r.listener.clear();
  r.handle = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(handle));
  r.top_level = top != 0;
  r.cls = text::FromUtf8(Unescape(cls));
  r.title = text::FromUtf8(Unescape(title));
  return RecordRead::kWhole;
}

// Whether the process that wrote a record is alive on this device. A pid alone does not say so:
// after a crash, a power cut or a host restart the records stay while pids are handed out again,
// and an unrelated process may hold the number. A record names its process by the start time and
// the boot. Nor does a running process say so: a copy of a running device's folder holds that
// process's records, while the process listens on the original folder's address only. So a record
// is alive while its process runs and listens on this folder's address (kRuns leaves the second to
// the caller, which connects there anyway). One of an earlier version, which names neither start
// nor boot, is alive while a process listens on its pid's address (an unrelated process does not).
bool RecordAlive(const Record& r, Liveness liveness) {
  if (r.pid <= 0 || r.pid > std::numeric_limits<std::int32_t>::max()) return false;
  if (r.start != 0 && !r.boot.empty()) {
    if (r.boot != kernel::BootId() ||
        !kernel::ProcessRuns(kernel::ProcessIdentity{static_cast<std::int32_t>(r.pid), r.start}))
      return false;
    return liveness == Liveness::kRuns || Listening(r.pid, r.listener);
  }
  if (r.pid == kernel::CurrentPid()) return false;  // this process writes whole records
  if (kill(static_cast<pid_t>(r.pid), 0) != 0 && errno == ESRCH) return false;
  return Listening(r.pid, r.listener);
}

// Whether a handle is taken: something (a record, one being written, or anything else) bears its
// record's name.
bool HandleTaken(const std::filesystem::path& folder, std::uint64_t value) {
  const std::string name = RecordName(reinterpret_cast<HWND>(static_cast<ULONG_PTR>(0x20000 + value * 4)));
  struct stat st {};
  return lstat((folder / name).c_str(), &st) == 0 || lstat((folder / (name + ".new")).c_str(), &st) == 0;
}

// The counter value of the highest handle a record of the folder holds, 0 when none does.
std::uint64_t HighestRecorded(const std::filesystem::path& folder) {
  std::uint64_t highest = 0;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return 0;
  while (const dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name.size() == 22 && name.compare(18, 4, ".new") == 0) name.resize(18);
    const std::uint64_t handle = HandleOfName(name);
    // Handles of a process's own range (a folder it could not count in) are not the counter's.
    if (handle >= 0x20000 + 4 && handle < kCountedHandles && (handle - 0x20000) % 4 == 0)
      highest = std::max(highest, (handle - 0x20000) / 4);
  }
  closedir(dir);
  return highest;
}

std::mutex& PublishMutex() {
  static auto* m = new std::mutex;
  return *m;
}

// Why `folder` is missing: the error of making its first missing ancestor (read-only, full), or
// ENOENT when that can be made after all.
int WhyNoFolder(const std::filesystem::path& folder) {
  std::filesystem::path missing = folder;
  std::error_code ec;
  while (missing.has_parent_path() && missing.parent_path() != missing &&
         !std::filesystem::exists(missing.parent_path(), ec))
    missing = missing.parent_path();
  return mkdir(missing.c_str(), 0755) == 0 || errno == EEXIST ? ENOENT : errno;
}

}  // namespace

bool LiveRecord(HWND hwnd, Record& r, Liveness liveness) {
  if (!hwnd) return false;
  const std::filesystem::path file = RecordsFolder() / RecordName(hwnd);
  if (ReadRecordFile(file, r) != RecordRead::kWhole) return false;
  if (RecordAlive(r, liveness)) return true;
  std::error_code ec;
  std::filesystem::remove(file, ec);
  return false;
}

void DropRecord(HWND hwnd, long pid) {
  const std::filesystem::path file = RecordsFolder() / RecordName(hwnd);
  Record r;
  if (ReadRecordFile(file, r) != RecordRead::kWhole || r.pid != pid) return;
  std::error_code ec;
  std::filesystem::remove(file, ec);
}

HWND AllocateHandle(DWORD* error) {
  static std::atomic<std::uint64_t> fallback{0};
  std::uint64_t value = 0;
  int failure = 0;
  const std::filesystem::path folder = RecordsFolder();
  const std::filesystem::path file = folder / "next-handle";
  // Never a link followed or a pipe waited on: a counter that is no regular file is as good as
  // none (this process then counts in its own range).
  int fd = open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
  struct stat st {};
  if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
    close(fd);
    fd = -1;
  }
  if (fd >= 0 && flock(fd, LOCK_EX) == 0) {
    char buf[32] = {};
    ssize_t n = pread(fd, buf, sizeof buf - 1, 0);
    const bool counted = n > 0;
    if (counted) value = std::strtoull(buf, nullptr, 10);
    // An emptied or damaged counter goes on after the highest handle a record holds, and whatever
    // the count says, a handle that a record holds is stepped over: a new handle is never one in use.
    if (value == 0 || value >= kCountedHandles) value = HighestRecorded(folder);
    ++value;
    for (int skipped = 0; skipped < kMaxSkipped && HandleTaken(folder, value); ++skipped) ++value;
    // Rewritten in place at a fixed width (every count fits in 20 digits, wider than any value
    // written before), never truncated first: on a full disk the freed block could be taken by
    // another writer before the new count lands, and the counter would start again at 1, handing
    // out handles still in use. Overwriting the file's own block needs no room; a write that fails
    // all the same is reported, and no handle is handed out.
    int len = std::snprintf(buf, sizeof buf, "%020llu\n", static_cast<unsigned long long>(value));
    ssize_t written = 0;
    do written = pwrite(fd, buf, static_cast<size_t>(len), 0);
    while (written < 0 && errno == EINTR);
    if (written != len) {
      failure = written < 0 ? errno : ENOSPC;
      // A counter that was never written has handed out nothing: this process falls back on its
      // own range, as when there is no shared folder. One that has must not be passed over.
      value = 0;
      if (!counted) failure = 0;
    }
    flock(fd, LOCK_UN);
  }
  if (fd >= 0) close(fd);
  if (failure != 0) {
    *error = failure == ENOSPC || failure == EDQUOT || failure == EFBIG ? ERROR_DISK_FULL : ERROR_WRITE_FAULT;
    return nullptr;
  }
  if (value == 0) value = (static_cast<std::uint64_t>(getpid()) << 20) + ++fallback;  // no shared folder
  return reinterpret_cast<HWND>(static_cast<ULONG_PTR>(0x20000 + value * 4));
}

DWORD Publish(const Window& w) {
  // A record names a window other processes reach through this process's listener: without one,
  // the record would only be taken for a dead one.
  std::string part;
  if (const DWORD error = EnsureServer(part); error != ERROR_SUCCESS) return error;
  std::lock_guard<std::mutex> lock(PublishMutex());
  std::filesystem::path folder = RecordsFolder();
  std::filesystem::path file = folder / RecordName(w.handle);
  std::filesystem::path temp = folder / (RecordName(w.handle) + ".new");
  std::ostringstream head;
  head << std::hex << reinterpret_cast<ULONG_PTR>(w.handle) << std::dec << ' ' << getpid() << ' ' << w.thread << ' '
       << (w.parent ? 0 : 1) << ' ' << kernel::ThisProcessIdentity().start << ' ' << kernel::BootId() << ' ' << part << '\n';
  std::string bytes = head.str();
  bytes += EscapedWithin(text::ToUtf8(w.cls->name), kMaxRecordedClass) + '\n';
  bytes += EscapedWithin(text::ToUtf8(w.text), kMaxRecordBytes - bytes.size() - 1) + '\n';
  // Written aside and renamed: the record in place is always whole, and one that cannot be
  // written whole leaves no empty or cut file behind. The side file is made anew, never opened
  // through whatever else bears its name.
  int error = 0;
  unlink(temp.c_str());
  // Only the device's user reads a record: it holds the listener's name.
  const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = errno;
  } else {
    for (std::size_t done = 0; done < bytes.size() && error == 0;) {
      const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
      if (n > 0) done += static_cast<std::size_t>(n);
      else if (n == 0) error = ENOSPC;
      else if (errno != EINTR) error = errno;
    }
    if (close(fd) != 0 && error == 0) error = errno;
  }
  if (error == 0 && rename(temp.c_str(), file.c_str()) != 0) error = errno;
  if (error == 0) return ERROR_SUCCESS;
  unlink(temp.c_str());
  if (error == ENOENT) error = WhyNoFolder(folder);
  if (error == ENOSPC || error == EDQUOT || error == EFBIG) return ERROR_DISK_FULL;
  if (error == EROFS || error == EACCES || error == EPERM) return ERROR_ACCESS_DENIED;
  return ERROR_WRITE_FAULT;
}

void Unpublish(HWND hwnd) {
  std::lock_guard<std::mutex> lock(PublishMutex());
  unlink((RecordsFolder() / RecordName(hwnd)).c_str());
}

HWND FindRemoteWindow(const std::u16string* cls, const std::u16string* title) {
  const std::filesystem::path folder = RecordsFolder();
  HWND best = nullptr;
  struct Judged {
    long pid;
    std::uint64_t start;
    std::string boot;
    std::string listener;
    bool alive;
  };
  std::vector<Judged> processes;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return nullptr;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (HandleOfName(name) == 0) continue;
    // What the folder says is no regular file is not opened at all.
    if (entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN) continue;
    const std::filesystem::path file = folder / name;
    Record r;
    const RecordRead read = ReadRecordFile(file, r);
    if (read == RecordRead::kNotRecord) continue;
    if (read == RecordRead::kDamaged) {
      // Records are renamed into place whole: one that does not read (an empty one an earlier
      // version left on a full folder) names no window.
      unlink(file.c_str());
      continue;
    }
    // Every record met is judged, not only those asked for: the ones whose process has ended go.
    // A process's windows are many records naming it alike: it is judged once per lookup.
    const auto same = [&](const Judged& j) {
      return j.pid == r.pid && j.start == r.start && j.boot == r.boot && j.listener == r.listener;
    };
    auto judged = std::find_if(processes.begin(), processes.end(), same);
    if (judged == processes.end())
      judged = processes.insert(processes.end(),
                                Judged{r.pid, r.start, r.boot, r.listener, RecordAlive(r, Liveness::kListening)});
    if (!judged->alive) {
      unlink(file.c_str());
      continue;
    }
    if (r.pid == getpid() || !r.top_level) continue;
    if (cls && !NamesEqual(r.cls, *cls)) continue;
    if (title && r.title != *title) continue;
    // The newest window of the class wins.
    if (reinterpret_cast<ULONG_PTR>(r.handle) > reinterpret_cast<ULONG_PTR>(best)) best = r.handle;
  }
  closedir(dir);
  return best;
}

bool ListenerOfProcess(long pid, std::string& name) {
  const std::filesystem::path folder = RecordsFolder();
  DIR* dir = opendir(folder.c_str());
  if (!dir) return false;
  bool found = false;
  while (const dirent* entry = readdir(dir)) {
    Record r;
    if (HandleOfName(entry->d_name) == 0 || ReadRecordFile(folder / entry->d_name, r) != RecordRead::kWhole ||
        r.pid != pid)
      continue;
    name = ListenerName(r.pid, r.listener);
    found = true;
    break;
  }
  closedir(dir);
  return found;
}

bool RemoteWindowExists(HWND hwnd) {
  Record r;
  return LiveRecord(hwnd, r) && r.pid != getpid();
}

bool RemoteWindowClass(HWND hwnd, std::u16string& cls) {
  Record r;
  if (!LiveRecord(hwnd, r) || r.pid == getpid()) return false;
  cls = r.cls;
  return true;
}

DWORD RemoteWindowThreadProcess(HWND hwnd, LPDWORD process_id) {
  Record r;
  if (!LiveRecord(hwnd, r)) return 0;
  if (process_id) *process_id = static_cast<DWORD>(r.pid);
  return r.thread;
}

}  // namespace ce::window
