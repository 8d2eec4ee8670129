// Navigation boxes switched on and off in the box list while the running program draws the frames
// of its fixes: the simulator's glider flies, a fix at a time on the test's clock, and while each
// fix is handled and its frame drawn on the GPS notify thread the UI thread keeps opening the box
// list and ticking or clearing a box. Each tick lays the set out again, which the frame reads and
// fits to its values; under ThreadSanitizer a change that does not exclude the frame is reported.
// The set ends with the boxes the last ticks left.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <thread>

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
  // As the pilot does it: the box list, the box's page, its check, OK.
  void Tick(std::int32_t box) {
    ce::scripted::User::Get().AnswerDialog(
        {Select(kIdBoxTabs, (box - 1) / 10), Click(kIdFirstBoxCheck + (box - 1) % 10), Click(kIdBoxListOk)});
    SendMessageW(app->mainWindow, WM_COMMAND, kCmdBoxList, 0);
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
  std::size_t next = 0;
  for (int fix = 0; fix < 12; ++fix) {
    SCOPED_TRACE("fix " + std::to_string(fix));
    FixWhileSending([&] {
      const std::int32_t box = boxes[next++ % std::size(boxes)];
      Tick(box);
      on[box] = !on[box];
      // A pause between the lists: the handling draws no frame while a list is up, and one that
      // found none up goes on drawing while the next list is ticked.
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    });
  }
  FixWhileSending(nullptr);
  MainLockGuard lock(*app);
  for (const auto& [box, shown] : on) EXPECT_EQ(app->navBoxes.on[box] != 0, shown) << "box " << box;
  for (const auto& shown : ce::scripted::User::Get().shown()) EXPECT_TRUE(shown.scripted) << ce::text::ToUtf8(shown.title);
}

}  // namespace
