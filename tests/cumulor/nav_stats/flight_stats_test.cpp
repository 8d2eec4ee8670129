#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "cumulor/data/points/point_db.h"
#include "cumulor/data/task/task_rules.h"
#include "cumulor/nav/geo/geodesy.h"
#include "cumulor/nav/stats/flight_stats.h"
#include "cumulor/nav/thermal/thermal_db.h"
#include "platform/testing/device_test.h"
#include "platform/time/time.h"

using namespace cumulor;

namespace {

// 3234 units of latitude: 10000 m on the sphere (truncated).
constexpr std::int32_t kTenKm = 3234;
GeoPoint g_ownPosition;
std::int32_t g_speedUnit = 7;

// Waypoints 1..4 on one meridian, 10 km apart; waypoint 5 200 m beyond waypoint 4.
void MakeWaypoints() {
  UserWaypointTable& t = UserWaypoints();
  t.records.SetSize(6);
  t.names.SetSize(6);
  for (std::int32_t i = 1; i <= 4; ++i) t.records[i].position = GeoPoint{36000 * 11, 36000 * 47 + (i - 1) * kTenKm};
  t.records[5].position = GeoPoint{36000 * 11, 36000 * 47 + 3 * kTenKm + 65};
  for (std::int32_t i = 1; i <= 5; ++i) std::snprintf(t.names[i].text, sizeof t.names[i].text, "TP%d", i);
}

TaskPoint Waypoint(std::int32_t index) {
  TaskPoint p;
  p.kind = kPointUserWaypoint;
  p.index = index;
  return p;
}

// The file as a reader written from its layout sees it: the count, then 17 records of 60 bytes.
struct StoredRecord {
  std::int32_t kind, index, lon, lat, minRadius, maxRadius;
  std::int16_t startRadial, endRadial;
  std::int32_t positionLon, positionLat, legDistance;
  std::uint32_t time;
  std::int32_t legTime, reserved0, reserved1;
  float legSpeed;
};

std::int32_t Le32(const std::uint8_t* p) {
  return static_cast<std::int32_t>(p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24));
}

std::vector<StoredRecord> ReadStoredFile(const std::vector<std::uint8_t>& bytes, std::int32_t& count) {
  count = Le32(bytes.data());
  std::vector<StoredRecord> records;
  for (std::size_t r = 0; r < 17; ++r) {
    const std::uint8_t* p = bytes.data() + 4 + r * 60;
    StoredRecord s{};
    s.kind = Le32(p);
    s.index = Le32(p + 4);
    s.lon = Le32(p + 8);
    s.lat = Le32(p + 12);
    s.minRadius = Le32(p + 16);
    s.maxRadius = Le32(p + 20);
    s.startRadial = static_cast<std::int16_t>(p[24] | (p[25] << 8));
    s.endRadial = static_cast<std::int16_t>(p[26] | (p[27] << 8));
    s.positionLon = Le32(p + 28);
    s.positionLat = Le32(p + 32);
    s.legDistance = Le32(p + 36);
    s.time = static_cast<std::uint32_t>(Le32(p + 40));
    s.legTime = Le32(p + 44);
    s.reserved0 = Le32(p + 48);
    s.reserved1 = Le32(p + 52);
    const std::int32_t bits = Le32(p + 56);
    std::memcpy(&s.legSpeed, &bits, 4);
    records.push_back(s);
  }
  return records;
}

class FlightStats : public ce::testing::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    MakeWaypoints();
    TaskRulesDefaults();
    Rules().rule[kRuleStart].type = kGateLine;
    Rules().rule[kRuleOnTask].width = 0;
    g_speedUnit = 7;
    StatsHooks& hooks = StatsHooksInstalled();
    hooks = StatsHooks{};
    hooks.ownPosition = [] { return g_ownPosition; };
    hooks.taskSpeedUnit = [] { return g_speedUnit; };
    InitStatsTable(stats);
    stats.replayTime = 1;  // the replay seconds drive the clock
  }
  std::vector<std::uint8_t> FileBytes() {
    std::ifstream in(device_folder() / "root" / "KV_Stats.bin", std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  void At(std::int32_t seconds) { stats.replaySeconds = seconds; }

  StatsBlock stats;
};

}  // namespace

