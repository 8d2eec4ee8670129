// The replay and the simulator hand on every fix they make: while the handling of one hangs, the
// next is not made, however far the clock moves; once it returns, the replay goes on and each of
// the flight's fixes is handled once, in the flight's order.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "cumulor/app/app_context.h"
#include "cumulor/data/trail/trail.h"
#include "cumulor/nav/gps/gps_input.h"
#include "cumulor/nav/gps/gps_mode_loop.h"
#include "cumulor/nav/replay/igc_fix_reader.h"
#include "cumulor/nav/replay/replay_ui.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/wait_deadlines.h"
#include "platform/kernel/waitable.h"
#include "platform/scripted/scripted_user.h"
#include "platform/testing/device_test.h"
#include "tests/eventually.h"

using namespace cumulor;

namespace {

constexpr std::uint32_t kFlightStart = 13 * 3600;  // the flight's first record, 13:00:00
constexpr int kFlightFixes = 8;

// The handling: the time of day of each status handed on; the one at `stallAt` hangs until let go.
struct Handling {
  std::mutex lock;
  std::condition_variable changed;
  std::vector<std::uint32_t> times;
  std::uint32_t stallAt = kFlightStart;
  bool stalled = false;
  bool released = false;
};
Handling* g_replayHandling = nullptr;

int HandleReplayed(HRESULT, const GpsStatus* status) {
  Handling& h = *g_replayHandling;
  std::unique_lock<std::mutex> guard(h.lock);
  h.times.push_back(status->timeOfDay);
  if (status->timeOfDay == h.stallAt && !h.released) {
    h.stalled = true;
    h.changed.notify_all();
    h.changed.wait(guard, [&] { return h.released; });
  }
  return 1;
}

class ReplayHandOff : public ce::testing::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    std::filesystem::create_directories(device_folder() / "root" / "My Documents");
    ce::scripted::User::Get().Reset();
    TrailInit();
    g_replayHandling = &handling;
    app = std::make_unique<AppContext>();
    app->abortEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    GpsPortInit(app->gps, app.get());
    FixBufferReserve(app->gps, 400);
    ASSERT_EQ(GpsPortOpen(app->gps, u"SIM", 4800), S_OK);
    ReplayUi ui;
    ui.playbackFinished = [](EngineContext*, HWND) {};
    SetReplayUi(ui);
  }
  void TearDown() override {
    Release();
    GpsStop(app->gps);
    GpsPortTerm(app->gps);
    CloseHandle(app->abortEvent);
    FreeIgcFixes(*app);
    app.reset();
    SetReplayUi(ReplayUi{});
    TrailTerm();
    g_replayHandling = nullptr;
    ce::scripted::User::Get().Reset();
    DeviceTest::TearDown();
  }
  void Release() {
    std::lock_guard<std::mutex> guard(handling.lock);
    handling.released = true;
    handling.changed.notify_all();
  }
  std::int32_t Stored() { return GetFixBuffer(app->gps, nullptr, 0); }
  // Real time, as long as only a hang takes.
  template <typename Done>
  static bool Await(Done done) {
    return test_wait::Eventually(done, std::chrono::milliseconds(1));
  }
  // `stored` fixes in the history, the last of them handled, both threads waiting again: the
  // notify thread for the next fix, the reader in its pause, its deadline taken from the clock as
  // it stands. A thread that the last move of the clock or a set event woke counts as waiting
  // until it has run, so the reader's own timed wait is awaited, with no deadline passed: a move
  // made while the reader had yet to run would be lost to it.
  bool Settle(std::int32_t stored) {
    const DWORD reader = GetThreadId(app->gps.readerThread);
    return Await([&] {
      return Stored() >= stored && ce::kernel::ThreadsInWait() >= 2 && ce::kernel::InTimedWait(reader) &&
             ce::kernel::WaitsPastDeadline() == 0 && WaitForSingleObject(app->gps.fixEvent, 0) == WAIT_TIMEOUT;
    });
  }
  void LoadFlight() {
    std::string text = "AXXX\r\nHFDTE010626\r\n";
    for (int i = 0; i < kFlightFixes; ++i) {
      char line[64];
      std::snprintf(line, sizeof line, "B1300%02d4700%03dN01100000EA%05d00100\r\n", i, i * 10, 500 + i);
      text += line;
    }
    std::ofstream(device_folder() / "root" / "My Documents" / "h.igc", std::ios::binary) << text;
    ASSERT_EQ(IgcFileOpen(*app, u"\\My Documents\\h.igc"), S_OK);
    ASSERT_EQ(LoadIgcFixes(*app), S_OK);
  }

  std::unique_ptr<AppContext> app;
  Handling handling;
};

TEST_F(ReplayHandOff, NoFixIsMadeWhileTheOneBeforeIsHandledAndEachIsHandledInTurn) {
  LoadFlight();
  if (HasFatalFailure()) return;
  SimulatorSetCourse(app->gps, 0.0f, 0);
  ASSERT_EQ(GpsStart(app->gps, HandleReplayed, 1, nullptr), S_OK);
  ASSERT_TRUE(Settle(1));  // the simulator's fix
  ReplayStart(*app);
  const DWORD reader = GetThreadId(app->gps.readerThread);
  AdvanceClock(static_cast<std::uint64_t>(app->gps.stepTime.load()));
  ASSERT_TRUE(Await([&] {
    std::lock_guard<std::mutex> guard(handling.lock);
    return handling.stalled;
  }));
  // The first replayed fix's handling hangs. The clock moves on by five steps; each time the
  // reader has left its pause and waits, with no time-out, for the handling.
  for (int step = 0; step < 5; ++step) {
    ASSERT_TRUE(Await([&] { return ce::kernel::ThreadsInWait() >= 1; }));
    AdvanceClock(static_cast<std::uint64_t>(app->gps.stepTime.load()));
    ASSERT_TRUE(Await([&] {
      return ce::kernel::ThreadsInWait() >= 1 && !ce::kernel::InTimedWait(reader) && ce::kernel::WaitsPastDeadline() == 0;
    })) << step;
    EXPECT_EQ(Stored(), 2) << "a fix was made while the one before was still handled";
  }
  Release();
  ASSERT_TRUE(Settle(2));
  for (int n = 3; n <= kFlightFixes + 1; ++n) {
    AdvanceClock(static_cast<std::uint64_t>(app->gps.stepTime.load()));
    ASSERT_TRUE(Settle(n)) << n;
  }

  std::lock_guard<std::mutex> guard(handling.lock);
  ASSERT_EQ(handling.times.size(), static_cast<std::size_t>(kFlightFixes + 1));
  EXPECT_EQ(handling.times[0], 12u * 3600);  // the simulator's, on the device's clock
  for (int i = 0; i < kFlightFixes; ++i)
    EXPECT_EQ(handling.times[static_cast<std::size_t>(i + 1)], kFlightStart + static_cast<std::uint32_t>(i)) << i;
}

}  // namespace
