#include "velomar/core/app/StartTurn.h"

#include "platform/kernel/device_mutex.h"
#include "platform/kernel/sync.h"

namespace {

// Held from the look for a running instance until the main window is made or WinMain ends, all on
// the thread that runs WinMain.
thread_local HANDLE t_startTurn = nullptr;

}  // namespace

namespace velomar {

void TakeStartTurn() {
  EndStartTurn();
  t_startTurn = ce::kernel::CreateDeviceMutex(u"Velomar start");
  if (t_startTurn && WaitForSingleObject(t_startTurn, INFINITE) == WAIT_FAILED) EndStartTurn();
}

void EndStartTurn() {
  if (!t_startTurn) return;
  ReleaseMutex(t_startTurn);
  CloseHandle(t_startTurn);
  t_startTurn = nullptr;
}

}  // namespace velomar