TEST_F(FlightStats, TaskFlightRecordsStartAndLegs) {
  At(1000);
  RecordTaskPoint(stats, Waypoint(1));
  EXPECT_EQ(stats.count, 1);
  EXPECT_EQ(stats.records[0].legDistance, 0);
  RecordTaskPoint(stats, Waypoint(1));  // the same point again: nothing
  EXPECT_EQ(stats.count, 1);

  At(1600);
  RecordTaskPoint(stats, Waypoint(2));
  ASSERT_EQ(stats.count, 2);
  EXPECT_EQ(stats.records[1].legDistance, 10000);
  EXPECT_EQ(stats.records[1].legTime, 600000);
  EXPECT_FLOAT_EQ(stats.records[1].legSpeed, 60.0f);

  char total[40];
  FormatTotalSpeed(stats, total);
  EXPECT_STREQ(total, "60.00 km/h");
  g_speedUnit = 8;
  FormatTotalSpeed(stats, total);
  EXPECT_STREQ(total, "37.28 mph");
  At(1900);  // half way to waypoint 3 after 300 s: the same speed
  GeoPoint halfWay = UserWaypoints().records[2].position;
  halfWay.lat += kTenKm / 2;
  char leg[32];
  FormatCurrentLegSpeed(stats, halfWay, leg);
  EXPECT_STREQ(leg, "37.3");
  char task[32];
  ASSERT_TRUE(TaskSpeedNow(stats, halfWay, nullptr, &task));
  EXPECT_STREQ(task, "37.3");
  g_speedUnit = 7;

  // An area point is taken where the aircraft is, without correction.
  At(2200);
  TaskPoint area = Waypoint(3);
  area.maxRadius = 1000;
  g_ownPosition = UserWaypoints().records[3].position;
  g_ownPosition.lat -= 100;
  RecordTaskPoint(stats, area);
  ASSERT_EQ(stats.count, 3);
  EXPECT_EQ(stats.records[2].position, g_ownPosition);
  EXPECT_EQ(stats.records[2].legDistance, static_cast<std::int32_t>(GeoDistance(UserWaypoints().records[2].position, g_ownPosition)));

  SumLegStats(stats);
  EXPECT_EQ(stats.finished, 1);
  EXPECT_EQ(stats.records[3].legDistance, stats.records[1].legDistance + stats.records[2].legDistance);
  EXPECT_EQ(stats.records[3].legTime, 1200000);
  EXPECT_EQ(stats.count, 3);  // the summary is not counted
}

TEST_F(FlightStats, RuleSizesAreSubtractedButNeverMakeANegativeLeg) {
  Rules().rule[kRuleStart].type = kGateCylinder;
  Rules().rule[kRuleStart].width = 3000;
  Rules().rule[kRuleOnTask].width = 500;
  At(0);
  RecordTaskPoint(stats, Waypoint(1));
  At(600);
  RecordTaskPoint(stats, Waypoint(2));
  EXPECT_EQ(stats.records[1].legDistance, 10000 - 3500);
  At(1200);
  RecordTaskPoint(stats, Waypoint(3));
  EXPECT_EQ(stats.records[2].legDistance, 10000 - 500);
  At(1800);
  RecordTaskPoint(stats, Waypoint(4));
  At(1800);  // 200 m on, closer than the turnpoint size, and no time passed
  RecordTaskPoint(stats, Waypoint(5));
  ASSERT_EQ(stats.count, 5);
  EXPECT_EQ(stats.records[4].legDistance, 0);
  EXPECT_EQ(stats.records[4].legTime, 0);
  EXPECT_EQ(stats.records[4].legSpeed, 0.0f);
  EXPECT_EQ(stats.totalDistance, 6500u + 9500u + 9500u);
}

