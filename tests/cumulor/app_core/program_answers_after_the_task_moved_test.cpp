// "Navigate to NEXT Waypoint?", asked by a tap on the "Start" box, waits for the pilot while the
// fixes go on. A flight of its own played in through the program's replay along the demonstration
// task: the box tapped 4 km before the start line, then 4.9 km before the first turnpoint. Answered
// at once, "Yes" starts the task and moves on to the second turnpoint; answered only after the fixes
// crossed the line (or entered the sector) and moved the task by themselves, it does nothing: the
// target stays where the fixes put it and no point the glider did not reach is booked.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "task_flight_fixture.h"

using namespace cumulor;
using cumulor_test::kMetresPerDegree;
using cumulor_test::kNordkamm;
using cumulor_test::Names;

namespace {

constexpr const WCHAR* kFlight = u"\\My Documents\\Answers.igc";

class AnswerAfterTheTaskMoved : public cumulor_test::TaskFlightTest {
 protected:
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
        if (user.WaitShown(ce::scripted::Kind::kBox, boxes + 1, test_wait::kHang))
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
    std::ofstream(device_folder() / "root" / "My Documents" / "Answers.igc", std::ios::binary) << cumulor_test::FirstLegFlight("ANSWERS", 4100, 6100);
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
