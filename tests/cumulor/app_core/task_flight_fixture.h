// A flight of its own along the demonstration task, played in through the program's replay one
// fix at a time: the task and the statistics looked at by point names between two fixes.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "cumulor/app/core/main_lock.h"
#include "cumulor/app/core/navbox_link.h"
#include "cumulor/data/points/point_db.h"
#include "cumulor/data/task/task_slots.h"
#include "cumulor/map/navbox/nav_box_set.h"
#include "cumulor/nav/geo/geodesy.h"
#include "cumulor/nav/stats/flight_stats.h"
#include "program_fixture.h"
#include "tests/cumulor/nav_replay/igc_test_util.h"

namespace cumulor_test {

using Names = std::vector<std::string>;

// The demonstration task: the field, two turnpoints, the field again (degrees).
struct Place {
  double lat, lon;
};
inline constexpr Place kField{47.3, 11.0};
inline constexpr Place kNordkamm{48.05, 11.55};
inline constexpr double kMetresPerDegree = 111195.0;

// The point `along` metres on from `at` in the direction `bearing` (degrees) and `right` metres to
// the right of that line, on the flat round `at`.
inline Place Offset(Place at, double bearing, double along, double right) {
  constexpr double kPi = 3.141592653589793;
  const double b = bearing * kPi / 180.0;
  const double north = along * std::cos(b) - right * std::sin(b);
  const double east = along * std::sin(b) + right * std::cos(b);
  return Place{at.lat + north / kMetresPerDegree,
               at.lon + east / (kMetresPerDegree * std::cos(at.lat * kPi / 180.0))};
}

// The first leg's direction, field to Nordkamm (degrees).
inline double FirstLegBearing() {
  constexpr double kPi = 3.141592653589793;
  return std::atan2((kNordkamm.lon - kField.lon) * std::cos((kField.lat + kNordkamm.lat) / 2 * kPi / 180.0),
                    kNordkamm.lat - kField.lat) *
         180.0 / kPi;
}

// An IGC file of fixes every 4 s, 250 m apart, from 10:00 (apart from the simulator's fixes
// before the replay, at 12:00): through the start line 500 m right of the field from `startFrom`
// metres before it to 1.4 km past it, then, after a jump along the leg, past the first turnpoint
// 500 m left of it from `turnFrom` metres before it, into its sector (the quarter that faces away
// from the two legs) and on to 4 km past it.
inline std::string FirstLegFlight(const char* glider, double startFrom, double turnFrom) {
  const double leg = FirstLegBearing();
  std::string out = std::string("AXXX001\r\nHFDTE010626\r\nHFGIDGLIDERID:") + glider + "\r\n";
  int clock = 10 * 3600;
  auto fix = [&](Place p) {
    char line[64];
    std::snprintf(line, sizeof line, "B%02d%02d%02d%s%sA%05d%05d\r\n", clock / 3600, clock / 60 % 60, clock % 60,
                  igc_test::IgcCoordinate(p.lat, true).c_str(), igc_test::IgcCoordinate(p.lon, false).c_str(), 1500, 1525);
    out += line;
    clock += 4;
  };
  for (double along = -startFrom; along <= 1400; along += 250) fix(Offset(kField, leg, along, 500));
  clock += 1500;
  for (double along = -turnFrom; along <= 4000; along += 250) fix(Offset(kNordkamm, leg, along, -500));
  return out;
}

class TaskFlightTest : public ProgramTest {
 protected:
  // The task and the statistics as they stand, by point names.
  struct Look {
    std::string target;
    Names achieved;  // the most recent first
    Names booked;    // the statistics' records: the start, then each point achieved
    std::u16string box;
    bool startAllowed = false;
    std::uint32_t distance = 0;  // to the target, metres
    cumulor::GeoPoint centre;
  };
  static std::string Name(const cumulor::TaskPoint& p) {
    const char* name = cumulor::PointRefName(cumulor::PointRef{p.kind, p.index});
    return name ? name : "?";
  }
  Look LookNow() {
    cumulor::MainLockGuard guard(*app);
    Look look;
    look.target = Name(app->navTarget);
    for (const cumulor::TaskPoint& p : cumulor::AchievedList()) look.achieved.push_back(Name(p));
    {
      std::lock_guard stats(app->stats.lock);
      for (std::int32_t i = 0; i < app->stats.count && i < cumulor::kStatsRecords; ++i)
        look.booked.push_back(Name(app->stats.records[i].point));
    }
    look.box = app->navBoxes.box[cumulor::kNavBoxStart].value;
    look.startAllowed = cumulor::NavBoxStartAllowed().load();
    look.distance = cumulor::GeoDistance(app->mapCentre, cumulor::PointRefPosition(app->navTarget));
    look.centre = app->mapCentre;
    return look;
  }

  // The flight goes on, one fix at a time, until `done` holds of the task as it then stands (at
  // most `fixes` fixes; false too when a fix did not come to rest within test_wait::kHang, which
  // only a hang takes). The test's clock moves only while no fix is handled. On another thread
  // while the UI thread waits in a question or a dialog, which handles the window's messages
  // meanwhile.
  bool FlyUntil(const std::function<bool(const Look&)>& done, int fixes) {
    const bool uiThread = GetCurrentThreadId() == GetWindowThreadProcessId(app->mainWindow, nullptr);
    for (int n = 0;; ++n) {
      const auto deadline = std::chrono::steady_clock::now() + test_wait::kHang;
      while (!FixesHeld()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        if (uiThread) Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      if (done(LookNow())) return true;
      if (n == fixes) return false;
      const std::int32_t stored = Stored();
      const std::int64_t time = NewestFixTime();
      while ((Stored() == stored && NewestFixTime() == time) || !FixesHeld()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        if (uiThread) Pump();
        if (FixesHeld()) AdvanceClock(250);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
  }
};

}  // namespace cumulor_test
