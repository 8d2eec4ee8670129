// The flight computer in the test process as the program runs it: the demonstration data installed,
// the application record, its window class with the real window procedure, and the whole start-up
// in simulator mode up to the command that starts the GPS threads. Commands and pen input go to
// the main window; a second thread can look at a modal dialog while it is open.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "app_fixture.h"
#include "cumulor/app/base/language.h"
#include "cumulor/app/core/app_entry.h"
#include "cumulor/app/core/gps_update.h"
#include "cumulor/app/core/main_lock.h"
#include "cumulor/data/files/data_files.h"
#include "cumulor/data/points/point_db.h"
#include "cumulor/nav/dialogs/replay_dialogs.h"
#include "cumulor/nav/gps/gps_input.h"
#include "cumulor/nav/gps/gps_port.h"
#include "cumulor/setup/CumulorInstall.h"
#include "platform/controls/controls.h"
#include "platform/display/display.h"
#include "platform/kernel/threads.h"
#include "platform/kernel/wait_deadlines.h"
#include "platform/scripted/scripted_user.h"
#include "platform/window/window.h"
#include "tests/eventually.h"

namespace cumulor_test {

class ProgramTest : public AppTest {
 protected:
  static constexpr WPARAM kCmdLogger = 40053;
  // The box list (command 40105, dialog 124): its tab control, the first of a page's ten checks and OK.
  static constexpr WPARAM kCmdBoxList = 40105;
  static constexpr int kIdBoxTabs = 1443;
  static constexpr int kIdFirstBoxCheck = 1101;
  static constexpr int kIdBoxListOk = 1355;
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_TRUE(cumulor::InstallDataFiles());
    ASSERT_TRUE(cumulor::InstallDemonstrationData());
    ASSERT_TRUE(cumulor::SeedSettings());
  }
  void TearDown() override {
    StopProgram();
    cumulor::SetStartupDoneHook(nullptr);
    ce::display::SetScreenSize(ce::display::kPortrait);  // a test may have run at another size
    AppTest::TearDown();
  }
  // The fixes the GPS threads have stored so far.
  std::int32_t Stored() { return cumulor::GetFixBuffer(app->gps, nullptr, 0); }

  // The time of day of the newest stored fix (-1 before the first).
  std::int64_t NewestFixTime() {
    cumulor::GpsFix newest;
    return cumulor::GetFixBuffer(app->gps, &newest, 1) == 1 ? static_cast<std::int64_t>(newest.timeOfDay) : -1;
  }

  // The map's centre, as the last fix's handling set it.
  cumulor::GeoPoint MapCentre() {
    cumulor::MainLockGuard lock(*app);
    return app->mapCentre;
  }

  // Nothing changes until the test moves its clock: the GPS reader (the simulator or the replay)
  // sits in its pause between two fixes (its deadline still ahead), no fix waits for the notify
  // thread and none is being handled. Looked at in that order: the reader sets the event before it
  // pauses again.
  bool FixesHeld() {
    return ce::kernel::InTimedWait(GetThreadId(app->gps.readerThread)) && ce::kernel::WaitsPastDeadline() == 0 &&
           WaitForSingleObject(app->gps.fixEvent, 0) != WAIT_OBJECT_0 && cumulor::FirstFixHandled(*app);
  }

