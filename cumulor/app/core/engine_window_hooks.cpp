#include "cumulor/app/core/engine_window_hooks.h"

#include "cumulor/nav/engine/engine_context.h"
#include "cumulor/nav/gps/gps_input.h"
#include "cumulor/nav/recorder/recorder_hooks.h"
#include "cumulor/nav/replay/replay_ui.h"
#include "platform/dialogs/message_box.h"
#include "platform/window/window.h"

namespace cumulor {
namespace {

constexpr WORD kCmdReplayEnded = 40054;

// On the GPS reader thread. The shutdown ends the box with a quit message to this thread
// (StopGpsAnsweringSends); the thread's queue is made before the stop is looked at, so a stop that
// comes after the look finds the queue for its message and the box ends at once.
void PlaybackFinished(EngineContext* app, HWND owner) {
  MSG msg;
  PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
  if (app && GpsStopping(app->gps)) return;
  MessageBoxW(owner, u"Playback finished", u"Cumulor", MB_OK);
  if (app && app->mainWindow && !GpsStopping(app->gps)) SetWindowTextW(app->mainWindow, u"Cumulor");
}

void ShowReplayTime(HWND replayWindow, const WCHAR* time) { SetWindowTextW(replayWindow, time); }

void ReplayEnded(EngineContext& app) { PostMessageW(app.mainWindow, WM_COMMAND, kCmdReplayEnded, 0); }

void PostDeviceProgress(HWND window, int code, int parameter) {
  PostMessageW(window, WM_USER, static_cast<WPARAM>(code), parameter);
}

}  // namespace

void InstallEngineWindowHooks() {
  ReplayUi ui;
  ui.playbackFinished = PlaybackFinished;
  ui.showReplayTime = ShowReplayTime;
  ui.replayEnded = ReplayEnded;
  SetReplayUi(ui);
  SetDeviceProgressPost(PostDeviceProgress);
}

}  // namespace cumulor
