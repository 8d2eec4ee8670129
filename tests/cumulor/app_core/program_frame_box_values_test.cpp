// The boxes whose values the frame itself gives (the required glide ratio "LDReq" and the "Start"
// box's step) are drawn by the frame of a fix as the next frame draws them: the fix that brings
// a new value draws its box fitted to it, not the box of the value before. The last frame is
// left as frame_box_values_<size>.png. The "Start" box offers its step for the target as it is
// when the frame is drawn: not for the turnpoint the fix of the frame has just reached, nor for
// a target changed on the task page since the last fix.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <tuple>
#include <vector>

#include "cumulor/app/core/commands.h"
#include "cumulor/app/core/gps_update.h"
#include "cumulor/app/core/main_lock.h"
#include "cumulor/app/core/map_ops.h"
#include "cumulor/app/core/navbox_link.h"
#include "cumulor/app/core/settings_document.h"
#include "cumulor/data/dialogs/task_page.h"
#include "cumulor/data/points/point_db.h"
#include "cumulor/data/task/task_rules.h"
#include "cumulor/data/task/task_slots.h"
#include "cumulor/map/browser_frame/waypoint_browser.h"
#include "cumulor/map/navbox/nav_box_set.h"
#include "cumulor/nav/geo/geodesy.h"
#include "cumulor/nav/gps/gps_port.h"
#include "platform/display/display.h"
#include "platform/gdi/gdi_surface.h"
#include "platform/text/utf.h"
#include "program_fixture.h"

using namespace cumulor;

