// The statistics on the replay's clock, without the program around them: a task flown north at
// 100 km/h (a fix every 4 s, 10 km legs) with a 2 m/s climb, replayed fix by fix at x1 and x10
// through ReplayNextFix, the statistics reading the replayed fix as the GPS status would hold it.
// Each damaged file against the same file undamaged: after every fix the task and leg speeds, the
// climb rate and the flight's local time; the legs recorded, none negative, and the statistics
// file read back whole.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cumulor/data/points/point_db.h"
#include "cumulor/data/task/task_rules.h"
#include "cumulor/nav/engine/engine_context.h"
#include "cumulor/nav/replay/igc_fix_reader.h"
#include "cumulor/nav/replay/replay.h"
#include "cumulor/nav/stats/flight_stats.h"
#include "platform/testing/device_test.h"
#include "tests/cumulor/nav_replay/igc_test_util.h"

using namespace cumulor;

namespace {

constexpr int kFixes = 700;
constexpr int kDay = 86400;
constexpr int kLegFixes = 90;       // 360 s: 10 km at 100 km/h
constexpr int kStartFix = 20;       // the task's start, then a turnpoint every leg
constexpr int kClimbFrom = 400, kClimbTo = 480;  // 2 m/s
constexpr double kStartLat = 47.0;
constexpr double kLatPerFix = 10000.0 / kLegFixes / 111194.93;  // degrees (GeoPoint's sphere)

GpsFix g_status;  // the fix the GPS status holds

double Latitude(int i) { return kStartLat + i * kLatPerFix; }
int Altitude(int i) { return 1000 + 8 * std::clamp(i - kClimbFrom, 0, kClimbTo - kClimbFrom); }

// What the statistics and the clock showed after one replayed fix.
struct Seen {
  std::uint32_t time = 0;  // the fix's time of day as played
  double task = -1, leg = -1;
  std::int32_t climb = -1;
  int local = 0;           // the flight's local time, s of the day
};

struct Flown {
  std::vector<Seen> seen;
  std::vector<std::int32_t> legTimes;
  std::int32_t stored = 0;  // records of the file read back
};

class ReplayFlightClock : public ce::testing::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    std::filesystem::create_directories(device_folder() / "root" / "My Documents");
    TaskRulesDefaults();
    Rules().rule[kRuleStart].type = kGateLine;
    Rules().rule[kRuleOnTask].width = 0;
    UserWaypointTable& t = UserWaypoints();
    t.records.SetSize(6);
    t.names.SetSize(6);
    for (int k = 0; k < 5; ++k) {
      const int fix = kStartFix + k * kLegFixes;
      t.records[k + 1].position = GeoPoint{static_cast<std::int32_t>(std::lround(igc_test::Units(11.0))),
                                           static_cast<std::int32_t>(std::lround(igc_test::Units(Latitude(fix))))};
      std::snprintf(t.names[k + 1].text, sizeof t.names[k + 1].text, "TP%d", k + 1);
    }
    StatsHooks& hooks = StatsHooksInstalled();
    hooks = StatsHooks{};
    hooks.ownPosition = [] { return g_status.position; };
    hooks.replayFixTimes = [] { return true; };
    hooks.fixTimeOfDay = [] { return g_status.timeOfDay; };
    hooks.taskSpeedUnit = [] { return std::int32_t{7}; };
    app_ = std::make_unique<EngineContext>();
    app_->timeZone = 2;
  }
  void TearDown() override {
    FreeIgcFixes(*app_);
    app_.reset();
    StatsHooksInstalled() = StatsHooks{};
    DeviceTest::TearDown();
  }

  // The flight's times of day from `start`, damaged by `damage`, as an IGC file.
  void Write(int start, const std::function<void(std::vector<int>&)>& damage) {
    std::vector<int> times;
    for (int i = 0; i < kFixes; ++i) times.push_back((start + 4 * i) % kDay);
    if (damage) damage(times);
    std::ofstream out(device_folder() / "root" / "My Documents" / "f.igc", std::ios::binary);
    out << "AXXX\r\nHFDTE150626\r\n";
    for (int i = 0; i < kFixes; ++i) {
      char line[64];
      std::snprintf(line, sizeof line, "B%02d%02d%02d%s%sA%05d%05d\r\n", times[i] / 3600, times[i] / 60 % 60,
                    times[i] % 60, igc_test::IgcCoordinate(Latitude(i), true).c_str(),
                    igc_test::IgcCoordinate(11.0, false).c_str(), Altitude(i), Altitude(i));
      out << line;
    }
  }

  // The file replayed at `speed` (0 x1, 1 x10): the start and each turnpoint recorded at the fix
  // that reaches it, a climb over the circling fixes.
  Flown Replay(int speed) {
    Flown flown;
    EXPECT_EQ(IgcFileOpen(*app_, u"\\My Documents\\f.igc"), S_OK);
    EXPECT_EQ(LoadIgcFixes(*app_), S_OK);
    EXPECT_EQ(app_->loadedFlight.FixCount(), kFixes);
    InitStatsTable(app_->stats);
    app_->replay.speed = speed;
    g_status = GpsFix{};
    g_status.timeOfDay = 7 * 3600;  // the simulator's fix before the replay
    ReplayClockStart(*app_);
    const int step = speed == 0 ? 1 : 10;
    GpsFix fix;
    for (int i = 0; ReplayNextFix(*app_, fix) == S_OK; i += step) {
      g_status = fix;
      for (int k = 0; k < 5; ++k) {
        const int reached = kStartFix + k * kLegFixes;
        if (i >= reached && i < reached + step) {
          TaskPoint p;
          p.kind = kPointUserWaypoint;
          p.index = k + 1;
          RecordTaskPoint(app_->stats, p);
        }
      }
      if (i >= kClimbFrom && i < kClimbFrom + step) StartClimb(app_->stats, fix.pressureAltitude);
      if (i >= kClimbTo && i < kClimbTo + step) EndClimb(app_->stats, fix.pressureAltitude);
      Seen s;
      s.time = fix.timeOfDay;
      TaskSpeedNow(app_->stats, fix.position, &s.task, nullptr);
      double speedMs = 0;
      std::uint32_t distance = 0;
      if (LegSpeedNow(app_->stats, fix.position, speedMs, distance)) s.leg = speedMs;
      CurrentClimbRate(app_->stats, fix.pressureAltitude, s.climb);
      SYSTEMTIME local{};
      FlightLocalTime(*app_, local);
      s.local = local.wHour * 3600 + local.wMinute * 60 + local.wSecond;
      flown.seen.push_back(s);
    }
    ReplayClockStop(*app_);
    for (std::int32_t r = 1; r < app_->stats.count; ++r) flown.legTimes.push_back(app_->stats.records[r].legTime);
    StatsBlock read;
    InitStatsTable(read);
    LoadStatsFile(read);
    flown.stored = read.count;
    return flown;
  }

  std::unique_ptr<EngineContext> app_;
};

