// A real flight logged every 4 s played through the program's own replay at x1 and at x10, the
// test's clock moving one replay step (1000 ms) per fix: the average climb of each thermal the
// program circled in, the climb of the last 20 s, the leg speed and the task speed it shows, the
// leg speeds it records, and the times of day it takes for the task (its start, the ETA), against
// the same figures computed here from the file's own B records. The replay plays 4 s (x1) or 40 s
// (x10) of the flight per second of the clock, so a climb or a leg timed by the clock would read
// four or forty times too fast, and a climb over a count of fixes four or forty times too high.
// After the replay, the simulator flying on shows no climb made of the replay's fixes and its own.
// The same stretch with damaged fix times (runs ahead, the first records wrong, a point reached on
// a damaged fix, in a flight before 06:00 UTC and across a real midnight) shows every figure as
// the undamaged stretch does; after an Exit and a normal start its statistics show as recorded.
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
#include "cumulor/app/core/task_document.h"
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
    int time = 0;  // the fix's time of day (in the file's stretch, before any shift)
    bool circling = false;
    double climb = 0, leg = 0, task = 0;  // AvgT (m/s), VLeg and VTask (km/h)
    double twenty = 0;                    // Avg20 (m/s)
    std::string eta, ete;                 // "hh:mm" and "h.mm" of the task's end
    std::string left;                     // TLeft "h.mm.ss" of the task's time
  };

  // Damage to the stretch's times (s of the day, as written, in the stretch's order); the
  // stretch's records beside them.
  using Damage = std::function<void(std::vector<int>& times, const std::vector<igc_test::BRecord>& records)>;

  // The stretch played through the program's replay, its times moved by `shift` s (the flight
  // then lies at another time of the day) and damaged by `damage`.
  void Play(int speed, const Damage& damage = nullptr, int shift = 0) {
    const std::filesystem::path file = test_data::Folder("igc") / kFlight;
    SKIP_WITHOUT_TEST_DATA(test_data::Folder("igc"));
    ASSERT_TRUE(std::filesystem::exists(file)) << file;
    shift_ = shift;
    for (const auto& b : igc_test::DecodeB(file))
      if (b.valid) fixes_.push_back(b);
    WriteStretch(file, damage);
    const std::vector<igc_test::BRecord*> points = Points();
    ASSERT_EQ(points.size(), 4u);

    ASSERT_TRUE(ce::display::SetScreenSize(ce::display::kPortrait));
    // The device's clock half a day away from the flight's.
    SYSTEMTIME device{};
    device.wYear = 2026;
    device.wMonth = 1;
    device.wDay = 15;
    const int deviceTime = (kFrom + shift + 12 * 3600) % 86400;
    device.wHour = static_cast<WORD>(deviceTime / 3600);
    device.wMinute = static_cast<WORD>(deviceTime / 60 % 60);
    SetSystemTimeUtc(device);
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
    AddTaskWaypoints();
    {
      MainLockGuard lock(*app);
      for (const TaskPoint& p : task_) ActiveTask().Append(p);
      app->navTarget = task_[0];
      ResetStatsRecord(app->stats);  // a flight played before left its statistics
      app->taskTimeMinutes = 120;
      for (std::int32_t box : {6, 7, 15, 18, 19, 23, 25}) NavBoxSetOn(app->navBoxes, box, true);
    }
    // The device's clock is hours away from the flight's, so a time taken from it shows.
    {
      SYSTEMTIME device{};
      GetLocalTime(&device);
      const int minutes = device.wHour * 60 + device.wMinute;
      const int flight = ((kFrom + shift_) / 60 + app->timeZone * 60 + 2 * 1440) % 1440;
      ASSERT_GT(std::min((minutes - flight + 1440) % 1440, (flight - minutes + 1440) % 1440), 90) << minutes;
    }

    auto& user = ce::scripted::User::Get();
    // The boxes an earlier replay of this test showed ("Playback finished"): this replay's end is
    // the one after them.
    std::size_t boxesBefore = 0;
    for (const auto& shown : user.shown()) boxesBefore += shown.kind == ce::scripted::Kind::kBox ? 1 : 0;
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
    std::int64_t last = -1;
    // Ten moves of the clock a record at the most, so that a replay that never ends fails too.
    const std::int32_t moves = 10 * app->loadedFlight.FixCount() + 100;
    for (std::int32_t move = 0; app->gps.replayActive; ++move) {
      ASSERT_LT(move, moves) << "the replay ran on past its records at " << last;
      ASSERT_TRUE(AwaitFixesHeld()) << "no fix came to rest at " << last;
      if (!app->gps.replayActive) break;
      const std::int64_t time = Unshifted(NewestFixTime());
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
          s.left = Narrow(app->navBoxes.box[15].value);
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
    ASSERT_TRUE(user.WaitShown(ce::scripted::Kind::kBox, boxesBefore + 1, test_wait::kHang));
    EXPECT_EQ(app->stats.replayTime, 0);
    EXPECT_EQ(app->replay.fixTimesSetClock, 0);
    ASSERT_GE(start_, kPointTimes[0]);

    // The simulator flies on at the last replayed altitude: its climb is none, and never one
    // made of its own fixes and the replay's.
    last = NewestFixTime();
    for (int move = 0; afterwards_.size() < 40; ++move) {
      ASSERT_LT(move, 400) << "the simulator's 40 fixes took more than 400 s of the clock at " << last;
      ASSERT_TRUE(AwaitFixesHeld()) << "no fix came to rest at " << last;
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

  // The task's points as user waypoints "TP0".."TP3" at the file's fixes of the task's times.
  void AddTaskWaypoints() {
    task_.clear();
    const std::vector<igc_test::BRecord*> points = Points();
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
  }

  // A time of day played, as the stretch's record gives it before the shift.
  std::int64_t Unshifted(std::int64_t time) const { return time < 0 ? time : (time - shift_ + 2 * 86400) % 86400; }

  // The file's header and its B records from kFrom to kTo in the device's documents, their times
  // moved by the shift and then damaged.
  void WriteStretch(const std::filesystem::path& file, const Damage& damage) {
    std::ifstream in(file, std::ios::binary);
    std::filesystem::create_directories(device_folder() / "root" / "My Documents");
    std::ofstream out(device_folder() / "root" / "My Documents" / "stretch.igc", std::ios::binary);
    std::string line;
    std::vector<std::string> header, records;
    std::vector<int> times;
    bool fixes = false;
    while (std::getline(in, line)) {
      if (line.size() >= 7 && line[0] == 'B') {
        fixes = true;
        const int t = std::stoi(line.substr(1, 2)) * 3600 + std::stoi(line.substr(3, 2)) * 60 + std::stoi(line.substr(5, 2));
        if (t < kFrom || t > kTo) continue;
        records.push_back(line);
        times.push_back((t + shift_ + 86400) % 86400);
      } else if (!fixes) {
        header.push_back(line);
      }
    }
    std::vector<igc_test::BRecord> stretch;
    for (const auto& b : fixes_)
      if (b.seconds >= kFrom && b.seconds <= kTo) stretch.push_back(b);
    ASSERT_EQ(stretch.size(), records.size()) << "every record of the stretch is valid";
    if (damage) damage(times, stretch);
    for (const std::string& h : header) out << h << '\n';
    for (std::size_t i = 0; i < records.size(); ++i) {
      const unsigned t = static_cast<unsigned>(times[i]) % 86400;
      char text[16];
      std::snprintf(text, sizeof text, "%02u%02u%02u", t / 3600, t / 60 % 60, t % 60);
      out << records[i].replace(1, 6, text) << '\n';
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
    const int zone = app->timeZone * 3600 + shift_;
    const SYSTEMTIME& start = app->taskStartLocal;
    const int started = start.wHour * 3600 + start.wMinute * 60 + start.wSecond;
    const int expected = (start_ + zone + 2 * 86400) % 86400;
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
      const int now = (s.time + zone + 2 * 86400) % 86400;
      // Minutes from now back to `from`, across midnight: within the last five fixes, or a minute on.
      const int back = (now / 60 - from + 1440) % 1440;
      EXPECT_TRUE(back <= 5 * fix / 60 + 1 || back == 1439)
          << "at " << s.time << ": ETA " << s.eta << " ETE " << s.ete << " (minute " << from << ")";
    }
    EXPECT_GE(checked, atLeast);
  }

  std::vector<igc_test::BRecord> fixes_;
  std::vector<TaskPoint> task_;
  std::vector<Seen> seen_;
  std::vector<std::string> afterwards_;  // Avg20 of the simulator's fixes after the replay
  int start_ = -1;
  int shift_ = 0;

  // What a replay ended with: the figures after each fix, the task's start and its legs.
  struct Result {
    std::vector<Seen> seen;
    SYSTEMTIME started{};    // the task status's start
    int statsStart = 0;      // the statistics' start, minutes of the day
    int count = 0;
    float legs[2] = {};
  };
  Result Ended() {
    Result r;
    r.seen = seen_;
    r.started = app->taskStartLocal;
    std::lock_guard<std::recursive_mutex> lock(app->stats.lock);
    r.statsStart = app->stats.startTime.wHour * 60 + app->stats.startTime.wMinute;
    r.count = app->stats.count;
    for (int i = 0; i < 2 && i + 1 < kStatsRecords; ++i) r.legs[i] = app->stats.records[i + 1].legSpeed;
    // No leg time is negative, and the file written reads back whole.
    for (int i = 0; i < app->stats.count; ++i) EXPECT_GE(app->stats.records[i].legTime, 0) << i;
    StatsBlock read;
    InitStatsTable(read);
    LoadStatsFile(read);
    EXPECT_EQ(read.count, app->stats.count);
    return r;
  }
  // The next play from a fresh start of the program.
  void Again() {
    StopProgram();
    fixes_.clear();
    task_.clear();
    seen_.clear();
    afterwards_.clear();
    start_ = -1;
  }

  // A replay of the damaged stretch against the undamaged one's at the same speed and shift: after
  // each fix both played, every figure within 1 % of the undamaged one's (the task's time left the
  // same), or as the undamaged replay showed it one fix before or after; the task's start, the
  // statistics' start and the legs recorded the same. (The ETA and the ETE are computed every
  // fifth fix the program handled, the simulator's before the replay counted, so two replays
  // compute them at different fixes: the time of day they are computed from is checked against
  // the flight's by CheckTimesOfDay.)
  static void Compare(const Result& clean, const Result& damaged, int fix, const char* what) {
    SCOPED_TRACE(what);
    auto close = [](double a, double b) {
      return (std::isnan(a) && std::isnan(b)) || std::fabs(a - b) <= 0.01 * std::fabs(b) + 1e-9;
    };
    auto same = [&](const Seen& a, const Seen& b) {
      return close(a.task, b.task) && close(a.leg, b.leg) && close(a.climb, b.climb) && close(a.twenty, b.twenty) &&
             a.left == b.left;
    };
    int checked = 0, speeds = 0;
    // The first fix shows what the boxes held from before the replay.
    for (std::size_t d = 1; d < damaged.seen.size(); ++d) {
      const Seen& s = damaged.seen[d];
      for (std::size_t i = 1; i < clean.seen.size(); ++i) {
        if (clean.seen[i].time != s.time) continue;
        ++checked;
        if (clean.seen[i].task > 0) ++speeds;
        const bool near = same(s, clean.seen[i]) || same(s, clean.seen[i - 1]) ||
                          (i + 1 < clean.seen.size() && same(s, clean.seen[i + 1]));
        EXPECT_TRUE(near) << "at " << s.time << ": VTask " << s.task << " for " << clean.seen[i].task << ", VLeg "
                          << s.leg << " for " << clean.seen[i].leg << ", AvgT " << s.climb << " for "
                          << clean.seen[i].climb << ", Avg20 " << s.twenty << " for " << clean.seen[i].twenty
                          << ", TLeft " << s.left << " for " << clean.seen[i].left;
      }
    }
    EXPECT_GE(checked, static_cast<int>(clean.seen.size()) - 3);
    EXPECT_GE(speeds, 10);
    auto seconds = [](const SYSTEMTIME& t) { return t.wHour * 3600 + t.wMinute * 60 + t.wSecond; };
    EXPECT_LE(std::abs(seconds(damaged.started) - seconds(clean.started)), fix);
    EXPECT_LE(std::abs(damaged.statsStart - clean.statsStart), 1);
    ASSERT_EQ(damaged.count, clean.count);
    for (int i = 0; i < 2; ++i) EXPECT_NEAR(damaged.legs[i], clean.legs[i], 0.01 * clean.legs[i]) << "leg " << i + 1;
  }

  // Plays the undamaged stretch, then each damaged one, at a speed and a shift.
  void PlayDamaged(int speed, int shift, const std::vector<std::pair<const char*, Damage>>& cases) {
    ASSERT_NO_FATAL_FAILURE(Play(speed, nullptr, shift));
    if (IsSkipped()) return;
    CheckTimesOfDay(speed == 0 ? 4 : 40, speed == 0 ? 100 : 10);
    const Result clean = Ended();
    ASSERT_EQ(clean.count, 3);
    for (const auto& [what, damage] : cases) {
      Again();
      ASSERT_NO_FATAL_FAILURE(Play(speed, damage, shift));
      SCOPED_TRACE(what);
      CheckTimesOfDay(speed == 0 ? 4 : 40, speed == 0 ? 100 : 10);
      Compare(clean, Ended(), speed == 0 ? 4 : 40, what);
    }
  }
};

// The stretch's times from `from` on moved ahead.
void Ahead(std::vector<int>& times, std::size_t from, std::size_t count, int seconds) {
  for (std::size_t i = from; i < from + count; ++i) times[i] = (times[i] + seconds) % 86400;
}

// The index of the first record inside the first turnpoint's cylinder, among those played every
// `step` records.
std::size_t TurnpointReached(const std::vector<igc_test::BRecord>& records, std::size_t step) {
  const igc_test::BRecord* turnpoint = nullptr;
  for (const auto& b : records)
    if (b.seconds == kPointTimes[1]) turnpoint = &b;
  for (std::size_t i = 0; turnpoint && i < records.size(); i += step)
    if (records[i].seconds > kPointTimes[0] && Metres(records[i], *turnpoint) < kCylinder) return i;
  ADD_FAILURE() << "the turnpoint is not reached";
  return 1;
}

// The index of the record the task is started at (the first at or past the start's time).
std::size_t StartRecord(const std::vector<igc_test::BRecord>& records) {
  for (std::size_t i = 0; i < records.size(); ++i)
    if (records[i].seconds >= kPointTimes[0]) return i;
  return 0;
}

TEST_F(ReplayClock, AtX1TheClimbsSpeedsAndTimesAreThoseOfTheFlight) {
  ASSERT_NO_FATAL_FAILURE(Play(0));
  if (IsSkipped()) return;
  CheckClimbs(10);
  CheckSpeeds(100);
  CheckTwentySeconds(false, 50);
  CheckTimesOfDay(4, 100);
}

// At x1, each a test of its own (a replay at x1 is the longest part of an entry's time).
TEST_F(ReplayClock, AtX1RecordsAheadLeaveEveryFigureAsTheUndamagedFilesAre) {
  PlayDamaged(0, 0,
              {
                  {"five records an hour ahead", [](auto& t, auto&) { Ahead(t, 100, 5, 3600); }},
                  {"two records ten minutes ahead", [](auto& t, auto&) { Ahead(t, 150, 2, 600); }},
              });
}

TEST_F(ReplayClock, AtX1DamagedFirstRecordsLeaveEveryFigureAsTheUndamagedFilesAre) {
  PlayDamaged(0, 0,
              {
                  {"only the first record wrong", [](auto& t, auto&) { t[0] = 23 * 3600 + 59 * 60 + 50; }},
                  {"the first three records wrong",
                   [](auto& t, auto&) {
                     for (int i = 0; i < 3; ++i) t[static_cast<std::size_t>(i)] = 23 * 3600 + 59 * 60 + 50 + 4 * i;
                   }},
              });
}

TEST_F(ReplayClock, AtX1TaskPointsOnDamagedRecordsLeaveEveryFigureAsTheUndamagedFilesAre) {
  PlayDamaged(0, 0,
              {
                  {"the start taken on a damaged record", [](auto& t, auto& records) { Ahead(t, StartRecord(records), 1, 3600); }},
                  {"a turnpoint reached on damaged records",
                   [](auto& t, auto& records) { Ahead(t, TurnpointReached(records, 1), 3, 3600); }},
              });
}

TEST_F(ReplayClock, AtX10DamagedFixTimesLeaveEveryFigureAsTheUndamagedFilesAre) {
  PlayDamaged(1, 0,
              {
                  {"five records an hour ahead", [](auto& t, auto&) { Ahead(t, 98, 5, 3600); }},
                  {"only the first record wrong", [](auto& t, auto&) { t[0] = 23 * 3600 + 59 * 60 + 50; }},
                  {"a turnpoint reached on damaged records",
                   [](auto& t, auto& records) { Ahead(t, TurnpointReached(records, 10) - 1, 3, 3600); }},
              });
}

// The same flight at 01:38 UTC (a day's flying east of Europe), with a record of 23:59:59 in it.
TEST_F(ReplayClock, ADamagedFixTimeBeforeSixCountsNoDay) {
  PlayDamaged(0, -12 * 3600, {{"a record of 23:59:59", [](auto& t, auto&) { t[120] = 23 * 3600 + 59 * 60 + 59; }}});
}

// The same flight across a real midnight (from 23:50) with damaged records on both sides of it.
TEST_F(ReplayClock, DamagedFixTimesAcrossARealMidnight) {
  PlayDamaged(0, (23 * 3600 + 50 * 60) - kFrom,
              {{"records an hour ahead around midnight",
                [](auto& t, auto&) {
                  Ahead(t, 140, 3, 3600);  // before midnight
                  Ahead(t, 155, 2, 3600);  // after it
                  t[160] = 23 * 3600 + 59 * 60 + 59;
                }}});
}

// After a replayed task flight, Exit and a normal start: the statistics read back were kept on the
// flight's clock, and the boxes show the task speed recorded and no leg speed, never one measured
// from the flight's times on the device's clock.
TEST_F(ReplayClock, AfterARestartTheReplaysStatisticsShowAsRecorded) {
  ASSERT_NO_FATAL_FAILURE(Play(1));
  if (IsSkipped()) return;
  const Result replayed = Ended();
  ASSERT_EQ(replayed.count, 3);
  double distance = 0, time = 0;
  for (int i = 1; i < 3; ++i) {
    distance += app->stats.records[i].legDistance;
    time += app->stats.records[i].legTime;
  }
  char recorded[32];
  std::snprintf(recorded, sizeof recorded, "%.1f", distance * 3600.0 / time);
  // Exit: the task and the statistics as the program left them.
  StopProgram();
  const std::filesystem::path kept = device_folder() / "kept";
  std::filesystem::create_directories(kept);
  std::filesystem::path stats, tasks;
  for (const auto& e : std::filesystem::recursive_directory_iterator(device_folder() / "root")) {
    if (e.path().filename() == "KV_Stats.bin") stats = e.path();
    if (e.path().filename() == "KV_TASKS.xml") tasks = e.path();
  }
  ASSERT_FALSE(stats.empty());
  ASSERT_FALSE(tasks.empty());
  std::filesystem::copy_file(stats, kept / "stats", std::filesystem::copy_options::overwrite_existing);
  std::filesystem::copy_file(tasks, kept / "tasks", std::filesystem::copy_options::overwrite_existing);
  std::filesystem::remove(tasks);
  // A normal start. Its task points are user waypoints of the test, which a start does not read
  // from a file: they are added again and the start's reading of the tasks (and with them of the
  // statistics) is done once more with the files the Exit left.
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  ASSERT_TRUE(PumpUntil([&] { return FirstFixHandled(*app) && app->navBoxes.ready && FixesHeld(); }));
  {
    MainLockGuard lock(*app);
    AddTaskWaypoints();
    std::filesystem::copy_file(kept / "stats", stats, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy_file(kept / "tasks", tasks, std::filesystem::copy_options::overwrite_existing);
    const std::u16string path = app->dataFolder.Get() + u"\\KV_TASKS.xml";
    LoadTasksFile(*app, path.c_str());
    ASSERT_EQ(AchievedList().Size(), 3);
    ASSERT_EQ(app->stats.count, 3);
    app->navTarget = task_[3];  // the point left of the task, the target at the Exit
    EXPECT_EQ(app->stats.otherClock, 1);
    app->taskSpeedUnit = 7;
    for (std::int32_t box : {18, 19}) NavBoxSetOn(app->navBoxes, box, true);
  }
  int fixes = 0;
  std::int64_t last = NewestFixTime();
  ASSERT_TRUE(ClockUntil(1000, [&] {
    if (NewestFixTime() == last) return false;
    last = NewestFixTime();
    MainLockGuard lock(*app);
    EXPECT_EQ(app->stats.count, 3);
    EXPECT_EQ(app->navTarget.index, task_[3].index);
    EXPECT_EQ(Narrow(app->navBoxes.box[18].value), "");
    EXPECT_EQ(Narrow(app->navBoxes.box[19].value), recorded);
    return ++fixes == 5;
  }));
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
