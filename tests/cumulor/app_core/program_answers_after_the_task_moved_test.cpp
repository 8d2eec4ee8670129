// "Navigate to NEXT Waypoint?", asked by a tap on the "Start" box, waits for the pilot while the
// fixes go on. A flight of its own played in through the program's replay along the demonstration
// task: the box tapped 4 km before the start line, then 4.9 km before the first turnpoint. Answered
// at once, "Yes" starts the task and moves on to the second turnpoint; answered only after the fixes
// crossed the line (or entered the sector) and moved the task by themselves, it does nothing: the
// target stays where the fixes put it and no point the glider did not reach is booked.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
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

using namespace cumulor;

namespace {

using Names = std::vector<std::string>;

constexpr double kPi = 3.141592653589793;
constexpr double kMetresPerDegree = 111195.0;
constexpr const WCHAR* kFlight = u"\\My Documents\\Answers.igc";

// The demonstration task: the field, two turnpoints, the field again (degrees).
struct Place {
  double lat, lon;
};
constexpr Place kField{47.3, 11.0};
constexpr Place kNordkamm{48.05, 11.55};

// The point `along` metres on from `at` in the direction `bearing` (degrees) and `right` metres to
// the right of that line, on the flat round `at`.
Place Offset(Place at, double bearing, double along, double right) {
  const double b = bearing * kPi / 180.0;
  const double north = along * std::cos(b) - right * std::sin(b);
  const double east = along * std::sin(b) + right * std::cos(b);
  return Place{at.lat + north / kMetresPerDegree,
               at.lon + east / (kMetresPerDegree * std::cos(at.lat * kPi / 180.0))};
}

// A fix every 4 s, 250 m apart: through the start line 500 m right of the field (the box's tap
// 4.1 km before it), then, after a jump along the leg, past the first turnpoint 500 m left of it,
// into its sector (the quarter that faces away from the two legs) and on.
std::string AnswersFlight() {
  const double leg = std::atan2((kNordkamm.lon - kField.lon) * std::cos((kField.lat + kNordkamm.lat) / 2 * kPi / 180.0),
                                kNordkamm.lat - kField.lat) * 180.0 / kPi;
  std::string out = "AXXX001\r\nHFDTE010626\r\nHFGIDGLIDERID:ANSWERS\r\n";
  int clock = 10 * 3600;  // apart from the simulator's fixes before the replay (12:00)
  auto fix = [&](Place p) {
    char line[64];
    std::snprintf(line, sizeof line, "B%02d%02d%02d%s%sA%05d%05d\r\n", clock / 3600, clock / 60 % 60, clock % 60,
                  igc_test::IgcCoordinate(p.lat, true).c_str(), igc_test::IgcCoordinate(p.lon, false).c_str(), 1500, 1525);
    out += line;
    clock += 4;
  };
  for (double along = -4100; along <= 1400; along += 250) fix(Offset(kField, leg, along, 500));
  clock += 1500;
  for (double along = -6100; along <= 4000; along += 250) fix(Offset(kNordkamm, leg, along, -500));
  return out;
}

class AnswerAfterTheTaskMoved : public cumulor_test::ProgramTest {
 protected:
  // The task and the statistics as they stand, by point names.
  struct Look {
    std::string target;
    Names achieved;  // the most recent first
    Names booked;    // the statistics' records: the start, then each point achieved
    std::u16string box;
    bool startAllowed = false;
    std::uint32_t distance = 0;  // to the target, metres
    GeoPoint centre;
  };
  static std::string Name(const TaskPoint& p) {
    const char* name = PointRefName(PointRef{p.kind, p.index});
    return name ? name : "?";
  }
  Look LookNow() {
    MainLockGuard guard(*app);
    Look look;
    look.target = Name(app->navTarget);
    for (const TaskPoint& p : AchievedList()) look.achieved.push_back(Name(p));
    {
      std::lock_guard stats(app->stats.lock);
      for (std::int32_t i = 0; i < app->stats.count && i < kStatsRecords; ++i)
        look.booked.push_back(Name(app->stats.records[i].point));
    }
    look.box = app->navBoxes.box[kNavBoxStart].value;
    look.startAllowed = NavBoxStartAllowed().load();
    look.distance = GeoDistance(app->mapCentre, PointRefPosition(app->navTarget));
    look.centre = app->mapCentre;
    return look;
  }