TEST_F(FlightStats, FileHoldsTheRecordsAndARestartRestoresThem) {
  At(100);
  RecordTaskPoint(stats, Waypoint(1));
  At(700);
  RecordTaskPoint(stats, Waypoint(2));
  std::vector<std::uint8_t> bytes = FileBytes();
  // The records, then the clock they were kept on: "CLK", 0, and 3 (the replay seconds).
  ASSERT_EQ(bytes.size(), 4u + 17 * 60 + 8);
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 1024, bytes.end()),
            (std::vector<std::uint8_t>{'C', 'L', 'K', 0, 3, 0, 0, 0}));
  std::int32_t count = 0;
  const std::vector<StoredRecord> stored = ReadStoredFile(bytes, count);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(stored[0].kind, kPointUserWaypoint);
  EXPECT_EQ(stored[0].index, 1);
  EXPECT_EQ(stored[0].time, 100000u);
  EXPECT_EQ(stored[1].index, 2);
  EXPECT_EQ(stored[1].positionLat, 36000 * 47 + kTenKm);
  EXPECT_EQ(stored[1].legDistance, 10000);
  EXPECT_EQ(stored[1].time, 700000u);
  EXPECT_EQ(stored[1].legTime, 600000);
  EXPECT_FLOAT_EQ(stored[1].legSpeed, 60.0f);
  EXPECT_EQ(stored[2].legDistance, 0);

  StatsBlock restarted;
  InitStatsTable(restarted);
  restarted.replayTime = 1;
  restarted.replaySeconds = 1300;
  LoadStatsFile(restarted);
  ASSERT_EQ(restarted.count, 2);
  EXPECT_FLOAT_EQ(restarted.records[1].legSpeed, 60.0f);
  double speed = 0.0;
  ASSERT_TRUE(TaskSpeedNow(restarted, UserWaypoints().records[3].position, &speed, nullptr));
  EXPECT_NEAR(speed, 20000.0 / 1200.0, 1e-9);
  restarted.replaySeconds = 1900;
  RecordTaskPoint(restarted, Waypoint(3));
  EXPECT_EQ(restarted.records[2].legTime, 1200000);
}

