// Navigation boxes switched on and off in the box list while the running program draws the frames
// of its fixes: the simulator's glider flies, a fix at a time on the test's clock, and while a fix's
// frame is being drawn on the GPS notify thread the UI thread opens the box list and ticks a box's
// check over and over. Each tick lays the set out again, which the frame reads and fits to its
// values; under ThreadSanitizer a change that does not exclude the frame is reported. The handling
// draws no frame while a list is up, so a list opened at any other time meets no frame: the lists
// open only while a frame holds the main lock (the handling takes it besides only for moments).
// The set ends with the boxes the ticks left, laid out on the map with no two meeting.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "cumulor/app/core/gps_update.h"
#include "cumulor/app/core/main_lock.h"
#include "cumulor/map/navbox/nav_box_set.h"
#include "cumulor/nav/gps/gps_mode_loop.h"
#include "platform/display/display.h"
#include "platform/text/utf.h"
#include "program_fixture.h"

using namespace cumulor;
using namespace ce::scripted::steps;

namespace {

class BoxListInFlight : public cumulor_test::ProgramTest {
 protected:
  // As the pilot does it: the box list, the box's page, its check `times` times, OK.
  void Tick(std::int32_t box, int times) {
    std::vector<ce::scripted::Step> steps{Select(kIdBoxTabs, (box - 1) / 10)};
    for (int t = 0; t < times; ++t) steps.push_back(Click(kIdFirstBoxCheck + (box - 1) % 10));
    steps.push_back(Click(kIdBoxListOk));
    ce::scripted::User::Get().AnswerDialog(std::move(steps));
    SendMessageW(app->mainWindow, WM_COMMAND, kCmdBoxList, 0);
  }
  // A fix's frame is being drawn: a fix is being handled, and another thread holds the main lock.
  bool FrameBeingDrawn() {
    if (FirstFixHandled(*app)) return false;
    if (!TryEnterCriticalSection(&app->mainLock)) return true;
    LeaveCriticalSection(&app->mainLock);
    return false;
  }
};

TEST_F(BoxListInFlight, BoxesTickedWhileTheFixesFramesAreDrawnEndAsTheLastTicksLeftThem) {
  ASSERT_TRUE(ce::display::SetScreenSize(ce::display::kPortrait));
  StartProgram();
  ASSERT_TRUE(PumpUntil([&] { return FirstFixHandled(*app) && app->navBoxes.ready; }));
  SimulatorSetCourse(app->gps, 40.0f, 45);  // the glider moves on at each fix
  // Boxes of every page of the list, wide values (the grid, the radial) among them.
  const std::int32_t boxes[] = {9, 14, 22, 29, 32, 5};
  std::map<std::int32_t, bool> on;
  {
    MainLockGuard lock(*app);
    for (const std::int32_t box : boxes) on[box] = app->navBoxes.on[box] != 0;
  }
  // A full set: each tick lays out many boxes, and each frame draws them.
  {
    std::vector<ce::scripted::Step> steps{Select(kIdBoxTabs, 0)};
    for (std::int32_t box = 1; box <= 10; ++box)
      if (!app->navBoxes.on[box] && on.count(box) == 0) steps.push_back(Click(kIdFirstBoxCheck + box - 1));
    steps.push_back(Select(kIdBoxTabs, 1));
    for (std::int32_t box = 11; box <= 16; ++box)
      if (!app->navBoxes.on[box] && on.count(box) == 0) steps.push_back(Click(kIdFirstBoxCheck + box - 11));
    steps.push_back(Click(kIdBoxListOk));
    ce::scripted::User::Get().AnswerDialog(std::move(steps));
    SendMessageW(app->mainWindow, WM_COMMAND, kCmdBoxList, 0);
  }
  // Each list ticks its box an odd number of times: the box ends switched the other way.
  constexpr int kTicks = 31;
  constexpr int kLists = 16;
  std::size_t next = 0;
  for (int fix = 0; fix < 20 * kLists && next < kLists; ++fix) {
    SCOPED_TRACE("fix " + std::to_string(fix));
    bool ticked = false;
    FixWhileSending([&] {
      if (ticked || !FrameBeingDrawn()) return;
      const std::int32_t box = boxes[next++ % std::size(boxes)];
      Tick(box, kTicks);
      on[box] = !on[box];
      ticked = true;
    });
  }
  ASSERT_EQ(next, std::size_t{kLists}) << "lists opened while a frame was drawn";
  FixWhileSending(nullptr);
  MainLockGuard lock(*app);
  for (const auto& [box, shown] : on) EXPECT_EQ(app->navBoxes.on[box] != 0, shown) << "box " << box;
  // A layout the frames did not tear: the shown boxes lie on the map, clear of each other.
  const NavBoxSet& set = app->navBoxes;
  for (std::int32_t n = 1; n <= kNavBoxLast; ++n) {
    if (!set.on[n]) continue;
    const RECT& r = set.box[n].rect;
    EXPECT_TRUE(r.left >= set.area.left && r.top >= set.area.top && r.right <= set.area.right &&
                r.bottom <= set.area.bottom && r.left < r.right && r.top < r.bottom)
        << "box " << n;
    for (std::int32_t m = n + 1; m <= kNavBoxLast; ++m) {
      const RECT& q = set.box[m].rect;
      if (set.on[m]) {
        EXPECT_FALSE(r.left < q.right && q.left < r.right && r.top < q.bottom && q.top < r.bottom) << n << " and " << m;
      }
    }
  }
  for (const auto& shown : ce::scripted::User::Get().shown()) EXPECT_TRUE(shown.scripted) << ce::text::ToUtf8(shown.title);
}

}  // namespace