  // The flight goes on, one fix at a time, until `done` holds of the task as it then stands (at
  // most `fixes` fixes). The test's clock moves only while no fix is handled. On another thread
  // while the UI thread waits in a question, which handles the window's messages meanwhile.
  bool FlyUntil(const std::function<bool(const Look&)>& done, int fixes) {
    const bool uiThread = GetCurrentThreadId() == GetWindowThreadProcessId(app->mainWindow, nullptr);
    for (int n = 0;; ++n) {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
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

  // The pen taps the "Start" box. Answered late: while its question is open the fixes go on until
  // `moved` holds of the task (false when they did not), and only then the pilot says "Yes".
  // Answered in time: "Yes" at once.
  bool TapStartAndSayYes(bool late, const std::function<bool(const Look&)>& moved) {
    auto& user = ce::scripted::User::Get();
    RECT box{};
    {
      MainLockGuard guard(*app);
      box = app->navBoxes.box[kNavBoxStart].rect;
    }
    const LPARAM at =
        MAKELPARAM(static_cast<WORD>((box.left + box.right) / 2), static_cast<WORD>((box.top + box.bottom) / 2));
    const std::size_t asked = user.shown().size();
    std::size_t boxes = 0;
    for (const auto& shown : user.shown()) boxes += shown.kind == ce::scripted::Kind::kBox ? 1 : 0;
    bool movedMeanwhile = false;
    std::thread pilot;
    if (late) {
      user.HoldUnanswered(true);
      pilot = std::thread([&] {
        if (user.WaitShown(ce::scripted::Kind::kBox, boxes + 1, std::chrono::seconds(20)))
          movedMeanwhile = FlyUntil(moved, 60);
        user.AnswerBox(IDYES);
      });
    } else {
      user.AnswerBox(IDYES);
    }
    SendMessageW(app->mainWindow, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(app->mainWindow, WM_LBUTTONUP, 0, at);  // returns once the answer was acted on
    if (pilot.joinable()) pilot.join();
    user.HoldUnanswered(false);
    Pump();
    const std::vector<ce::scripted::Shown> shown = user.shown();
    EXPECT_EQ(shown.size(), asked + 1);
    if (shown.size() == asked + 1) {
      EXPECT_EQ(shown.back().title, u"Next Wpt");
      EXPECT_EQ(shown.back().result, IDYES);
    }
    return !late || movedMeanwhile;
  }

  void Fly(bool late) {
    std::ofstream(device_folder() / "root" / "My Documents" / "Answers.igc", std::ios::binary) << AnswersFlight();
    StartFlight(ce::display::kPortrait, kFlight);
    if (HasFatalFailure()) return;
    // The first fix of the flight, 4.1 km before the line: the box offers the start.
    ASSERT_TRUE(FlyUntil([](const Look& l) { return l.distance > 4000 && l.distance < 4500; }, 3));
    Look look = LookNow();
    ASSERT_EQ(look.target, "Demo Field");
    ASSERT_TRUE(look.achieved.empty());
    ASSERT_TRUE(look.startAllowed);
    ASSERT_EQ(look.box, u"Start");

    ASSERT_TRUE(TapStartAndSayYes(late, [](const Look& l) { return !l.achieved.empty(); }))
        << "the task did not start while the question was open";
    look = LookNow();
    EXPECT_EQ(look.target, "Nordkamm");
    EXPECT_EQ(look.achieved, Names{"Demo Field"});
    EXPECT_EQ(look.booked, Names{"Demo Field"});

    // On to the first turnpoint: the box offers the next point 5 km before it.
    ASSERT_TRUE(FlyUntil([](const Look& l) { return l.startAllowed; }, 40));
    look = LookNow();
    ASSERT_EQ(look.box, u"Next Wpt");
    ASSERT_EQ(look.target, "Nordkamm");
    ASSERT_GT(look.distance, 4000u);

    ASSERT_TRUE(TapStartAndSayYes(late, [](const Look& l) { return l.target != "Nordkamm"; }))
        << "the turnpoint was not reached while the question was open";
    const Names flown{"Demo Field", "Nordkamm"};
    look = LookNow();
    EXPECT_EQ(look.target, "Ostgrat");
    EXPECT_EQ(look.achieved, (Names{"Nordkamm", "Demo Field"}));
    EXPECT_EQ(look.booked, flown);

    // Past the turnpoint and on, 2.5 km north of it: nothing else is reached.
    const std::int32_t north = static_cast<std::int32_t>((kNordkamm.lat + 2500 / kMetresPerDegree) * 36000);
    ASSERT_TRUE(FlyUntil([&](const Look& l) { return l.centre.lat > north; }, 40));
    look = LookNow();
    EXPECT_EQ(look.target, "Ostgrat");
    EXPECT_EQ(look.achieved, (Names{"Nordkamm", "Demo Field"}));
    EXPECT_EQ(look.booked, flown);
  }
};

TEST_F(AnswerAfterTheTaskMoved, AYesAfterTheLineAndTheSectorMovesNothing) { Fly(true); }
TEST_F(AnswerAfterTheTaskMoved, AYesInTimeStartsAndMovesOn) { Fly(false); }

}  // namespace