// Statistics read back at a start are timed on from their records only when they were kept on the
// clock now running and their last time is not ahead of it. Records kept on a replayed flight's
// clock (the file of a replay, read at the next start on the tick count), or on a tick count
// ahead of the running one, show the legs recorded and no current leg; the next point reached
// begins a leg on the running clock, recorded untimed, and the legs after it are timed. Every file
// written reads back.
TEST_F(FlightStats, RecordsKeptOnAnotherClockAreNeverTimedOnTheRunningOne) {
  static std::uint32_t fixTime = 0;
  StatsHooks& hooks = StatsHooksInstalled();
  hooks.replayFixTimes = [] { return fixTime != 0; };
  hooks.fixTimeOfDay = [] { return fixTime; };
  const GeoPoint halfWay{36000 * 11, 36000 * 47 + 2 * kTenKm + kTenKm / 2};
  auto readBack = [&] {
    StatsBlock read;
    InitStatsTable(read);
    LoadStatsFile(read);
    return read.count;
  };

  // A replayed flight: 10 km in 600 s of its clock from 10:00.
  fixTime = 10 * 3600;
  StartReplayClock(stats, fixTime);
  FixClockTake(stats, fixTime, fixTime);
  RecordTaskPoint(stats, Waypoint(1));
  fixTime += 600;
  FixClockTake(stats, fixTime, fixTime);
  RecordTaskPoint(stats, Waypoint(2));
  ASSERT_EQ(stats.count, 2);
  EXPECT_EQ(FileBytes()[1028], kStatsClockFlight);

  struct Case {
    const char* what;
    bool replayFile;            // the replay's file, else one kept on the tick count
    std::uint64_t ticksAtLeast; // the running tick count at the start
    std::int64_t lastBefore;    // the tick file's last record: ms before the start (ahead: < 0)
    bool withoutMark;           // the tick file as stored before the clock was marked
    bool timedOn;
  } cases[] = {
      {"a replay's file", true, 0, 0, false, false},
      {"a replay's file, ticks past its times", true, 90000000, 0, false, false},
      {"the tick count's", false, 0, 1000000, false, true},
      {"the tick count's, stored before the mark", false, 0, 1000000, true, true},
      {"the tick count's, ahead of the running one", false, 0, -1000000, false, false},
  };
  const std::vector<std::uint8_t> replayFile = FileBytes();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (GetTickCount() < c.ticksAtLeast) AdvanceClock(c.ticksAtLeast - GetTickCount());
    AdvanceClock(2000000);
    std::vector<std::uint8_t> bytes = replayFile;
    if (!c.replayFile) {
      StatsBlock ticks;
      InitStatsTable(ticks);
      std::uint8_t b[kStatsFileSize];
      StatsFromFileBytes(ticks, replayFile.data(), replayFile.size());
      ticks.records[1].time = static_cast<std::uint32_t>(GetTickCount() - c.lastBefore);
      ticks.records[0].time = ticks.records[1].time - 600000;
      StatsToFileBytes(ticks, kStatsClockTicks, b);
      bytes.assign(b, b + (c.withoutMark ? kStatsRecordsSize : kStatsFileSize));
    }
    std::ofstream(device_folder() / "root" / "KV_Stats.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    fixTime = 0;  // a normal start: the tick count
    StatsBlock started;
    InitStatsTable(started);
    LoadStatsFile(started);
    ASSERT_EQ(started.count, 2);
    EXPECT_EQ(started.otherClock, c.timedOn ? 0 : 1);
    AdvanceClock(900000);  // 15 min on, half way to waypoint 3
    char leg[32] = "x";
    char task[32] = "x";
    double speed = 0.0;
    std::uint32_t distance = 0;
    FormatCurrentLegSpeed(started, halfWay, leg);
    const bool taskShown = TaskSpeedNow(started, halfWay, nullptr, &task);
    if (c.timedOn) {
      // The leg runs on from the record's time on the same clock.
      ASSERT_TRUE(LegSpeedNow(started, halfWay, speed, distance));
      EXPECT_NEAR(distance / speed, (c.lastBefore + 900000) / 1000.0, 0.01);
      EXPECT_TRUE(taskShown);
      continue;
    }
    // The recorded figures only: no current leg, the task speed of the legs recorded.
    EXPECT_FALSE(LegSpeedNow(started, halfWay, speed, distance));
    EXPECT_STREQ(leg, "");
    EXPECT_TRUE(taskShown);
    EXPECT_STREQ(task, "60.0");
    // The next point begins a leg on the running clock; the one after it is timed on it.
    RecordTaskPoint(started, Waypoint(3));
    ASSERT_EQ(started.count, 3);
    EXPECT_EQ(started.records[2].legTime, 0);
    EXPECT_EQ(started.records[2].legDistance, 0);
    EXPECT_EQ(started.otherClock, 0);
    EXPECT_EQ(readBack(), 3);
    AdvanceClock(300000);
    FormatCurrentLegSpeed(started, halfWay, leg);
    EXPECT_STREQ(leg, "60.0");  // 5 km in 300 s
    AdvanceClock(300000);
    RecordTaskPoint(started, Waypoint(4));
    EXPECT_EQ(started.records[3].legTime, 600000);
    EXPECT_FLOAT_EQ(started.records[3].legSpeed, 60.0f);
    EXPECT_EQ(readBack(), 4);
  }
}

