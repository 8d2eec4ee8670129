// The notify thread hands on every fix stored, in order, however long the handling of the one
// before took: a handling stalled while the receiver goes on sending finds each fix after it,
// and sees, while it runs, the status and the fix history as they stood at that fix.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "cumulor/app/app_context.h"
#include "cumulor/data/trail/trail.h"
#include "cumulor/nav/gps/gps_input.h"
#include "platform/kernel/kernel.h"
#include "platform/testing/device_test.h"
#include "tests/cumulor/nav_gps/nmea_test_util.h"
#include "tests/platform/serial/pty_far_end.h"
#include "tests/eventually.h"

using namespace cumulor;
using gps_test::WithChecksum;

namespace {

// What one handling saw.
struct Seen {
  std::int32_t statusLat = 0;   // the status handed on
  std::int32_t viewLat = 0;     // GetGpsStatus on the handling thread
  std::int32_t newestLat = 0;   // the newest fix of GetFixBuffer there
  std::int32_t stored = 0;      // how many fixes GetFixBuffer counts there
  std::int32_t runNewestLat = 0;  // the newest fix of GetFixRun there
};

// The handling: the first call waits until the test lets it go.
struct Handling {
  std::mutex lock;
  std::condition_variable changed;
  GpsPort* gps = nullptr;
  bool stall = true;
  bool stalled = false;
  std::vector<Seen> seen;
};
Handling* g_handling = nullptr;

int Handle(HRESULT, const GpsStatus* status) {
  Handling& h = *g_handling;
  Seen s;
  s.statusLat = status->position.lat;
  s.viewLat = GetGpsStatus(*h.gps).position.lat;
  GpsFix newest;
  s.stored = GetFixBuffer(*h.gps, nullptr, 0);
  if (GetFixBuffer(*h.gps, &newest, 1) == 1) s.newestLat = newest.position.lat;
  if (GetFixRun(*h.gps, &newest, 1) == 1) s.runNewestLat = newest.position.lat;
  std::unique_lock<std::mutex> guard(h.lock);
  h.seen.push_back(s);
  h.changed.notify_all();
  if (h.stall) {
    h.stalled = true;
    h.changed.notify_all();
    h.changed.wait(guard, [&] { return !h.stall; });
  }
  return 1;
}

// An RMC of second `i`, its latitude 48 degrees and i minutes north.
std::string Rmc(int i) {
  char body[96];
  std::snprintf(body, sizeof body, "$GPRMC,1200%02d,A,48%02d.000,N,01131.000,E,022.4,084.4,230394,,", i, i);
  return WithChecksum(body);
}
std::int32_t Latitude(int i) { return (48 * 60 + i) * 600; }  // GeoPoint units: 1/36000 degree

class FixHandOff : public ce::testing::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    std::filesystem::create_directories(device_folder() / "root");
    app = std::make_unique<AppContext>();
    app->igcLogging = 0;
    app->abortEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    GpsPortInit(app->gps, app.get());
    FixBufferReserve(app->gps, 180);
    TrailClear();
    handling.gps = &app->gps;
    g_handling = &handling;
  }
  void TearDown() override {
    Release();
    GpsStop(app->gps);
    GpsPortTerm(app->gps);
    CloseHandle(app->abortEvent);
    TrailClear();
    g_handling = nullptr;
    DeviceTest::TearDown();
  }
  void Release() {
    std::lock_guard<std::mutex> guard(handling.lock);
    handling.stall = false;
    handling.changed.notify_all();
  }
  // Waits in real time (as long as only a hang takes) until `done` holds; the device clock moves
  // on meanwhile, so that a reader paused between reads goes on.
  template <typename Done>
  bool Await(Done done) {
    const auto giveUp = std::chrono::steady_clock::now() + test_wait::kHang;
    while (!done()) {
      if (std::chrono::steady_clock::now() > giveUp) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      AdvanceClock(20);
    }
    return true;
  }
  std::size_t SeenCount() {
    std::lock_guard<std::mutex> guard(handling.lock);
    return handling.seen.size();
  }

  std::unique_ptr<AppContext> app;
  Handling handling;
};

