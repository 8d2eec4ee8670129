#include "velomar/core/app/StartTurn.h"

#include "platform/base/errors.h"
#include "platform/kernel/device_mutex.h"
#include "platform/kernel/sync.h"
#include "platform/window/window.h"

namespace {

// Held from the look for a running instance until the main window is made or WinMain ends, all on
// the thread that runs WinMain.
struct Turn {
  HANDLE lock = nullptr;
  bool held = false;
};
thread_local Turn t_turn;

}  // namespace

namespace velomar {

bool AwaitStartTurn(const WCHAR* window_class) {
  if (!t_turn.lock && !t_turn.held) t_turn.lock = ce::kernel::CreateDeviceMutex(u"Velomar start");
  while (t_turn.lock && !t_turn.held) {
    const DWORD got = WaitForSingleObject(t_turn.lock, 200);
    if (got == WAIT_OBJECT_0 || got == WAIT_ABANDONED) t_turn.held = true;
    else if (got != WAIT_TIMEOUT) EndStartTurn();
    else if (HWND running = FindWindowW(window_class, nullptr); running && IsWindow(running)) return false;
  }
  return true;
}

void EndStartTurn() {
  if (!t_turn.lock) return;
  if (t_turn.held) ReleaseMutex(t_turn.lock);
  CloseHandle(t_turn.lock);
  t_turn = Turn{};
}

}  // namespace velomar
