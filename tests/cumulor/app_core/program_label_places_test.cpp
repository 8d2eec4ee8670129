// The airspace labels of the running program's map stay where they are when the map is drawn
// again with nothing moved: the frame of a pen release places each label where the frame of the
// fix before it did, while the wind arrow and text beside the aircraft change between fixes.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>

#include "cumulor/app/core/commands.h"
#include "cumulor/app/core/main_lock.h"
#include "cumulor/data/airspace/airspace_module.h"
#include "cumulor/nav/gps/gps_port.h"
#include "platform/display/display.h"
#include "program_fixture.h"

using namespace cumulor;
using cumulor_test::ProgramTest;

namespace {

class LabelPlaces : public ProgramTest {
 protected:
  void TearDown() override {
    StopProgram();
    ce::display::SetScreenSize(ce::display::kPortrait);
    ProgramTest::TearDown();
  }
  // The airspace labels the last frame placed, by name.
  std::map<std::string, RECT> Labels() {
    MainLockGuard lock(*app);
    std::map<std::string, RECT> labels;
    const std::int32_t scale = kZoomTable[app->zoomIndex];
    for (int g = 1; g < kAirspaceGroupCount; ++g)
      for (const AirspaceShape& shape : app->airspace.group[g].shapes) {
        if (shape.labelCount < 1 || !shape.inView || scale > shape.zoomLimit) continue;
        std::string name;
        for (const WCHAR* c = shape.name; *c; ++c) name += static_cast<char>(*c);
        labels[name] = shape.labelRects[0];
      }
    return labels;
  }
  static std::string Text(const std::map<std::string, RECT>& labels) {
    std::string out;
    for (const auto& [name, r] : labels)
      out += name + " " + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
             std::to_string(r.bottom) + "; ";
    return out;
  }
  void Settle() {
    for (int i = 0; i < 20; ++i) {
      Pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  void CompareRedraws(ce::display::ScreenSize size) {
    ASSERT_TRUE(ce::display::SetScreenSize(size));
    StartProgram();
    ASSERT_TRUE(PumpUntil([&] { return app->firstFixAwaited == 0 && app->navBoxes.ready; }));
    {
      std::lock_guard lock(app->gps.dataLock);  // the glider stands still
      app->gps.simulatorInput.speedMs = 0.0f;
      app->gps.simulatorInput.track = 0;
      app->gps.simulatorInput.course = 1;
    }
    // South-west of "DEMO CTA" its label and the other areas' labels lie round the aircraft.
    const GeoPoint glider{11 * 36000 + 33 * 600, 47 * 36000 + 37 * 600};
    SetGpsPosition(app->gps, glider);
    int compared = 0;
    for (const int zoom : {4, 5}) {
      SendMessageW(app->mainWindow, WM_COMMAND, kCmdZoomFirst + zoom, 0);
      // The wind the computer estimates changes between fixes: its arrow and text beside the
      // aircraft turn and grow.
      for (const auto& [direction, speed] : {std::pair{0, 0.0f}, std::pair{0, 12.0f}, std::pair{45, 20.0f},
                                             std::pair{180, 8.0f}, std::pair{300, 25.0f}, std::pair{90, 0.0f}}) {
        SCOPED_TRACE("zoom " + std::to_string(zoom) + ", wind " + std::to_string(direction) + "/" +
                     std::to_string(speed));
        RECT windText{};
        {
          MainLockGuard lock(*app);
          app->windDirection = direction;
          app->windSpeed = speed;
          windText = app->screen.gliderRect;
        }
        AdvanceClock(1000);  // a fix: its frame, the first with this wind
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        for (bool drawn = false; !drawn && std::chrono::steady_clock::now() < deadline;) {
          Settle();
          MainLockGuard lock(*app);
          drawn = !EqualRect(&windText, &app->screen.gliderRect);
        }
        Settle();
        bool centred = false;
        {
          MainLockGuard lock(*app);
          centred = app->mapCentre == glider;
        }
        const std::map<std::string, RECT> afterFix = Labels();
        if (!centred || afterFix.empty()) continue;
        // A tap of the pen on the free map: its release draws the map again.
        const LPARAM at = MAKELPARAM(20, static_cast<WORD>(app->mapRect.bottom / 2));
        PostMessageW(app->mainWindow, WM_LBUTTONDOWN, MK_LBUTTON, at);
        PostMessageW(app->mainWindow, WM_LBUTTONUP, 0, at);
        Settle();
        EXPECT_EQ(Text(Labels()), Text(afterFix));
        ++compared;
      }
    }
    EXPECT_GE(compared, 8);
  }
};

TEST_F(LabelPlaces, APenReleasePlacesTheAirspaceLabelsAsTheFixBeforeIt) {
  CompareRedraws(ce::display::kPortrait);
}

TEST_F(LabelPlaces, APenReleasePlacesTheAirspaceLabelsAsTheFixBeforeItOnTheLargeScreen) {
  CompareRedraws(ce::display::kVga);
}

}  // namespace
