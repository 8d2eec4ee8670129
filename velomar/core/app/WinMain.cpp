#include "velomar/core/app/WinMain.h"

#include "platform/shell/launch.h"
#include "platform/text/scan.h"
#include "platform/text/utf.h"
#include "platform/window/window.h"
#include "teskautils/TeskaUtils.h"
#include "velomar/core/CannotStart.h"
#include "velomar/core/EventLog.h"
#include "velomar/core/Exceptions.h"
#include "velomar/core/Trace.h"
#include "velomar/core/WorkerThread.h"
#include "velomar/core/app/AppConnMgr.h"
#include "velomar/core/app/StartTurn.h"
#include "velomar/core/managers/CellHistory.h"
#include "velomar/ui/ButtonOwnDrawImage.h"

namespace {

// What remains after the application object is gone (or when none was built).
void ExitSequence() {
  CButtonOwnDrawImage::ReleaseImageCaches();
  if (CEventLog* log = CEventLog::GetExisting()) log->Clear();
  CCellHistory::GetInstance()->Reset();
  Trace(0, u"Workers alive at exit: %d", static_cast<int>(GetWorkerThreadCount()));
  TerminateAllWorkerThreads();
}

}  // namespace

namespace velomar {

bool HandOverCommandLine(HWND running, const std::u16string& command_line) {
  if (command_line.empty()) {
    if (!SetForegroundWindow(running)) return false;
    ShowWindow(running, SW_SHOW);
    return true;
  }
  if (command_line.find(u"timer_notification") != std::u16string::npos) {
    int mgr_id = 0, notification_id = 0;
    // A line that does not give both numbers is nobody's notification: nothing is posted.
    if (swscanf(command_line.c_str(), u"timer_notification_%02d_%02d", &mgr_id, &notification_id) == 2) {
      return PostMessageW(running, WM_TIMER_NOTIFICATION, static_cast<WPARAM>(mgr_id),
                          static_cast<LPARAM>(notification_id)) != FALSE;
    }
  } else if (command_line == u"iddle_notification") {
    return PostMessageW(running, WM_IDLE_NOTIFICATION, 0, 0) != FALSE;
  }
  return true;
}

}  // namespace velomar

int WinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR command_line, int show) {
  const std::u16string line = command_line ? std::u16string(command_line) : std::u16string();
  struct TurnEnds {
    ~TurnEnds() { velomar::EndStartTurn(); }
  } turn_ends;
  // A hand-over the running instance does not take: it may have ended meanwhile (then this start
  // goes on as if there were none, once it has its turn), or it does not answer (then this one
  // says so and fails: two instances would work on one device's files).
  for (int tries = 0;;) {
    const bool mine = velomar::AwaitStartTurn(u"MainWindow");
    HWND running = FindWindowW(u"MainWindow", nullptr);
    if (running == nullptr || !IsWindow(running)) {
      if (mine) break;
      continue;
    }
    if (velomar::HandOverCommandLine(running, line)) return 0;
    HWND again = FindWindowW(u"MainWindow", nullptr);
    if (again == running || (again != nullptr && ++tries == 3)) {
      DWORD pid = 0;
      GetWindowThreadProcessId(again, &pid);
      velomar::TellCannotStart(u"Velomar already runs on this device (process " +
                               ce::text::FromUtf8(std::to_string(pid)) + u") and does not answer.");
      return 1;
    }
  }
  int code = 0;
  if (line.empty()) {
    try {
      CAppConnMgr app;
      code = app.WinMain(instance, previous, command_line, show);
    } catch (const CBaseException& e) {
      // A member that could not be built (the broker's queue, the database): told, then the end.
      velomar::TellCannotStart(e.GetMessage());
      TextBox(nullptr, u"%s", e.GetMessage().c_str());
      code = 1;
    }
  }
  ExitSequence();
  return code;
}