  // Pumps this thread's messages (running `between` first at every turn) until FixesHeld(). False
  // when nothing came to rest for test_wait::kHang: a fix's handling takes far less, however
  // loaded the machine, so only a hang.
  bool AwaitFixesHeld(const std::function<void()>& between = nullptr) {
    const auto giveUp = std::chrono::steady_clock::now() + test_wait::kHang;
    for (;;) {
      if (between) between();
      Pump();
      if (FixesHeld()) return true;
      if (std::chrono::steady_clock::now() > giveUp) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));  // the GPS threads take the lock
    }
  }

  // Moves the test's clock by `step` ms at a time, and only while the fixes are held, until `done`
  // (looked at only then too) holds: each move wakes the reader at most once, and the fix it
  // stores is handled to its end (its frame drawn) before the next look, so that no look sees two
  // fixes at once. `between` runs on this (the UI) thread at every turn, whether held or not.
  // False when `done` still fails after ten minutes of the test's clock, or when the fixes did not
  // come to rest (a hang).
  bool ClockUntil(std::int64_t step, const std::function<bool()>& done, const std::function<void()>& between = nullptr) {
    for (std::int64_t moved = 0; moved <= kClockUntilLimitMs; moved += step) {
      if (!AwaitFixesHeld(between)) return false;
      if (done()) return true;
      AdvanceClock(step);
    }
    return false;
  }
  static constexpr std::int64_t kClockUntilLimitMs = 10 * 60 * 1000;

  // The next fix, handled to its end (its frame drawn), while `command` runs over and over on this
  // (the UI) thread. The main lock is taken here only while no fix is handled: the command alone
  // meets the frames. The glider must move: the fix is known by the centre it sets.
  void FixWhileSending(const std::function<void()>& command) {
    const cumulor::GeoPoint centre = MapCentre();
    if (!ClockUntil(250, [&] { return MapCentre() != centre; }, command))
      ADD_FAILURE() << "no fix handled after " << NewestFixTime();
  }

  // Starts the program at `size`, waits for its first fix and plays a flight in through its own
  // replay (the logger's "Playback"), each fix at its time on the test's clock: the demonstration
  // task flight unless another IGC file is named.
  void StartFlight(ce::display::ScreenSize size, const WCHAR* flight = cumulor::kDemoFlight) {
    ASSERT_TRUE(ce::display::SetScreenSize(size));
    StartProgram();
    ASSERT_TRUE(PumpUntil([&] { return cumulor::FirstFixHandled(*app) && app->navBoxes.ready; }));
    auto& user = ce::scripted::User::Get();
    user.AnswerDialog({ce::scripted::steps::Click(cumulor::kIdLoggerPlayback)});
    user.AnswerOpenFile(flight);
    SendMessageW(app->mainWindow, WM_COMMAND, kCmdLogger, 0);
    Pump();
    ASSERT_EQ(app->gps.replayActive, 1);
  }
  // The flight goes on by one fix: the test's clock runs until the GPS threads have stored the next
  // and it has been handled (the history's count stops growing once it is full; the newest fix's
  // time still moves on).
  void NextFix() {
    const std::int32_t before = Stored();
    const std::int64_t time = NewestFixTime();
    ASSERT_TRUE(ClockUntil(250, [&] { return Stored() > before || NewestFixTime() != time; }))
        << "no fix after " << before << " at " << time;
  }
  // Creates the main window and runs the start-up until its last command has run.
  void StartProgram() {
    app->simulator = 1;
    bool started = false;
    cumulor::SetStartupDoneHook([&started](cumulor::AppContext&) { started = true; });
    ASSERT_EQ(cumulor::InitInstance(*app, nullptr), 1);
    ASSERT_NE(app->mainWindow, nullptr);
    const auto deadline = std::chrono::steady_clock::now() + test_wait::kHang;
    while (!started && std::chrono::steady_clock::now() < deadline) {
      Pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    cumulor::SetStartupDoneHook(nullptr);
    ASSERT_TRUE(started);
  }
  // Destroys the main window (the program's shutdown: documents saved, GPS threads stopped) unless
  // the program's Exit did, and builds a fresh record, as a new start of the program would.
  void StopProgram() {
    if (app->mainWindow == nullptr) return;
    if (IsWindow(app->mainWindow)) DestroyWindow(app->mainWindow);
    Pump();
    UnregisterClassW(cumulor::kMainClass, nullptr);
    cumulor::AppContextFree(app);
    delete app;
    app = new cumulor::AppContext;
    cumulor::AppContextInit(app, 0, 0);
    cumulor::AppRecord() = app;
    // What a new process would not have: the lists, tables, targets and texts the run loaded.
    cumulor_test::ResetProgramModules();
    cumulor::LangLoadFile(u"\\no language document");
  }
  // Pumps this thread's messages until `done` holds (false when only a hang is that long:
  // test_wait::kHang).
  static bool PumpUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + test_wait::kHang;
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      Pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
  }
  // Handles this thread's queued messages; a WM_QUIT of the shutdown is taken out.
  static void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) continue;
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  // Runs `open`, which shows a modal dialog titled `title` on this thread; meanwhile another thread
  // calls `look` with the dialog until it answers true (or a hang's test_wait::kHang has passed),
  // then ends the dialog with
  // the command `close`. Steps answered ahead run first; the dialog then waits instead of taking
  // the default. Returns what `look` answered last.
  bool WhileOpen(const std::function<void()>& open, const std::u16string& title, const std::function<bool(HWND)>& look,
                 WORD close) {
    auto& user = ce::scripted::User::Get();
    user.HoldUnanswered(true);
    bool seen = false;
    std::thread observer([&] {
      HWND dialog = nullptr;
      const auto deadline = std::chrono::steady_clock::now() + test_wait::kHang;
      while (std::chrono::steady_clock::now() < deadline) {
        if (dialog == nullptr) dialog = FindWindowW(nullptr, title.c_str());
        if (dialog != nullptr && (seen = look(dialog))) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      if (dialog == nullptr) dialog = FindWindowW(nullptr, title.c_str());
      if (dialog != nullptr) PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(close, BN_CLICKED), 0);
      // A dialog that is not there, or stays open, then takes the default.
      user.HoldUnanswered(false);
    });
    open();
    observer.join();
    user.HoldUnanswered(false);
    return seen;
  }
};

}  // namespace cumulor_test
