// A real flight logged every 4 s played through the program's own replay at x1 and at x10, the
// test's clock moving one replay step (1000 ms) per fix: the average climb of each thermal the
// program circled in, the climb of the last 20 s, the leg speed and the task speed it shows, the
// leg speeds it records, and the times of day it takes for the task (its start, the ETA), against
// the same figures computed here from the file's own B records. The replay plays 4 s (x1) or 40 s
// (x10) of the flight per second of the clock, so a climb or a leg timed by the clock would read
// four or forty times too fast, and a climb over a count of fixes four or forty times too high.
// After the replay, the simulator flying on shows no climb made of the replay's fixes and its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "cumulor/app/core/commands.h"
#include "cumulor/app/core/main_lock.h"
#include "cumulor/app/core/settings_document.h"
#include "cumulor/data/aero/point_tables.h"
#include "cumulor/data/aero/tile_cache.h"
#include "cumulor/data/task/task_rules.h"
#include "cumulor/data/task/task_slots.h"
#include "cumulor/data/waypoints/user_waypoint_store.h"
#include "cumulor/map/navbox/nav_box_set.h"
#include "cumulor/nav/dialogs/replay_dialogs.h"
#include "cumulor/nav/stats/flight_stats.h"
#include "platform/display/display.h"
#include "platform/time/time.h"
#include "tests/cumulor/app_core/program_fixture.h"
#include "tests/cumulor/nav_replay/igc_test_util.h"
#include "tests/testdata.h"

using namespace cumulor;
using namespace ce::scripted::steps;

namespace {

// An ASH 26 E over Denmark, one fix every 4 s. The stretch replayed: 13:38:03 to 14:12:39, 520
// fixes (about 9 min of the test's clock at x1; a longer stretch costs the test more time than it
// shows), holding thermals of about 2 and 2.6 m/s and a task along the course: the start at the
// fix of 13:40:03 (between two thermals: the start begins the statistics afresh, a running climb
// with them), turnpoints at the fixes of 13:54:03 and 14:11:47 (about 25 and 33 km on, their
// cylinders entered at 13:53:11 and 14:10:55), and the last point beyond the stretch.
constexpr const char* kFlight = "2017_08_31_00_14_21_88GGB291.IGC";
constexpr int kFrom = 13 * 3600 + 38 * 60;
constexpr int kTo = 14 * 3600 + 12 * 60 + 40;
constexpr int kPointTimes[] = {13 * 3600 + 40 * 60 + 3, 13 * 3600 + 54 * 60 + 3, 14 * 3600 + 11 * 60 + 47,
                               14 * 3600 + 24 * 60 + 27};
// The turnpoints' cylinders: wider than the 40 s the replay jumps at x10, so that a replayed fix
// falls inside each.
constexpr int kCylinder = 2500;

constexpr double kEarthRadius = 6371000.0;
constexpr double kPi = 3.14159265358979323846;

double Metres(double latA, double lonA, double latB, double lonB) {
  const double rad = kPi / 180.0;
  const double dLat = (latB - latA) * rad, dLon = (lonB - lonA) * rad;
  const double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
                   std::cos(latA * rad) * std::cos(latB * rad) * std::sin(dLon / 2) * std::sin(dLon / 2);
  return 2.0 * kEarthRadius * std::asin(std::sqrt(h));
}

double Metres(const igc_test::BRecord& a, const igc_test::BRecord& b) { return Metres(a.lat, a.lon, b.lat, b.lon); }

// A box's value as a number; NaN when it shows none.
double Shown(const std::u16string& text) {
  const std::string s(text.begin(), text.end());
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  return end != s.c_str() ? v : std::nan("");
}

class ReplayClock : public cumulor_test::ProgramTest {
 protected:
  // What the program showed after one fix.
  struct Seen {
    int time = 0;  // the fix's time of day
    bool circling = false;
    double climb = 0, leg = 0, task = 0;  // AvgT (m/s), VLeg and VTask (km/h)
    double twenty = 0;                    // Avg20 (m/s)
    std::string eta, ete;                 // "hh:mm" and "h.mm" of the task's end
  };

