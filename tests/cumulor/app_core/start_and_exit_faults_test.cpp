// Faults around the program's start and end: exit while the GPS thread reads a large airspace file
// (the shutdown waits until that thread has really stopped before the application record goes, and
// the reader ends early once its thread was told to end), exit during a replay and at its end, and
// copies a kill cut short.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "program_fixture.h"
#include "cumulor/app/core/commands.h"
#include "cumulor/data/files/data_files.h"
#include "platform/dialogs/message_box.h"
#include "platform/kernel/threads.h"

namespace {

using cumulor_test::ProgramTest;
using ce::scripted::Kind;

// An OpenAir file of `areas` small restricted areas around 47 N 11 E.
void WriteAirspaceFile(const std::filesystem::path& file, int areas) {
  std::ofstream out(file);
  for (int i = 0; i < areas; ++i) {
    const int minute = i % 50, second = (i / 50) % 50;
    out << "AC R\nAN AREA " << i << "\nAL SFC\nAH FL100\n";
    for (int k = 0; k < 8; ++k)
      out << "DP 47:" << (minute + k % 2) << ":" << second << " N 011:" << (minute + k / 2) << ":" << second << " E\n";
  }
}

TEST_F(ProgramTest, ExitDuringAnAirspaceLoadOnTheGpsThreadEndsSoonAndSafely) {
  StartProgram();
  // The device's time runs on while the test waits: the simulator's fixes and the shutdown's
  // time-outs follow it.
  std::atomic<bool> ticking{true};
  std::thread clock([&] {
    while (ticking) {
      AdvanceClock(100);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
  // The desktop puts a large airspace file in place of the selected one after the start: the next
  // first fix reads it on the GPS thread.
  WriteAirspaceFile(device_folder() / "root" / "large.txt", 150000);
  cumulor::DataFileEntry entry = cumulor::NewDataFileEntry();
  cumulor::SetEntryText(entry.name, u"large.txt");
  cumulor::SetEntryText(entry.folder, u"\\");
  cumulor::PathList& selected = cumulor::SelectedDataFiles()[cumulor::kFilesUserAirspace].selected;
  std::mutex& loadLock = app->airspace.loadLock;
  {
    std::lock_guard guard(loadLock);  // the GPS thread compares the list under it
    selected.SetSize(0);
    ASSERT_EQ(selected.Append(entry), S_OK);
  }
  app->firstFixAwaited = 1;
  const bool loading = PumpUntil([&] {
    if (!loadLock.try_lock()) return true;
    loadLock.unlock();
    return false;
  });
  // The GPS thread gets its five seconds of device time to end, then stops at the reader's next
  // check; the record goes only after that.
  if (loading) StopProgram();
  ticking = false;
  clock.join();
  ASSERT_TRUE(loading);
}

// Exit while a flight is played in: the replay ends with the program. The shutdown sets the abort
// event before it stops the GPS threads; the replay takes the abort as its stop, not as the end of
// one step's wait. The clock stands still here, so a fix played after Exit would be one played
// without its step time (the replay ran on through the flight, up to "Playback finished").
TEST_F(ProgramTest, ExitDuringAReplayPlaysNoFixAfterIt) {
  StartFlight(ce::display::kPortrait);
  if (HasFatalFailure()) return;
  NextFix();
  NextFix();
  const std::int32_t stored = Stored();
  const std::int64_t time = NewestFixTime();
  std::int32_t cursor = 0;
  {
    std::lock_guard guard(app->loadedFlight.lock);
    cursor = app->loadedFlight.cursor;
  }
  auto& user = ce::scripted::User::Get();
  const std::size_t shown = user.shown().size();
  user.AnswerBox(IDYES);
  SendMessageW(app->mainWindow, WM_COMMAND, cumulor::kCmdQuit, 0);  // "Exit", answered Yes
  ASSERT_FALSE(IsWindow(app->mainWindow));
  EXPECT_EQ(app->gps.readerThread, nullptr);  // the shutdown has stopped the GPS threads
  EXPECT_EQ(Stored(), stored);
  EXPECT_EQ(NewestFixTime(), time);
  {
    std::lock_guard guard(app->loadedFlight.lock);
    EXPECT_EQ(app->loadedFlight.cursor, cursor);
  }
  // The Exit question alone was shown (no "Playback finished").
  const std::vector<ce::scripted::Shown> after = user.shown();
  ASSERT_EQ(after.size(), shown + 1);
  EXPECT_EQ(after.back().kind, ce::scripted::Kind::kBox);
  EXPECT_EQ(after.back().result, IDYES);
}

// `fixes` fixes a second northward from 47°28'N 11°16'E at 300 m.
std::string ShortFlight(int fixes) {
  std::string igc = "AXTS001\r\nHFDTE010626\r\n";
  for (int s = 0; s < fixes; ++s) {
    const int second = 10 * 3600 + s;
    const int thousandths = 28000 + s * 16;  // of a minute of latitude
    char line[64];
    std::snprintf(line, sizeof line, "B%02d%02d%02d47%02d%03dN01116000EA0030000300\r\n", second / 3600, second / 60 % 60,
                  second % 60, thousandths / 1000, thousandths % 1000);
    igc += line;
  }
  return igc;
}

// The boxes shown so far.
std::size_t BoxesShown() {
  std::size_t boxes = 0;
  for (const ce::scripted::Shown& shown : ce::scripted::User::Get().shown()) boxes += shown.kind == Kind::kBox;
  return boxes;
}

// The replay reaches its end while Exit is asked: "Playback finished" opens on the GPS thread over
// the question, and the user answers Yes while it is still open. The shutdown ends that box with the
// program instead of waiting for it: the stop of the GPS threads waited its five seconds for the
// thread that showed the box and then ended it by force. Nothing is shown after the Yes. The
// clock stands still while the program ends, so an exit that waits for the box or for a time-out
// does not end until the test answers the box and moves the clock, which it does (and reports)
// only after a long wait.
TEST_F(ProgramTest, AReplayEndingWhileExitIsAskedKeepsNoExitWaiting) {
  std::ofstream(device_folder() / "root" / "My Documents" / "Short_Flight.igc", std::ios::binary) << ShortFlight(120);
  StartFlight(ce::display::kPortrait, u"\\My Documents\\Short_Flight.igc");
  if (HasFatalFailure()) return;
  // "x100" in the replay window: the flight is over within three steps.
  HWND replay = app->replayWindow.load();
  ASSERT_NE(replay, nullptr);
  HWND speeds = GetDlgItem(replay, cumulor::kIdReplaySpeed);
  SendMessageW(speeds, CB_SETCURSEL, 2, 0);
  SendMessageW(replay, WM_COMMAND, MAKEWPARAM(cumulor::kIdReplaySpeed, CBN_SELCHANGE), reinterpret_cast<LPARAM>(speeds));
  ASSERT_EQ(app->replay.speed, 2);

  auto& user = ce::scripted::User::Get();
  const std::size_t boxes = BoxesShown();
  const std::size_t shown = user.shown().size();
  const DWORD uiThread = GetCurrentThreadId();
  user.HoldUnanswered(true);  // the question and the box wait for the user
  std::atomic<bool> exited{false};
  bool answered = false, finished = false, released = false;
  std::thread pilot([&] {
    using std::chrono::steady_clock;
    const auto within = [](steady_clock::time_point deadline) { return steady_clock::now() < deadline; };
    // The question is up; the flight plays on to its end.
    const bool asked = user.WaitShown(Kind::kBox, boxes + 1, test_wait::kHang);
    auto deadline = steady_clock::now() + test_wait::kHang;
    while (asked && within(deadline) && !(finished = user.WaitShown(Kind::kBox, boxes + 2, std::chrono::milliseconds(1))))
      AdvanceClock(250);
    // Yes on the question (the box of this test's thread).
    HWND question = nullptr;
    for (HWND h = GetWindow(GetDesktopWindow(), GW_CHILD); h && !question; h = GetWindow(h, GW_HWNDNEXT))
      if (GetWindowThreadProcessId(h, nullptr) == uiThread && GetDlgItem(h, IDYES)) question = h;
    answered = question && PostMessageW(question, WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED), 0);
    // The program ends by itself (the clock stands still: an exit that waits for the box or for a
    // time-out never ends, so only a hang outlasts test_wait::kHang).
    deadline = steady_clock::now() + test_wait::kHang;
    while (!exited && within(deadline)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (exited) return;
    released = true;
    user.HoldUnanswered(false);
    while (!exited) {
      AdvanceClock(1000);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  SendMessageW(app->mainWindow, WM_COMMAND, cumulor::kCmdQuit, 0);  // "Exit"
  exited = true;
  pilot.join();
  user.HoldUnanswered(false);
  ASSERT_TRUE(finished) << "no \"Playback finished\" while Exit was asked";
  EXPECT_TRUE(answered);
  EXPECT_FALSE(released) << "the exit waited for the box";
  ASSERT_FALSE(IsWindow(app->mainWindow));
  EXPECT_EQ(app->gps.readerThread, nullptr);
  // The question, answered Yes, and the box on the GPS thread, ended with the program; nothing
  // after them.
  const std::vector<ce::scripted::Shown> after = user.shown();
  ASSERT_EQ(after.size(), shown + 2);
  EXPECT_EQ(after[shown].thread, uiThread);
  EXPECT_EQ(after[shown].result, IDYES);
  ASSERT_FALSE(after[shown + 1].texts.empty());
  EXPECT_EQ(after[shown + 1].texts.front(), u"Playback finished");
  EXPECT_NE(after[shown + 1].thread, uiThread);
}

// Copies into the documents folder or the root that a kill cut short are gone after the start;
// other hidden files stay.
TEST_F(ProgramTest, CopiesCutShortByAKillAreRemovedAtStart) {
  const auto docs = device_folder() / "root" / "My Documents";
  const auto root = device_folder() / "root";
  std::ofstream(docs / ".Cumulor.xml.old.copy-x1Y2z3") << "cut";
  std::ofstream(root / ".Cumulor_OLD.cup.copy-AAAAAA") << "cut";
  std::ofstream(docs / ".Cumulor.xml.old.copy-x1Y2") << "kept";
  // Documents written aside and never renamed: removed; a user's own ".tmp" file stays.
  std::ofstream(docs / "Cumulor.xml.tmp") << "<cut";
  std::ofstream(docs / "MyCumulor.dat.tmp") << "cut";
  std::ofstream(root / "CumulorTask0.cup.tmp") << "cut";
  std::ofstream(root / "Cumulor.cup.imported.tmp") << "size=3";
  std::ofstream(docs / "notes.tmp") << "kept";
  StartProgram();
  EXPECT_FALSE(std::filesystem::exists(docs / ".Cumulor.xml.old.copy-x1Y2z3"));
  EXPECT_FALSE(std::filesystem::exists(root / ".Cumulor_OLD.cup.copy-AAAAAA"));
  EXPECT_TRUE(std::filesystem::exists(docs / ".Cumulor.xml.old.copy-x1Y2"));
  for (const auto& cut : {docs / "Cumulor.xml.tmp", docs / "MyCumulor.dat.tmp", root / "CumulorTask0.cup.tmp",
                         root / "Cumulor.cup.imported.tmp"})
    EXPECT_FALSE(std::filesystem::exists(cut)) << cut;
  EXPECT_TRUE(std::filesystem::exists(docs / "notes.tmp"));
}

}  // namespace