TEST_F(FlightStats, DamagedFilesReadSafely) {
  struct Case {
    const char* what;
    std::int32_t count;
    std::size_t recordBytes;
    std::int32_t expected;
  };
  const Case cases[] = {
      {"count above 17", 18, 17 * 60, 0},
      {"negative count", -1, 17 * 60, 0},
      {"records cut short", 5, 2 * 60 + 30, 2},
      {"count only", 3, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint8_t> bytes(4 + c.recordBytes, 0);
    for (int i = 0; i < 4; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(c.count) >> (8 * i));
    {
      std::filesystem::create_directories(device_folder() / "root");
      std::ofstream out(device_folder() / "root" / "KV_Stats.bin", std::ios::binary);
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    StatsBlock s;
    InitStatsTable(s);
    LoadStatsFile(s);
    EXPECT_EQ(s.count, c.expected);
  }
  DeleteStatsFile();
  EXPECT_FALSE(std::filesystem::exists(device_folder() / "root" / "KV_Stats.bin"));
}

TEST_F(FlightStats, AStoredLegThatCannotHaveBeenFlownRefusesTheFile) {
  At(100);
  RecordTaskPoint(stats, Waypoint(1));
  At(700);
  RecordTaskPoint(stats, Waypoint(2));
  At(1300);
  RecordTaskPoint(stats, Waypoint(3));
  std::uint8_t good[kStatsFileSize];
  StatsToFileBytes(stats, kStatsClockSeconds, good);
  // Offsets in the second record (a leg): leg distance, leg time, leg speed.
  constexpr std::size_t kLeg = 4 + 2 * kStatsRecordSize;
  struct Case {
    const char* what;
    std::size_t offset;
    std::uint32_t bits;
  } cases[] = {
      {"negative distance", kLeg + 36, static_cast<std::uint32_t>(-96281)},
      {"negative time", kLeg + 44, static_cast<std::uint32_t>(-60000)},
      {"negative speed", kLeg + 56, std::bit_cast<std::uint32_t>(-5776.9f)},
      {"speed not a number", kLeg + 56, 0x7FC00000u},
      {"infinite speed", kLeg + 56, 0x7F800000u},
  };
  for (const Case& c : cases) {
    std::uint8_t bytes[kStatsFileSize];
    std::memcpy(bytes, good, sizeof bytes);
    for (int i = 0; i < 4; ++i) bytes[c.offset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(c.bits >> (8 * i));
    StatsBlock read;
    InitStatsTable(read);
    StatsFromFileBytes(read, bytes, sizeof bytes);
    EXPECT_EQ(read.count, 0) << c.what;
    char text[32] = "x";
    EXPECT_FALSE(TaskSpeedNow(read, g_ownPosition, nullptr, &text)) << c.what;
  }
  // The same file undamaged, and a damaged record beyond the count (not in use), read whole.
  std::uint8_t beyond[kStatsFileSize];
  std::memcpy(beyond, good, sizeof beyond);
  beyond[4 + 5 * kStatsRecordSize + 36 + 3] = 0xFF;
  for (const std::uint8_t* bytes : {static_cast<const std::uint8_t*>(good), static_cast<const std::uint8_t*>(beyond)}) {
    StatsBlock read;
    InitStatsTable(read);
    StatsFromFileBytes(read, bytes, kStatsFileSize);
    EXPECT_EQ(read.count, 3);
  }
}

TEST_F(FlightStats, Climbs) {
  std::int32_t rate = 0;
  EXPECT_EQ(CurrentClimbRate(stats, 1000, rate), E_FAIL);
  At(0);
  StartClimb(stats, 1000);
  At(4);
  ASSERT_EQ(CurrentClimbRate(stats, 1020, rate), S_OK);
  EXPECT_EQ(rate, 0);
  At(10);
  ASSERT_EQ(CurrentClimbRate(stats, 1020, rate), S_OK);
  EXPECT_EQ(rate, 200);
  At(59);
  EndClimb(stats, 1500);  // under a minute: not counted
  EXPECT_EQ(stats.climbCount, 0);
  EXPECT_EQ(stats.climbStartTick, 0u);

  const float maxBefore = ThermalMaxClimbValue();
  StartClimb(stats, 1000);
  At(59 + 120);
  EndClimb(stats, 1240);
  EXPECT_EQ(stats.climbCount, 1);
  EXPECT_EQ(stats.lastClimb, 200);
  EXPECT_EQ(stats.averageClimb, 200);
  EXPECT_GE(ThermalMaxClimbValue(), std::max(maxBefore, 2.0f));

  StartClimb(stats, 1000);
  At(179 + 100);
  EndClimb(stats, 1100);
  EXPECT_EQ(stats.lastClimb, 100);
  EXPECT_EQ(stats.averageClimb, 150);
  EndClimb(stats, 2000);  // no climb runs: nothing
  EXPECT_EQ(stats.climbCount, 2);
  ClearClimbStats(stats);
  EXPECT_EQ(stats.climbCount, 0);
  EXPECT_EQ(stats.averageClimb, 0);
}

TEST_F(FlightStats, TickClockTimesClimbsWithoutReplay) {
  stats.replayTime = 0;
  StartClimb(stats, 500);
  AdvanceClock(90000);
  EndClimb(stats, 590);
  EXPECT_EQ(stats.lastClimb, 100);
}

// The flight's clock while the replay runs: the reading the replay gave the fix whose time of day
// the GPS status holds (the replay hands each fix out before it is stored, and the status can lag
// by several fixes); the clock's start while the status still holds the fix from before the
// replay; never going back. A leg and a climb that were running when it started or stopped keep
// the time they had run on the other clock.
TEST_F(FlightStats, TheFlightsClockReadsTheReplaysReadingOfTheCurrentFix) {
  static std::uint32_t fixTime = 0;
  StatsHooks& hooks = StatsHooksInstalled();
  hooks.replayFixTimes = [] { return true; };
  hooks.fixTimeOfDay = [] { return fixTime; };
  constexpr std::uint32_t kDay = 86400;
  auto now = [&](std::uint32_t status) {
    fixTime = status;
    return StatsNow(stats) / 1000;
  };
  fixTime = 7 * 3600;  // the simulator's fix, from the device's clock
  StartReplayClock(stats, 23 * 3600 + 59 * 60 + 52);
  EXPECT_EQ(CurrentStatsClock(stats), kStatsClockFlight);
  EXPECT_EQ(now(7 * 3600), 23u * 3600 + 59 * 60 + 52);
  FixClockTake(stats, 23 * 3600 + 59 * 60 + 52, 23 * 3600 + 59 * 60 + 52);
  FixClockTake(stats, 23 * 3600 + 59 * 60 + 56, 23 * 3600 + 59 * 60 + 56);
  EXPECT_EQ(now(7 * 3600), 23u * 3600 + 59 * 60 + 52);  // not stored yet
  EXPECT_EQ(now(23 * 3600 + 59 * 60 + 52), 23u * 3600 + 59 * 60 + 52);
  EXPECT_EQ(now(23 * 3600 + 59 * 60 + 56), 23u * 3600 + 59 * 60 + 56);
  FixClockTake(stats, 0, kDay);
  FixClockTake(stats, 4, kDay + 4);
  EXPECT_EQ(now(4), kDay + 4);
  EXPECT_EQ(now(0), kDay + 4);  // a reading is never taken back
  // Past the fixes kept, a fix's time of day on the day nearest the newest reading.
  for (std::uint32_t i = 2; i < 2 + 3 * kFixClockEntries; ++i) FixClockTake(stats, i * 4, kDay + i * 4);
  const std::uint32_t newest = kDay + (1 + 3 * kFixClockEntries) * 4;
  EXPECT_EQ(now(newest - kDay), newest);
  EXPECT_EQ(now(8), newest);  // handed out long ago, and never back
  EXPECT_EQ(now(newest - kDay + 40), newest + 40);  // not handed out: the nearest day

  struct Reading {
    std::uint32_t near, timeOfDay, reading;
  } readings[] = {
      {12 * 3600, 12 * 3600 + 4, 12 * 3600 + 4},
      {kDay - 10, 5, kDay + 5},
      {kDay + 5, kDay - 10, kDay - 10},
      {3 * kDay + 100, 200, 3 * kDay + 200},
      {100, kDay - 100, 0},  // before the clock's first day: never below 0
  };
  for (const Reading& r : readings)
    EXPECT_EQ(FixClockReading(r.near, r.timeOfDay), r.reading) << r.near << " " << r.timeOfDay;
}

TEST_F(FlightStats, TheReplayClockTakesTheFixTimesAndKeepsWhatRanAcrossItsSwitches) {
  static std::uint32_t fixTime = 0;
  StatsHooks& hooks = StatsHooksInstalled();
  hooks.replayFixTimes = [] { return true; };
  hooks.fixTimeOfDay = [] { return fixTime; };
  stats.replayTime = 0;
  const GeoPoint wp1 = UserWaypoints().records[1].position;
  auto legSeconds = [&] {
    double speed = 0;
    std::uint32_t distance = 0;
    g_ownPosition = GeoPoint{wp1.lon, wp1.lat + kTenKm};  // 10 km on
    EXPECT_TRUE(LegSpeedNow(stats, g_ownPosition, speed, distance));
    return static_cast<int>(std::lround(distance / speed));
  };

  RecordTaskPoint(stats, Waypoint(1));
  AdvanceClock(300000);
  StartClimb(stats, 1000);
  EXPECT_EQ(legSeconds(), 300);

  fixTime = 23 * 3600 + 59 * 60;
  StartReplayClock(stats, fixTime);
  EXPECT_EQ(legSeconds(), 300);
  AdvanceClock(3600000);  // the tick count no longer counts
  fixTime = 30;           // 90 s on, past midnight
  FixClockTake(stats, fixTime, 86400 + 30);
  EXPECT_EQ(legSeconds(), 390);
  std::int32_t rate = 0;
  ASSERT_EQ(CurrentClimbRate(stats, 1180, rate), S_OK);
  EXPECT_EQ(rate, 200);
  RecordTaskPoint(stats, Waypoint(2));
  ASSERT_EQ(stats.count, 2);
  EXPECT_EQ(stats.records[1].legTime, 390000);

  // A new flight: its first fix at 10:00:00; the running leg and climb go on from where they were.
  StartReplayClock(stats, 10 * 3600);  // the newest fix is still the old flight's
  fixTime = 10 * 3600 + 30;
  FixClockTake(stats, fixTime, fixTime);
  ASSERT_EQ(CurrentClimbRate(stats, 1240, rate), S_OK);
  EXPECT_EQ(rate, 200);  // 240 m in 120 s

  StopReplayClock(stats);
  EXPECT_EQ(stats.replayTime, 0);
  AdvanceClock(30000);
  EndClimb(stats, 1300);
  EXPECT_EQ(stats.lastClimb, 200);  // 300 m in 150 s
  auto secondLegSeconds = [&] {
    double speed = 0;
    std::uint32_t distance = 0;
    EXPECT_TRUE(LegSpeedNow(stats, GeoPoint{wp1.lon, wp1.lat + 2 * kTenKm}, speed, distance));
    return distance / speed;
  };
  EXPECT_NEAR(secondLegSeconds(), 60.0, 0.01);  // 30 s on the new flight's fixes, 30 s on the ticks
  StopReplayClock(stats);                       // stopped once only
  EXPECT_NEAR(secondLegSeconds(), 60.0, 0.01);

  // Where the fix times are not the clock, the replay seconds are.
  hooks.replayFixTimes = nullptr;
  At(100);
  StartReplayClock(stats, 10 * 3600);
  EXPECT_NEAR(secondLegSeconds(), 60.0, 0.01);
  At(130);
  EXPECT_NEAR(secondLegSeconds(), 90.0, 0.01);
}