  // `damaged`: the index in the stretch of a fix whose time the file gives as 00:00:05.
  void Play(int speed, int damaged = -1) {
    const std::filesystem::path file = test_data::Folder("igc") / kFlight;
    SKIP_WITHOUT_TEST_DATA(test_data::Folder("igc"));
    ASSERT_TRUE(std::filesystem::exists(file)) << file;
    for (const auto& b : igc_test::DecodeB(file))
      if (b.valid) fixes_.push_back(b);
    WriteStretch(file, damaged);
    const std::vector<igc_test::BRecord*> points = Points();
    ASSERT_EQ(points.size(), 4u);

    ASSERT_TRUE(ce::display::SetScreenSize(ce::display::kPortrait));
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_TRUE(PumpUntil([&] { return FirstFixHandled(*app) && app->navBoxes.ready && FixesHeld(); }));
    // The task, its rules and the boxes, set while no fix is being handled.
    for (TaskRule& r : Rules().rule) r.altitude = 0;
    Rules().rule[kRuleStart].type = kGateSector90;
    Rules().rule[kRuleOnTask].type = kGateCylinder;
    Rules().rule[kRuleOnTask].width = kCylinder;
    KeptSettings().options[1] |= 1u << 2;  // "Auto Advance"
    app->taskSpeedUnit = 7;
    app->climbUnit = 3;
    ActiveTask().SetSize(0);
    AchievedList().SetSize(0);
    for (std::size_t i = 0; i < points.size(); ++i) {
      WaypointRecord w;
      w.position = GeoPoint{static_cast<std::int32_t>(std::lround(points[i]->lon * 36000)),
                            static_cast<std::int32_t>(std::lround(points[i]->lat * 36000))};
      w.flags = 1 | kWaypointFoundByName;
      const std::string name = "TP" + std::to_string(i);
      const std::int32_t index = AddOrReplaceUserWaypoint(w, name.c_str());
      AeroTiles().AddItem(kTileUserWaypoints, w.position, static_cast<std::uint32_t>(index));
      TaskPoint p;
      p.kind = kPointUserWaypoint;
      p.index = index;
      p.lon = w.position.lon;
      p.lat = w.position.lat;
      task_.push_back(p);
    }
    BuildPointIndexes(0);
    {
      MainLockGuard lock(*app);
      for (const TaskPoint& p : task_) ActiveTask().Append(p);
      app->navTarget = task_[0];
      ResetStatsRecord(app->stats);  // a flight played before left its statistics
      for (std::int32_t box : {6, 7, 18, 19, 23, 25}) NavBoxSetOn(app->navBoxes, box, true);
    }
    // The device's clock is hours away from the flight's, so a time taken from it shows.
    {
      SYSTEMTIME device{};
      GetLocalTime(&device);
      const int minutes = device.wHour * 60 + device.wMinute;
      const int flight = (kFrom / 60 + app->timeZone * 60 + 1440) % 1440;
      ASSERT_GT(std::min((minutes - flight + 1440) % 1440, (flight - minutes + 1440) % 1440), 90) << minutes;
    }

    auto& user = ce::scripted::User::Get();
    user.AnswerDialog({Click(kIdLoggerPlayback)});
    user.AnswerOpenFile(u"\\My Documents\\stretch.igc");
    SendMessageW(app->mainWindow, WM_COMMAND, kCmdLogger, 0);
    Pump();
    ASSERT_EQ(app->gps.replayActive, 1);
    EXPECT_EQ(app->stats.replayTime, 1);
    HWND window = app->replayWindow;
    ASSERT_NE(window, nullptr);
    SendDlgItemMessageW(window, kIdReplaySpeed, CB_SETCURSEL, speed, 0);
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(kIdReplaySpeed, CBN_SELCHANGE), 0);

    // One replay step at a time, each fix handled to its end before the next; the pilot starts
    // the task at the first fix at or past the start's.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(100);
    std::int64_t last = -1;
    while (app->gps.replayActive) {
      ASSERT_LT(std::chrono::steady_clock::now(), giveUp) << "at " << last;
      Pump();
      if (!FixesHeld()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        continue;
      }
      const std::int64_t time = NewestFixTime();
      if (time == 5) sawDamaged_ = true;
      if (time != last && time >= kFrom) {
        last = time;
        Seen s;
        s.time = static_cast<int>(time);
        {
          MainLockGuard lock(*app);
          s.circling = app->circling != 0;
          s.climb = Shown(app->navBoxes.box[7].value);
          s.leg = Shown(app->navBoxes.box[18].value);
          s.task = Shown(app->navBoxes.box[19].value);
          s.twenty = Shown(app->navBoxes.box[6].value);
          s.eta = Narrow(app->navBoxes.box[23].value);
          s.ete = Narrow(app->navBoxes.box[25].value);
        }
        seen_.push_back(s);
        if (start_ < 0 && time >= kPointTimes[0]) {
          SendMessageW(app->mainWindow, WM_COMMAND, kCmdTaskStart, 0);
          start_ = static_cast<int>(time);
          EXPECT_EQ(app->stats.count, 1);
          EXPECT_EQ(app->navTarget.index, task_[1].index);
        }
      }
      AdvanceClock(1000);
    }
    // "Playback finished": the statistics take the tick count again.
    EXPECT_TRUE(user.WaitShown(ce::scripted::Kind::kBox, 1));
    EXPECT_EQ(app->stats.replayTime, 0);
    EXPECT_EQ(app->replay.fixTimesSetClock, 0);
    ASSERT_GE(start_, kPointTimes[0]);

