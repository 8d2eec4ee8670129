// The notification launcher: starts the program of each CE user notification when it falls due on
// the device's clock, and removes the notification.
//
//   notifylauncher [--device <folder>] [--once | --list]
//
// Without an option it runs until stopped, looking once a second; one so started runs per device.
// Running on, it is also the device's time-change event: when the device's time is changed (its
// clock set or moved, by any process of the device, or its time zone changed) it starts the
// notifications that wait for that event. --once fires what is due now and
// ends; --list prints the pending notifications (those that wait for an event after the others, as
// "on event <number>"). Each start is reported on standard output as
// "started <program> <arguments>", or "failed <error> <program> <arguments>". A table that cannot
// be read is reported on standard error, and --once and --list then exit 1.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/base/errors.h"
#include "platform/kernel/device_folder.h"
#include "platform/kernel/device_mutex.h"
#include "platform/kernel/sync.h"
#include "platform/kernel/threads.h"
#include "platform/notify/notify.h"
#include "platform/notify/notify_launch.h"
#include "platform/text/utf.h"

namespace {

void ReportStart(const ce::notify::Fired& f) {
  std::string program = ce::text::ToUtf8(f.notification.application);
  std::string arguments = ce::text::ToUtf8(f.notification.arguments);
  if (f.error == 0) {
    std::printf("started %s %s\n", program.c_str(), arguments.c_str());
  } else {
    std::printf("failed %u %s %s\n", static_cast<unsigned>(f.error), program.c_str(), arguments.c_str());
  }
  std::fflush(stdout);
}

// The table of notifications could not be read: said on standard error.
void ReportUnreadable(DWORD error) {
  std::fprintf(stderr, "notifylauncher: cannot read the notifications of %s (error %u)\n",
               (ce::DeviceFolder() / "notifications.db").string().c_str(), static_cast<unsigned>(error));
}

// Fires what is due now, reporting each start as it happens. False when the table is unreadable.
bool FireDue() {
  DWORD error = 0;
  ce::notify::FireDueNotifications(ReportStart, &error);
  if (error == 0) return true;
  ReportUnreadable(error);
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  bool once = false, list = false;
  for (int i = 1; i < argc; ++i) {
    // An empty folder would fall back to $CE_DEVICE_DIR or ./device: another device than asked.
    if (!std::strcmp(argv[i], "--device") && i + 1 < argc && argv[i + 1][0] != '\0') {
      ce::SetDeviceFolder(argv[++i]);
    } else if (!std::strcmp(argv[i], "--once")) {
      once = true;
    } else if (!std::strcmp(argv[i], "--list")) {
      list = true;
    } else {
      std::fprintf(stderr, "usage: notifylauncher [--device <folder>] [--once | --list]\n");
      return 2;
    }
  }
  if (list) {
    DWORD error = 0;
    const auto notifications = ce::notify::ListNotifications(&error);
    if (error != 0) {
      ReportUnreadable(error);
      return 1;
    }
    for (const auto& n : notifications) {
      const SYSTEMTIME& t = n.start;
      std::printf("%04u-%02u-%02u %02u:%02u:%02u %s %s\n", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond,
                  ce::text::ToUtf8(n.application).c_str(), ce::text::ToUtf8(n.arguments).c_str());
    }
    for (const auto& n : ce::notify::ListEventNotifications(&error)) {
      std::printf("on event %u %s %s\n", static_cast<unsigned>(n.event), ce::text::ToUtf8(n.application).c_str(),
                  ce::text::ToUtf8(n.arguments).c_str());
    }
    if (error != 0) {
      ReportUnreadable(error);
      return 1;
    }
    return 0;
  }
  if (once) return FireDue() ? 0 : 1;
  // Running on, it is the device's one launcher for as long as it runs (a mutex all the device's
  // processes share): a second, however close its start, leaves the work to the first and ends.
  HANDLE running = ce::kernel::CreateDeviceMutex(u"NotifyLauncher");
  if (running && WaitForSingleObject(running, 0) == WAIT_TIMEOUT) {
    std::fprintf(stderr, "notifylauncher: a launcher already runs on this device\n");
    return 0;
  }
  // A table unreadable for a while (a copy being put in place) is reported and tried again at the
  // next turn. A change of the time is told after what it made due has been fired.
  ce::notify::TimeChangeWatch time;
  for (;;) {
    FireDue();
    if (time.Changed()) {
      DWORD error = 0;
      ce::notify::FireEventNotifications(NOTIFICATION_EVENT_TIME_CHANGE, ReportStart, &error);
      if (error != 0) ReportUnreadable(error);
    }
    Sleep(1000);
  }
}
