// The airspace labels of the running program's map stay where they are when the map is drawn
// again with nothing moved: the frame of a pen release places each label where the frame of the
// fix before it did, while the wind arrow and text beside the aircraft change between fixes. No
// label of an airspace or a point is drawn across the wind arrow.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "cumulor/app/core/commands.h"
#include "cumulor/app/core/main_lock.h"
#include "cumulor/app/core/map_layers_link.h"
#include "cumulor/app/core/settings_document.h"
#include "cumulor/data/airspace/airspace_module.h"
#include "cumulor/data/points/point_db.h"
#include "cumulor/map/draw/map_marks.h"
#include "cumulor/nav/gps/gps_port.h"
#include "platform/display/display.h"
#include "program_fixture.h"

using namespace cumulor;
using cumulor_test::ProgramTest;

namespace {

class LabelPlaces : public ProgramTest {
 protected:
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
  // The window's messages answered and the fixes held (none waiting or being drawn).
  void Settle() { EXPECT_TRUE(AwaitFixesHeld()) << "no fix came to rest"; }

  // The program at that size, its glider standing south-west of "DEMO CTA", where its label and
  // the other areas' labels lie round the aircraft.
  GeoPoint StartStill(ce::display::ScreenSize size) {
    EXPECT_TRUE(ce::display::SetScreenSize(size));
    StartProgram();
    EXPECT_TRUE(PumpUntil([&] { return cumulor::FirstFixHandled(*app) && app->navBoxes.ready; }));
    {
      std::lock_guard lock(app->gps.dataLock);  // the glider stands still
      app->gps.simulatorInput.speedMs = 0.0f;
      app->gps.simulatorInput.track = 0;
      app->gps.simulatorInput.course = 1;
    }
    const GeoPoint glider{11 * 36000 + 33 * 600, 47 * 36000 + 37 * 600};
    SetGpsPosition(app->gps, glider);
    return glider;
  }
  // A fix with this wind (the computer's estimate changes between fixes), once its frame is drawn:
  // the wind is set while no fix is handled, and the next fix is handled to its end.
  void FixWithWind(std::int32_t direction, float speed) {
    ASSERT_TRUE(AwaitFixesHeld()) << "no fix came to rest";
    {
      MainLockGuard lock(*app);
      app->windDirection = direction;
      app->windSpeed = speed;
    }
    NextFix();  // its frame, the first with this wind
  }