    // The simulator flies on at the last replayed altitude: its climb is none, and never one
    // made of its own fixes and the replay's.
    last = NewestFixTime();
    const auto simulatorGiveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (afterwards_.size() < 40) {
      ASSERT_LT(std::chrono::steady_clock::now(), simulatorGiveUp) << "at " << last;
      Pump();
      if (!FixesHeld()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        continue;
      }
      const std::int64_t time = NewestFixTime();
      if (time != last) {
        last = time;
        MainLockGuard lock(*app);
        afterwards_.push_back(Narrow(app->navBoxes.box[6].value));
      }
      AdvanceClock(1000);
    }
  }

  static std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

  // The file's header and its B records from kFrom to kTo, as written, in the device's documents.
  void WriteStretch(const std::filesystem::path& file, int damaged) {
    std::ifstream in(file, std::ios::binary);
    std::filesystem::create_directories(device_folder() / "root" / "My Documents");
    std::ofstream out(device_folder() / "root" / "My Documents" / "stretch.igc", std::ios::binary);
    std::string line;
    bool fixes = false;
    while (std::getline(in, line)) {
      if (line.size() >= 7 && line[0] == 'B') {
        fixes = true;
        const int t = std::stoi(line.substr(1, 2)) * 3600 + std::stoi(line.substr(3, 2)) * 60 + std::stoi(line.substr(5, 2));
        if (t < kFrom || t > kTo) continue;
        if (damaged-- == 0) line.replace(1, 6, "000005");
      } else if (fixes) {
        continue;
      }
      out << line << '\n';
    }
  }

  // The file's fixes at the task's times.
  std::vector<igc_test::BRecord*> Points() {
    std::vector<igc_test::BRecord*> out;
    for (int t : kPointTimes)
      for (auto& b : fixes_)
        if (b.seconds == t) out.push_back(&b);
    return out;
  }

  const igc_test::BRecord* At(int time) const {
    for (const auto& b : fixes_)
      if (b.seconds == time) return &b;
    return nullptr;
  }

  // Every climb the program circled through, against the file's altitudes over the same fixes:
  // the average it shows is the height gained since the first circling fix over the time since.
  // Checked once a climb has run a minute at 1.5 m/s or more (a shown tenth is then within 4 %).
  void CheckClimbs(int atLeast) {
    int checked = 0;
    const igc_test::BRecord* first = nullptr;
    for (const Seen& s : seen_) {
      if (!s.circling) {
        first = nullptr;
        continue;
      }
      const igc_test::BRecord* now = At(s.time);
      ASSERT_NE(now, nullptr) << s.time;
      if (first == nullptr) {
        first = now;
        continue;
      }
      const int seconds = now->seconds - first->seconds;
      const double rate = static_cast<double>(now->pressure - first->pressure) / seconds;
      if (seconds < 60 || rate < 1.5) continue;
      ++checked;
      EXPECT_NEAR(s.climb, rate, 0.1 * rate) << "circling from " << first->seconds << " to " << s.time;
    }
    EXPECT_GE(checked, atLeast);
  }