TEST_F(FixHandOff, EveryFixStoredDuringAStalledHandlingIsHandedOnInOrder) {
  constexpr int kFixes = 12;
  test_serial::PtyFarEnd far(u"COM3");  // not the first port: every valid RMC wakes the thread
  ASSERT_EQ(GpsPortOpen(app->gps, u"COM3:", 4800), S_OK);
  ASSERT_EQ(GpsStart(app->gps, Handle, 0, nullptr), S_OK);
  far.Send(Rmc(0));
  ASSERT_TRUE(Await([&] {
    std::lock_guard<std::mutex> guard(handling.lock);
    return handling.stalled;
  }));
  // The first fix's handling hangs while the receiver sends the others.
  for (int i = 1; i < kFixes; ++i) far.Send(Rmc(i));
  ASSERT_TRUE(Await([&] { return GetFixBuffer(app->gps, nullptr, 0) == kFixes; }));
  Release();
  ASSERT_TRUE(Await([&] {
    return SeenCount() >= static_cast<std::size_t>(kFixes) && WaitForSingleObject(app->gps.fixEvent, 0) == WAIT_TIMEOUT;
  })) << SeenCount() << " handled";

  std::lock_guard<std::mutex> guard(handling.lock);
  ASSERT_EQ(handling.seen.size(), static_cast<std::size_t>(kFixes));
  for (int i = 0; i < kFixes; ++i) {
    SCOPED_TRACE(i);
    const Seen& s = handling.seen[static_cast<std::size_t>(i)];
    EXPECT_EQ(s.statusLat, Latitude(i));
    // What the handling reads on its thread is that fix's, not the newest stored.
    EXPECT_EQ(s.viewLat, Latitude(i));
    EXPECT_EQ(s.newestLat, Latitude(i));
    EXPECT_EQ(s.runNewestLat, Latitude(i));
    EXPECT_EQ(s.stored, i + 1);
  }
  // Other threads read the newest.
  GpsFix newest;
  ASSERT_EQ(GetFixBuffer(app->gps, &newest, 1), 1);
  EXPECT_EQ(newest.position.lat, Latitude(kFixes - 1));
  EXPECT_EQ(GetGpsStatus(app->gps).position.lat, Latitude(kFixes - 1));
}

// A status that follows no new fix (a VTG after its RMC) takes the place of the one waiting for
// the same fix; it is not handed on as a fix of its own.
TEST_F(FixHandOff, AStatusWithoutANewFixJoinsTheOneWaiting) {
  GpsPort& gps = app->gps;
  GpsFix fix;
  auto store = [&](int i) {
    fix.position.lat = gps.status.position.lat = Latitude(i);
    StoreFix(gps, fix);
    HandOnStatus(gps);
  };
  store(0);
  gps.status.groundSpeedKn = 7.0f;
  HandOnStatus(gps);  // the same fix, a newer status
  store(1);
  GpsHandOff taken;
  ASSERT_TRUE(TakeHandOff(gps, taken));
  EXPECT_EQ(taken.status.position.lat, Latitude(0));
  EXPECT_EQ(taken.status.groundSpeedKn, 7.0f);
  EXPECT_EQ(taken.stored, 1u);
  ASSERT_TRUE(TakeHandOff(gps, taken));
  EXPECT_EQ(taken.status.position.lat, Latitude(1));
  EXPECT_EQ(WaitForSingleObject(gps.fixEvent, 0), WAIT_OBJECT_0);  // set until found empty
  EXPECT_FALSE(TakeHandOff(gps, taken));
  EXPECT_EQ(WaitForSingleObject(gps.fixEvent, 0), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(gps.handedEvent, 0), WAIT_OBJECT_0);
}

}  // namespace
