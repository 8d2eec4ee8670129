// todayhost: the device's Today screen as a process of its own. It loads the registered Today
// items and shows them on its screen: headless by default, live with $CE_DISPLAY=sdl. When
// $CE_SCREENSHOT names a host PNG file, the screen is saved there after every refresh that drew
// something (written beside and renamed, so a reader never sees half a file). WM_CLOSE posted to
// its window (class "TodayHost") unloads the items and ends it; WM_TODAYCUSTOM_CLEARCACHE posted
// there refreshes every item at once; WM_LBUTTONUP posted there is a tap at that point. A second
// start on the device brings the running host forward and ends with 0; starts at the same moment
// take turns from their look for a running host until the window of the one that goes on is made,
// so that one of them runs.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/base/errors.h"
#include "platform/display/display.h"
#include "platform/files/module_path.h"
#include "platform/kernel/device_mutex.h"
#include "platform/kernel/sync.h"
#include "platform/libraries/libraries.h"
#include "platform/libraries/shared_libraries.h"
#include "platform/shell/launch_seam.h"
#include "platform/window/window.h"
#include "today_host.h"
#include "today_host_install.h"

int main(int argc, char** argv) {
  ce::files::SetModulePath(todayhost::kProgramPath);
  ce::shell::LaunchedCommandLine(argc, argv);  // the host takes no arguments
  // The system's own item libraries are found in the build's library folder unless the
  // environment names another.
  if (const char* folder = std::getenv("CE_LIBRARY_DIR"); folder == nullptr || *folder == 0)
    ce::libraries::SetLibraryFolder(TODAYHOST_LIBRARY_DIR);

  // The turn of this start on the device (a mutex all its processes share), waited for until a
  // running host's window is there (that one needs no turn to be brought forward, and one that does
  // not answer must not hold this start up); without it (a folder with no room for it) the start
  // goes on as it would alone.
  HANDLE turn = ce::kernel::CreateDeviceMutex(u"TodayHost start");
  bool held = false;
  const auto end_turn = [&turn, &held] {
    if (!turn) return;
    if (held) ReleaseMutex(turn);
    CloseHandle(turn);
    turn = nullptr;
  };
  for (;;) {
    while (turn && !held) {
      const DWORD got = WaitForSingleObject(turn, 200);
      if (got == WAIT_OBJECT_0 || got == WAIT_ABANDONED) held = true;
      else if (got != WAIT_TIMEOUT) end_turn();
      else if (FindWindowW(todayhost::kHostClass, nullptr)) break;
    }
    HWND running = FindWindowW(todayhost::kHostClass, nullptr);
    if (!running) {
      if (held || !turn) break;
      continue;  // gone meanwhile: this start waits for its turn again
    }
    const bool forward = SetForegroundWindow(running) != FALSE;
    end_turn();
    if (forward) return 0;
    DWORD pid = 0;
    GetWindowThreadProcessId(running, &pid);
    std::fprintf(stderr, "todayhost: the Today screen already runs on this device (process %u) and does not answer\n",
                 static_cast<unsigned>(pid));
    return 1;
  }

  todayhost::TodayHost host;
  if (const char* screenshot = std::getenv("CE_SCREENSHOT"); screenshot && *screenshot) {
    const std::filesystem::path file(screenshot);
    host.SetRepaintHook([file] {
      std::filesystem::path part = file;
      part += ".part.png";
      std::error_code error;
      if (ce::display::SaveScreenshot(part)) std::filesystem::rename(part, file, error);
    });
  }
  const bool created = host.Create(GetModuleHandleW(nullptr));
  end_turn();
  if (!created) return 1;
  return todayhost::RunMessageLoop();
}