  // The leg speed since the last point reached and the task speed since the start, from the
  // file's fixes: a point is reached at the first fix inside its cylinder, and a leg to a
  // turnpoint counts to the cylinder's edge. Looked at once a leg has run ten minutes (the start
  // and the task once the task has), away from the minute around each point reached (the replay
  // at x10 reaches it up to 40 s after the file's fix does).
  void CheckSpeeds(int atLeast) {
    std::vector<int> reached{start_};
    std::vector<double> legs{0.0};
    std::size_t next = 1;
    for (const auto& b : fixes_) {
      if (b.seconds <= start_ || b.seconds > kTo || next >= task_.size()) continue;
      const igc_test::BRecord& point = *Points()[next];
      if (Metres(b, point) < kCylinder) {
        reached.push_back(b.seconds);
        legs.push_back(Metres(*Points()[next - 1], point) - kCylinder);
        ++next;
      }
    }
    ASSERT_EQ(reached.size(), 3u) << "the stretch reaches the two turnpoints";
    int legChecks = 0, taskChecks = 0;
    for (const Seen& s : seen_) {
      if (s.time < start_) continue;
      bool nearPoint = false;
      std::size_t k = 0;
      for (std::size_t i = 1; i < reached.size(); ++i) {
        nearPoint = nearPoint || std::abs(s.time - reached[i]) <= 60;
        if (reached[i] <= s.time) k = i;
      }
      if (nearPoint) continue;
      const igc_test::BRecord* now = At(s.time);
      ASSERT_NE(now, nullptr);
      const double fromPoint = Metres(*Points()[k], *now);
      double done = 0;
      for (std::size_t i = 1; i <= k; ++i) done += legs[i];
      const int legTime = s.time - reached[k];
      if (legTime >= 600 && fromPoint >= 3000) {
        const double leg = fromPoint / legTime * 3.6;
        EXPECT_NEAR(s.leg, leg, 0.1 * leg) << "at " << s.time << " on leg " << k + 1;
        ++legChecks;
      }
      if (s.time - start_ >= 600) {
        const double task = (done + fromPoint) / (s.time - start_) * 3.6;
        EXPECT_NEAR(s.task, task, 0.1 * task) << "at " << s.time << " on leg " << k + 1;
        ++taskChecks;
      }
    }
    EXPECT_GE(legChecks, atLeast);
    EXPECT_GE(taskChecks, atLeast);
    // The legs recorded: their speeds to the cylinders' edges.
    ASSERT_EQ(app->stats.count, 3);
    for (int i = 1; i <= 2; ++i) {
      const double leg = legs[static_cast<std::size_t>(i)] / (reached[static_cast<std::size_t>(i)] - reached[static_cast<std::size_t>(i) - 1]) * 3.6;
      EXPECT_NEAR(app->stats.records[i].legSpeed, leg, 0.1 * leg) << "leg " << i;
    }
  }

  // The file's pressure altitude at a time of day, between the fixes around it; NaN outside them.
  double FileHeight(double time) const {
    for (std::size_t i = 1; i < fixes_.size(); ++i) {
      const igc_test::BRecord& a = fixes_[i - 1];
      const igc_test::BRecord& b = fixes_[i];
      if (a.seconds <= time && time <= b.seconds && b.seconds > a.seconds)
        return a.pressure + (b.pressure - a.pressure) * (time - a.seconds) / (b.seconds - a.seconds);
    }
    return std::nan("");
  }

  // The climb over the `span` seconds up to a time, from the file.
  double FileClimb(int time, int span) const { return (FileHeight(time) - FileHeight(time - span)) / span; }

  // Avg20 against the file's climb over the same 20 s, wherever that is 1 m/s or more either way.
  // At x10 the program holds a fix every 40 s, so it is looked at where the flight's climb was
  // steady: where its climb over 40 s is that over the last 20 s (within 5 %).
  void CheckTwentySeconds(bool steadyOnly, int atLeast) {
    int checked = 0;
    for (const Seen& s : seen_) {
      if (s.time < kFrom + 40) continue;
      const double climb = FileClimb(s.time, 20);
      if (!(std::fabs(climb) >= 1.0)) continue;
      if (steadyOnly && std::fabs(FileClimb(s.time, 40) - climb) > 0.05 * std::fabs(climb)) continue;
      ++checked;
      EXPECT_NEAR(s.twenty, climb, 0.1 * std::fabs(climb)) << "at " << s.time;
    }
    EXPECT_GE(checked, atLeast);
    for (const std::string& shown : afterwards_) EXPECT_NEAR(Shown(std::u16string(shown.begin(), shown.end())), 0.0, 0.05) << shown;
    EXPECT_EQ(afterwards_.size(), 40u);
  }

