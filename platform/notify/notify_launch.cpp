#include "platform/notify/notify_launch.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "platform/base/errors.h"
#include "platform/kernel/device_folder.h"
#include "platform/kernel/last_error.h"
#include "platform/kernel/process_identity.h"
#include "platform/kernel/sync.h"
#include "platform/notify/notify.h"
#include "platform/notify/notify_store.h"
#include "platform/shell/launch.h"
#include "platform/time/time.h"

namespace ce::notify {

namespace {

Notification ToNotification(const StoredNotification& s) {
  const bool timed = s.type == CNT_TIME;
  return Notification{reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(s.id)), s.application, s.arguments,
                      timed ? LocalTimeOf(s.start) : SYSTEMTIME{}, timed ? 0 : s.event};
}

std::int64_t LocalNow() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  FILETIME ft{};
  SystemTimeToFileTime(&now, &ft);
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime);
}

// Where the marks of started programs live while their notifications are being removed, with the
// locks of their starts. Both are named by the notification and its drawn mark number, so no two
// notifications ever share one.
std::filesystem::path MarkFolder() { return DeviceRuntimeFolder() / "notify"; }
std::string MarkName(const StoredNotification& n, const char* kind) {
  return std::string(kind) + std::to_string(n.id) + "-" + std::to_string(static_cast<std::uint64_t>(n.mark));
}
constexpr const char* kStarted = "started-";
constexpr const char* kStarting = "starting-";

// Held by whoever starts a notification's program, from before the new process exists until its
// program runs: the new process shares it (it is closed when the program replaces it) and keeps it
// after its starter dies. Taking it tells that no start of that notification is on its way.
class StartLock {
 public:
  explicit StartLock(const std::filesystem::path& path)
      : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
    if (fd_ >= 0) {
      while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
      }
    }
  }
  ~StartLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  StartLock(const StartLock&) = delete;
  StartLock& operator=(const StartLock&) = delete;

 private:
  int fd_;
};

// The names of the marks and locks in the folder now.
std::vector<std::string> MarksPresent() {
  std::vector<std::string> names;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(MarkFolder(), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(kStarted, 0) == 0 || name.rfind(kStarting, 0) == 0) names.push_back(name);
  }
  return names;
}

// Removes the marks and locks whose notification is gone: left by a firing process killed between
// removing the notification and them. `marks` was read before `table_after`, and both are only
// ever made while their notification is in the table: one whose notification the table no longer
// has is done with.
void RemoveLeftMarks(const std::vector<std::string>& marks, const std::vector<StoredNotification>& table_after) {
  std::set<std::string> wanted;
  for (const StoredNotification& n : table_after) {
    wanted.insert(MarkName(n, kStarted));
    wanted.insert(MarkName(n, kStarting));
  }
  std::error_code ec;
  for (const std::string& name : marks) {
    if (!wanted.count(name)) std::filesystem::remove(MarkFolder() / name, ec);
  }
}

}  // namespace

std::vector<Notification> ListNotifications(DWORD* error) {
  DWORD ignored = ERROR_SUCCESS;
  if (!error) error = &ignored;
  std::vector<Notification> out;
  for (auto& s : StoreList(true, error))
    if (s.type == CNT_TIME) out.push_back(ToNotification(s));
  return out;
}

std::vector<Fired> FireDueNotifications(const std::function<void(const Fired&)>& each, DWORD* error) {
  DWORD ignored = ERROR_SUCCESS;
  if (!error) error = &ignored;
  std::vector<Fired> fired;
  std::error_code ec;
  std::filesystem::create_directories(MarkFolder(), ec);
  const std::vector<std::string> marks = MarksPresent();
  const kernel::ProcessIdentity me = kernel::ThisProcessIdentity();
  // A firing process that died left its claims: they are started again, under their start locks and
  // with the same marks. The lock waits out a start of the dead process still on its way, and the
  // mark is made by one start only: a program already started is not started twice, and one that
  // was not starts now.
  std::vector<StoredNotification> work = StoreTakeAbandonedClaims(me, error);
  if (*error != ERROR_SUCCESS) return fired;
  RemoveLeftMarks(marks, StoreList(false, error));
  if (*error != ERROR_SUCCESS) return fired;
  for (;;) {
    std::optional<StoredNotification> s;
    if (!work.empty()) {
      s = std::move(work.front());
      work.erase(work.begin());
    } else {
      s = StoreClaimDue(LocalNow(), me, error);
    }
    if (!s) break;
    const auto mark = MarkFolder() / MarkName(*s, kStarted);
    const auto lock_path = MarkFolder() / MarkName(*s, kStarting);
    Fired f{ToNotification(*s), ERROR_SUCCESS};
    {
      StartLock lock(lock_path);
      f.error = shell::StartProgramMarked(s->application, s->arguments, mark.string());
    }
    // A program that cannot start is removed as well: it would fail the same way at every turn.
    StoreDelete(s->id);
    std::filesystem::remove(mark, ec);
    std::filesystem::remove(lock_path, ec);
    // Already started: by the process that claimed it first, which died before it could say so.
    if (f.error == ERROR_ALREADY_EXISTS) continue;
    if (each) each(f);
    fired.push_back(std::move(f));
  }
  return fired;
}

}  // namespace ce::notify