void Ahead(std::vector<int>& t, int from, int count, int seconds) {
  for (int i = from; i < from + count; ++i) t[i] = (t[i] + seconds) % kDay;
}

}  // namespace

TEST_F(ReplayFlightClock, DamagedTimesLeaveTheStatisticsAsTheUndamagedFlightsAre) {
  struct Case {
    const char* what;
    int start;  // UTC time of day of the first fix
    std::function<void(std::vector<int>&)> damage;
  } cases[] = {
      {"five records an hour ahead", 10 * 3600 + 43 * 60 + 40, [](auto& t) { Ahead(t, 150, 5, 3600); }},
      {"two records ten minutes ahead", 10 * 3600 + 43 * 60 + 40, [](auto& t) { Ahead(t, 250, 2, 600); }},
      {"a run of five going back", 10 * 3600 + 43 * 60 + 40, [](auto& t) { Ahead(t, 300, 5, kDay - 3600); }},
      {"only the first record wrong", 10 * 3600 + 43 * 60 + 40, [](auto& t) { t[0] = 23 * 3600 + 59 * 60 + 50; }},
      {"the first three records wrong", 10 * 3600 + 43 * 60 + 40,
       [](auto& t) {
         for (int i = 0; i < 3; ++i) t[i] = 23 * 3600 + 59 * 60 + 50 + 4 * i;
       }},
      {"the start and a turnpoint reached on damaged records", 10 * 3600 + 43 * 60 + 40,
       [](auto& t) {
         Ahead(t, kStartFix, 1, 3600);
         Ahead(t, kStartFix + 2 * kLegFixes, 3, 3600);
       }},
      {"a record of 23:59:59 in a flight at 01:00", 3600, [](auto& t) { t[200] = 23 * 3600 + 59 * 60 + 59; }},
      {"a turnpoint on a 23:59:59 before 06:00", 3600, [](auto& t) { t[kStartFix + kLegFixes] = 23 * 3600 + 59 * 60 + 59; }},
      {"damaged records across a real midnight", 23 * 3600 + 40 * 60,
       [](auto& t) {
         Ahead(t, 290, 3, 3600);  // before midnight
         Ahead(t, 305, 2, 3600);  // after it
         t[310] = 23 * 3600 + 59 * 60 + 59;
         t[400] = 12 * 3600;
       }},
  };
  for (int speed : {0, 1}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (speed == 0 ? " at x1" : " at x10"));
      Write(c.start, nullptr);
      const Flown clean = Replay(speed);
      Write(c.start, c.damage);
      const Flown damaged = Replay(speed);
      ASSERT_EQ(damaged.seen.size(), clean.seen.size());
      ASSERT_EQ(clean.legTimes.size(), 4u);
      EXPECT_EQ(damaged.legTimes, clean.legTimes);
      for (std::int32_t t : clean.legTimes) EXPECT_EQ(t, kLegFixes * 4000);
      EXPECT_EQ(damaged.stored, 5);
      int speeds = 0;
      for (std::size_t i = 0; i < clean.seen.size(); ++i) {
        const Seen& a = damaged.seen[i];
        const Seen& b = clean.seen[i];
        EXPECT_EQ(a.time, b.time) << i;
        EXPECT_NEAR(a.task, b.task, 0.01 * std::fabs(b.task)) << i;
        EXPECT_NEAR(a.leg, b.leg, 0.01 * std::fabs(b.leg)) << i;
        EXPECT_EQ(a.climb, b.climb) << i;
        EXPECT_EQ(a.local, b.local) << i;
        EXPECT_EQ(b.local, (static_cast<int>(b.time) + 2 * 3600) % kDay) << i;
        if (b.task > 0) {
          ++speeds;
          EXPECT_NEAR(b.task * 3.6, 100.0, 1.0) << i;
        }
      }
      EXPECT_GT(speeds, speed == 0 ? 500 : 50);
    }
  }
}