namespace {

constexpr std::int32_t kRequiredRatioBoxNumber = 29;
constexpr WPARAM kCmdWaypointBrowser = 40085;  // opens at the task page

std::string BoxPlace(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

// A box as a frame left it: its value, its place and the pixels drawn there.
struct DrawnBox {
  std::string value;
  RECT rect{};
  std::vector<std::uint32_t> pixels;
};

class FrameBoxValues : public cumulor_test::ProgramTest {
 protected:
  DrawnBox Drawn(std::int32_t number) {
    MainLockGuard lock(*app);
    const NavBox& b = app->navBoxes.box[number];
    DrawnBox d;
    d.value = ce::text::ToUtf8(std::u16string(b.value));
    d.rect = b.rect;
    std::vector<std::uint32_t> all;
    int width = 0, height = 0;
    EXPECT_TRUE(ce::gdi::CopyBitmapPixels(app->screen.bitmap, all, width, height));
    for (LONG y = std::max<LONG>(b.rect.top, 0); y < std::min<LONG>(b.rect.bottom, height); ++y)
      for (LONG x = std::max<LONG>(b.rect.left, 0); x < std::min<LONG>(b.rect.right, width); ++x)
        d.pixels.push_back(all[static_cast<std::size_t>(y) * width + x]);
    return d;
  }

  // One fix of the glider at `at`, handled to its end (its frame drawn), and no fix after it: the
  // clock moves on by a step of the simulator only while the fixes are held, until a fix at `at`
  // has been handled; then it stands still, so the simulator stores no other fix until the test
  // moves the clock again. The "Start" box then shows `start` (when given).
  void FixAt(const GeoPoint& at, const std::u16string& start) {
    SetGpsPosition(app->gps, at);
    ASSERT_TRUE(ClockUntil(1000, [&] { return MapCentre() == at; }));
    if (start.empty()) return;
    MainLockGuard lock(*app);
    EXPECT_EQ(ce::text::ToUtf8(std::u16string(app->navBoxes.box[kNavBoxStart].value)), ce::text::ToUtf8(start));
  }

  // The boxes as the fix's frame drew them and as the next frame (a redraw, nothing changed)
  // draws them: the same values, places and pixels.
  void CompareWithTheNextFrame(const std::string& step) {
    SCOPED_TRACE(step);
    const DrawnBox start = Drawn(kNavBoxStart), ratio = Drawn(kRequiredRatioBoxNumber);
    RefreshMapWindow(*app);
    for (const auto& [name, fix, next] : {std::tuple{"Start", start, Drawn(kNavBoxStart)},
                                          std::tuple{"LDReq", ratio, Drawn(kRequiredRatioBoxNumber)}}) {
      SCOPED_TRACE(name);
      EXPECT_EQ(fix.value, next.value);
      EXPECT_EQ(BoxPlace(fix.rect), BoxPlace(next.rect)) << fix.value;
      EXPECT_TRUE(fix.pixels == next.pixels) << "the fix's frame drew the box other than the next frame";
    }
  }

  // The program started at `size` with the glider standing where the test puts it and the "Start"
  // box shown.
  void StartStill(ce::display::ScreenSize size) {
    ASSERT_TRUE(ce::display::SetScreenSize(size));
    StartProgram();
    ASSERT_TRUE(PumpUntil([&] { return cumulor::FirstFixHandled(*app) && app->navBoxes.ready; }));
    {
      std::lock_guard lock(app->gps.dataLock);  // the glider goes only where the test puts it
      app->gps.simulatorInput.speedMs = 0.0f;
      app->gps.simulatorInput.track = 0;
      app->gps.simulatorInput.course = 1;
    }
    MainLockGuard lock(*app);
    NavBoxSetOn(app->navBoxes, kNavBoxStart, true);
  }

  void Run(ce::display::ScreenSize size) {
    StartStill(size);
    if (HasFatalFailure()) return;
    TaskPoint target{};
    {
      MainLockGuard lock(*app);
      app->finalGlideOn = 1;
      NavBoxSetOn(app->navBoxes, kRequiredRatioBoxNumber, true);
      ASSERT_GE(ActiveTask().Size(), 2);
      ASSERT_EQ(AchievedList().Size(), 0);
      target = ActiveTask()[0];
    }
    // About 33 km south of the first point: no step to take; then 4 km north of it, within the
    // distance at which the box offers the start; started, 4 km south of the next point, on the
    // side its leg comes from: outside the sector that reaches it, so that a fix checking the task
    // (every third of the simulator's) leaves the task as it is.
    const GeoPoint first = PointRefPosition(target);
    FixAt(GeoPoint{first.lon, first.lat - 10800}, u"");
    FixAt(GeoPoint{first.lon, first.lat + 1300}, u"Start");
    CompareWithTheNextFrame("the start offered");
    SendMessageW(app->mainWindow, WM_COMMAND, kCmdTaskStart, 0);
    {
      MainLockGuard lock(*app);
      ASSERT_EQ(AchievedList().Size(), 1);
      ASSERT_GE(ActiveTask().Size(), 1);
      target = ActiveTask()[0];
    }
    const GeoPoint next = PointRefPosition(target);
    FixAt(GeoPoint{next.lon, next.lat - 1300}, u"Next Wpt");
    CompareWithTheNextFrame("the next point offered");
    MainLockGuard lock(*app);  // the frame is not drawn while the picture is taken
    EXPECT_TRUE(ce::display::SaveScreenshot("frame_box_values_" + std::to_string(size.width) + "x" +
                                            std::to_string(size.height) + ".png"));
  }
};

TEST_F(FrameBoxValues, TheFixsFrameDrawsTheBoxesFittedToTheirNewValuesAt240x320) { Run(ce::display::kPortrait); }

TEST_F(FrameBoxValues, TheFixsFrameDrawsTheBoxesFittedToTheirNewValuesAt480x640) { Run(ce::display::kVga); }

// The task started, with the task moved on by itself at each turnpoint reached, as the pilot sets it:
// the turnpoint the glider flies to and the point after it.
class StepOffered : public FrameBoxValues {
 protected:
  void SetUp() override {
    FrameBoxValues::SetUp();
    StartStill(ce::display::kPortrait);
    if (HasFatalFailure()) return;
    // (the notify thread reads the options while the frames are drawn)
    std::atomic_ref<std::uint32_t>(KeptSettings().options[1]).fetch_or(1u << 2);
    SendMessageW(app->mainWindow, WM_COMMAND, kCmdTaskStart, 0);
    MainLockGuard lock(*app);
    ASSERT_EQ(AchievedList().Size(), 1);
    ASSERT_GE(ActiveTask().Size(), 2);
    turn = ActiveTask()[0];
    next = ActiveTask()[1];
  }

  // Whether the "Start" box offers its step, as the last frame left it.
  bool Offered() {
    MainLockGuard lock(*app);
    return NavBoxStartAllowed().load();
  }
  bool Targets(const TaskPoint& point) {
    MainLockGuard lock(*app);
    return app->navTarget.kind == point.kind && app->navTarget.index == point.index;
  }

  // A place 2 km from the turnpoint, inside its sector or not, and far enough from the point after
  // it that no step towards that one is offered there.
  GeoPoint NearTheTurnpoint(bool inSector) {
    MainLockGuard lock(*app);
    const GeoPoint at = PointRefPosition(turn), after = PointRefPosition(next);
    for (int degrees = 0; degrees < 360; degrees += 10) {
      GeoPoint p{};
      GeoDestination(at.lon, at.lat, 2000, degrees * 3.14159265358979323846 / 180, p);
      if ((InTurnpointSector(*app, p, GeoDistance(p, at)) != 0) == inSector && GeoDistance(p, after) > 6000) return p;
    }
    ADD_FAILURE() << "no place " << (inSector ? "in" : "outside") << " the sector";
    return at;
  }

  TaskPoint turn, next;
};

// The fix that finds the glider in the turnpoint's sector moves the task on to the next point; the
// frame of that fix, like every frame after it, offers no step while the next point is far: a tap
// on the box would skip it.
TEST_F(StepOffered, NotTowardsAFarPointRightAfterTheFixThatReachedTheTurnpoint) {
  ASSERT_NE(Rules().rule[kRuleOnTask].type, 2) << "the demonstration task has sectors";
  FixAt(NearTheTurnpoint(false), u"Next Wpt");
  EXPECT_TRUE(Offered());
  const GeoPoint inside = NearTheTurnpoint(true);
  SetGpsPosition(app->gps, inside);
  // (a fix checks the task every third of the simulator's)
  ASSERT_TRUE(ClockUntil(1000, [&] {
    MainLockGuard lock(*app);
    return AchievedList().Size() == 2;
  }));
  EXPECT_EQ(MapCentre(), inside);
  EXPECT_TRUE(Targets(next));
  EXPECT_FALSE(Offered()) << "the frame of the fix that moved the task on";
  RefreshMapWindow(*app);
  EXPECT_FALSE(Offered()) << "the next frame";
}

// A target changed on the task page counts in the frame drawn when the page closes, not only from
// the next fix on.
TEST_F(StepOffered, ForTheTargetTheTaskPageLeft) {
  FixAt(NearTheTurnpoint(false), u"Next Wpt");
  EXPECT_TRUE(Offered());
  using namespace ce::scripted::steps;
  auto& user = ce::scripted::User::Get();
  const struct {
    const char* entry;
    UINT command;
    TaskPoint target;
    bool offered;
  } steps[] = {{"NEXT WPT", kCmdTaskNext, next, false}, {"PREVIOUS WPT", kCmdTaskPrevious, turn, true}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.entry);
    user.AnswerDialog({Click(kIdTaskMenu), Click(kIdBrowserClose)});
    user.AnswerMenu(step.command);
    SendMessageW(app->mainWindow, WM_COMMAND, kCmdWaypointBrowser, 0);
    EXPECT_TRUE(Targets(step.target));
    EXPECT_EQ(Offered(), step.offered);
  }
  for (const auto& shown : user.shown()) EXPECT_TRUE(shown.scripted) << ce::text::ToUtf8(shown.title);
}

}  // namespace
