// Zoom commands while the running program draws the frames of its fixes: the simulator's glider
// flies, a fix at a time on the test's clock, and while each fix is handled and its frame drawn on
// the GPS notify thread the UI thread keeps taking the zoom menu's entries, the zoom keys' steps
// and the re-centre. Each command changes the zoom, the scale and the view the frame draws from;
// under ThreadSanitizer a change that does not exclude the frame is reported. The map ends at the
// zoom the last command chose, at that zoom's scale.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <iterator>
#include <string>
#include <thread>

#include "cumulor/app/core/commands.h"
#include "cumulor/app/core/gps_update.h"
#include "cumulor/app/core/main_lock.h"
#include "cumulor/nav/gps/gps_mode_loop.h"
#include "platform/display/display.h"
#include "program_fixture.h"

using namespace cumulor;

namespace {

class ZoomInFlight : public cumulor_test::ProgramTest {
 protected:
  void Send(WORD command) { SendMessageW(app->mainWindow, WM_COMMAND, command, 0); }
};

TEST_F(ZoomInFlight, ZoomsAndRecentresWhileTheFixesFramesAreDrawnLeaveTheMapAtTheLastZoom) {
  ASSERT_TRUE(ce::display::SetScreenSize(ce::display::kPortrait));
  StartProgram();
  ASSERT_TRUE(PumpUntil([&] { return FirstFixHandled(*app) && app->navBoxes.ready; }));
  SimulatorSetCourse(app->gps, 40.0f, 45);  // the glider moves on at each fix
  const WORD commands[] = {kCmdZoomFirst + 3, kCmdZoomCloser, kCmdZoomFirst + 8, kCmdZoomWider,
                           kCmdRecentre,      kCmdZoomFirst + 5, kCmdZoomWider, kCmdZoomFirst + 1};
  std::size_t next = 0;
  for (int fix = 0; fix < 20; ++fix) {
    SCOPED_TRACE("fix " + std::to_string(fix));
    FixWhileSending([&] { Send(commands[next++ % std::size(commands)]); });
  }

  constexpr std::int32_t kLast = 4;
  Send(kCmdZoomFirst + kLast);
  FixWhileSending(nullptr);
  MainLockGuard lock(*app);
  EXPECT_EQ(app->zoomIndex, kLast);
  EXPECT_EQ(app->map.scale, kZoomTable[kLast]);
}

}  // namespace