  // The task's start as the program took it (the task status's start time and the statistics'),
  // and the ETA it shows: the time of day it is computed from (the ETA less the ETE) is the fix's.
  // A replay step is one fix away (`fix` seconds of the flight); the task legs, and with them the
  // ETA and the ETE, are computed every fifth fix.
  void CheckTimesOfDay(int fix, int atLeast) {
    const int zone = app->timeZone * 3600;
    const SYSTEMTIME& start = app->taskStartLocal;
    const int started = start.wHour * 3600 + start.wMinute * 60 + start.wSecond;
    const int expected = (start_ + zone + 86400) % 86400;
    EXPECT_LE(std::abs(started - expected), fix) << start.wHour << ":" << start.wMinute << ":" << start.wSecond;
    int statsMinute = 0;
    {
      std::lock_guard<std::recursive_mutex> lock(app->stats.lock);
      statsMinute = app->stats.startTime.wHour * 60 + app->stats.startTime.wMinute;
    }
    EXPECT_GE(statsMinute, (expected - fix) / 60);
    EXPECT_LE(statsMinute, (expected + fix) / 60);

    int checked = 0;
    for (const Seen& s : seen_) {
      int etaHour = 0, etaMinute = 0, eteHour = 0, eteMinute = 0;
      if (s.time <= start_ || std::sscanf(s.eta.c_str(), "%d:%d", &etaHour, &etaMinute) != 2 ||
          std::sscanf(s.ete.c_str(), "%d.%d", &eteHour, &eteMinute) != 2)
        continue;
      ++checked;
      const int from = ((etaHour - eteHour) * 60 + etaMinute - eteMinute + 2 * 1440) % 1440;
      const int now = (s.time + zone + 86400) % 86400;
      const int earliest = (now - 5 * fix) / 60, latest = now / 60 + 1;
      EXPECT_TRUE(from >= earliest && from <= latest)
          << "at " << s.time << ": ETA " << s.eta << " ETE " << s.ete << " (minute " << from << ")";
    }
    EXPECT_GE(checked, atLeast);
  }

  std::vector<igc_test::BRecord> fixes_;
  std::vector<TaskPoint> task_;
  std::vector<Seen> seen_;
  std::vector<std::string> afterwards_;  // Avg20 of the simulator's fixes after the replay
  bool sawDamaged_ = false;              // the damaged fix was played
  int start_ = -1;
};

TEST_F(ReplayClock, AtX1TheClimbsSpeedsAndTimesAreThoseOfTheFlight) {
  ASSERT_NO_FATAL_FAILURE(Play(0));
  if (IsSkipped()) return;
  CheckClimbs(10);
  CheckSpeeds(100);
  CheckTwentySeconds(false, 50);
  CheckTimesOfDay(4, 100);
}

// One fix's time damaged in the middle of the first leg, among the fixes the replay plays at x10:
// the task and leg speeds shown and recorded are those of the undamaged file.
TEST_F(ReplayClock, ADamagedFixTimeLeavesTheSpeedsAsTheyWere) {
  ASSERT_NO_FATAL_FAILURE(Play(1));
  if (IsSkipped()) return;
  const std::vector<Seen> undamaged = seen_;
  const float legs[2] = {app->stats.records[1].legSpeed, app->stats.records[2].legSpeed};
  StopProgram();
  fixes_.clear();
  task_.clear();
  seen_.clear();
  afterwards_.clear();
  start_ = -1;
  ASSERT_NO_FATAL_FAILURE(Play(1, 200));  // 13:51:23, the 21st fix played
  EXPECT_TRUE(sawDamaged_);
  int checked = 0;
  for (const Seen& s : seen_) {
    for (const Seen& u : undamaged) {
      if (u.time != s.time || !(u.task > 0)) continue;
      ++checked;
      EXPECT_NEAR(s.task, u.task, 0.01 * u.task) << "at " << s.time;
      EXPECT_NEAR(s.leg, u.leg, 0.01 * u.leg) << "at " << s.time;
    }
  }
  EXPECT_GE(checked, 30);
  ASSERT_EQ(app->stats.count, 3);
  for (int i = 0; i < 2; ++i) EXPECT_NEAR(app->stats.records[i + 1].legSpeed, legs[i], 0.01 * legs[i]) << "leg " << i + 1;
}

TEST_F(ReplayClock, AtX10TheClimbsSpeedsAndTimesAreThoseOfTheFlight) {
  ASSERT_NO_FATAL_FAILURE(Play(1));
  if (IsSkipped()) return;
  CheckClimbs(1);
  CheckSpeeds(10);
  CheckTwentySeconds(true, 3);
  CheckTimesOfDay(40, 10);
}

}  // namespace