  void CompareRedraws(ce::display::ScreenSize size) {
    const GeoPoint glider = StartStill(size);
    int compared = 0;
    for (const int zoom : {4, 5}) {
      SendMessageW(app->mainWindow, WM_COMMAND, kCmdZoomFirst + zoom, 0);
      // The wind's arrow and text beside the aircraft turn and grow.
      for (const auto& [direction, speed] : {std::pair{0, 0.0f}, std::pair{0, 12.0f}, std::pair{45, 20.0f},
                                             std::pair{180, 8.0f}, std::pair{300, 25.0f}, std::pair{90, 0.0f}}) {
        SCOPED_TRACE("zoom " + std::to_string(zoom) + ", wind " + std::to_string(direction) + "/" +
                     std::to_string(speed));
        ASSERT_NO_FATAL_FAILURE(FixWithWind(direction, speed));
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

  // The labels of the last frame that no label may cross: the airspaces' and the labels beside
  // airports and waypoints (an entry of a point without a label is its symbol, which stays where
  // the point is).
  std::vector<std::pair<std::string, RECT>> DrawnLabels() {
    std::vector<std::pair<std::string, RECT>> labels;
    const std::int32_t scale = kZoomTable[app->zoomIndex];
    for (int g = 1; g < kAirspaceGroupCount; ++g)
      for (const AirspaceShape& shape : app->airspace.group[g].shapes) {
        if (!shape.inView || scale > shape.zoomLimit) continue;
        std::string name;
        for (const WCHAR* c = shape.name; *c; ++c) name += static_cast<char>(*c);
        for (std::int32_t i = 0; i < shape.labelCount; ++i) labels.emplace_back(name, shape.labelRects[i]);
      }
    for (const LabelEntry& e : FrameLabels().entries) {
      POINT at{};
      MapWorldToScreen(app->map, at, PointRefRecordPosition(PointRef{e.kind, e.index}));
      const RECT symbol = MapPointSymbolBox(app->map, at);
      const RECT unnamed{at.x - 13, at.y - 13, at.x + 13, at.y + 13};
      if (EqualRect(&e.rect, &symbol) || EqualRect(&e.rect, &unnamed)) continue;
      labels.emplace_back("point " + std::to_string(e.kind) + "/" + std::to_string(e.index), e.rect);
    }
    return labels;
  }

  // After fixes with winds of every quarter, long arrows among them, no label lies across the
  // arrow drawn from the aircraft (its shaft sampled every half pixel).
  void NoLabelOnTheArrow(ce::display::ScreenSize size) {
    StartStill(size);
    std::size_t looked = 0;
    for (const int zoom : {4, 5}) {
      SendMessageW(app->mainWindow, WM_COMMAND, kCmdZoomFirst + zoom, 0);
      for (const auto& [direction, speed] : {std::pair{0, 60.0f}, std::pair{45, 45.0f}, std::pair{100, 70.0f},
                                             std::pair{160, 40.0f}, std::pair{210, 80.0f}, std::pair{250, 55.0f},
                                             std::pair{300, 65.0f}, std::pair{340, 35.0f}}) {
        SCOPED_TRACE("zoom " + std::to_string(zoom) + ", wind " + std::to_string(direction) + "/" +
                     std::to_string(speed));
        ASSERT_NO_FATAL_FAILURE(FixWithWind(direction, speed));
        MainLockGuard lock(*app);
        const POINT g = app->screen.gliderPoint;
        const bool hi = app->screen.highResolution != 0;
        const double turn = KeptSettings().mapOrientation == 1 ? 0 : app->mapRotation.load();
        const double a = (direction - turn) * 0.017453292519943295;
        const double k = hi ? 2 : 1;
        const double near = 15 * k, far = near + k * static_cast<int>(speed);
        const std::vector<std::pair<std::string, RECT>> labels = DrawnLabels();
        looked += labels.size();
        for (const auto& [name, r] : labels) {
          for (double d = near; d <= far; d += 0.5) {
            const LONG x = g.x + static_cast<LONG>(std::lround(d * std::sin(a)));
            const LONG y = g.y - static_cast<LONG>(std::lround(d * std::cos(a)));
            if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) {
              ADD_FAILURE() << name << " at " << r.left << "," << r.top << "-" << r.right << "," << r.bottom
                            << " crosses the arrow at " << x << "," << y << " (aircraft " << g.x << "," << g.y << ")";
              break;
            }
          }
        }
      }
    }
    EXPECT_GT(looked, 16u);
    const std::string name =
        "labels_wind_arrow_" + std::to_string(size.width) + "x" + std::to_string(size.height) + ".png";
    EXPECT_TRUE(ce::display::SaveScreenshot(name));
  }
};

TEST_F(LabelPlaces, APenReleasePlacesTheAirspaceLabelsAsTheFixBeforeIt) {
  CompareRedraws(ce::display::kPortrait);
}

TEST_F(LabelPlaces, APenReleasePlacesTheAirspaceLabelsAsTheFixBeforeItOnTheLargeScreen) {
  CompareRedraws(ce::display::kVga);
}

}  // namespace

namespace {

TEST_F(LabelPlaces, NoLabelIsDrawnAcrossTheWindArrow) { NoLabelOnTheArrow(ce::display::kPortrait); }

TEST_F(LabelPlaces, NoLabelIsDrawnAcrossTheWindArrowOnTheLargeScreen) { NoLabelOnTheArrow(ce::display::kVga); }

}  // namespace
