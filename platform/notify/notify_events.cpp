// Notifications that wait for an event, and the watch on the device's time that tells the
// launcher when the time-change event has happened.
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/errors.h"
#include "platform/kernel/clock.h"
#include "platform/kernel/last_error.h"
#include "platform/kernel/sync.h"
#include "platform/notify/notify.h"
#include "platform/notify/notify_launch.h"
#include "platform/notify/notify_store.h"
#include "platform/shell/launch.h"
#include "platform/time/time.h"

namespace ce::notify {

std::vector<Notification> ListEventNotifications(DWORD* error) {
  DWORD ignored = ERROR_SUCCESS;
  if (!error) error = &ignored;
  std::vector<Notification> out;
  for (const StoredNotification& s : StoreList(false, error)) {
    if (s.type != CNT_EVENT) continue;
    out.push_back(Notification{reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(s.id)), s.application, s.arguments,
                               SYSTEMTIME{}, s.event});
  }
  return out;
}

std::vector<Fired> FireEventNotifications(DWORD event, const std::function<void(const Fired&)>& each, DWORD* error) {
  std::vector<Fired> fired;
  for (Notification& n : ListEventNotifications(error)) {
    if (n.event != event) continue;
    std::vector<WCHAR> arguments(n.arguments.begin(), n.arguments.end());
    arguments.push_back(0);
    PROCESS_INFORMATION info{};
    Fired f{std::move(n), ERROR_SUCCESS};
    if (CreateProcessW(f.notification.application.c_str(), arguments.data(), nullptr, nullptr, FALSE, 0, nullptr,
                       nullptr, nullptr, &info)) {
      if (info.hThread) CloseHandle(info.hThread);
      if (info.hProcess) CloseHandle(info.hProcess);
    } else {
      f.error = GetLastError();
    }
    if (each) each(f);
    fired.push_back(std::move(f));
  }
  return fired;
}

TimeChangeWatch::TimeChangeWatch() : m_last(LookNow()) {}

bool TimeChangeWatch::Changed() {
  Look now = LookNow();
  if (now == m_last) return false;
  m_last = std::move(now);
  return true;
}

TimeChangeWatch::Look TimeChangeWatch::LookNow() {
  Look look;
  look.offset_ms = kernel::DeviceClockOffsetMs();
  TIME_ZONE_INFORMATION zone;
  std::memset(&zone, 0, sizeof zone);  // padding too: the bytes are compared
  GetTimeZoneInformation(&zone);
  look.zone.assign(reinterpret_cast<const char*>(&zone), sizeof zone);
  return look;
}

}  // namespace ce::notify
