// Navigation boxes switched on one after another in the box list while the demonstration flight is
// played in through the program's own replay, at both screen sizes: after every fix no two shown
// boxes meet, every box lies on the map, no box covers the menu tab, the final-glide box or the
// replay window (the aircraft too while the map has room), and every value and title that was
// drawn fits its box. Each step is left as boxes_in_flight_<size>_<step>.png for a look.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cumulor/app/core/main_lock.h"
#include "cumulor/map/navbox/nav_box_set.h"
#include "cumulor/nav/dialogs/replay_dialogs.h"
#include "cumulor/nav/gps/gps_input.h"
#include "cumulor/setup/CumulorInstall.h"
#include "platform/display/display.h"
#include "platform/text/utf.h"
#include "program_fixture.h"

using namespace cumulor;
using namespace ce::scripted::steps;

namespace {

// The box list (dialog 124): its tab control, the first of a page's ten checks and OK.
constexpr int kIdBoxTabs = 1443;
constexpr int kIdFirstBoxCheck = 1101;
constexpr int kIdBoxListOk = 1355;
constexpr WPARAM kCmdBoxList = 40105;

std::string Text(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

bool Meet(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Wind first (it once covered boxes 1 to 3), then boxes of every page of the list, wide values
// (the grid, the radial) among them. The first six find room beside what the map shows at both
// sizes; the rest fill the map, and the boxes go into rows, which pass over the menu tab, the
// final-glide box and the replay window while there is room for them (at least the first twelve:
// sixteen boxes with the four shown from the start).
const std::vector<std::int32_t> kBoxes{9, 4, 5, 11, 14, 12, 6, 10, 13, 22, 29, 32, 17, 23, 27};
constexpr int kRoomFor = 6;
constexpr int kRowsRoomFor = 12;

class BoxesInFlight : public cumulor_test::ProgramTest {
 protected:
  // What the map shows beside the boxes, as the last frame drew it: a box switched on covers none
  // of it.
  struct Mark {
    std::string name;
    RECT rect;
    bool readable;  // must never be covered
  };
  std::vector<Mark> Marks() {
    std::vector<Mark> marks;
    const LONG half = app->screen.highResolution ? 32 : 16;
    marks.push_back({"the menu tab", RECT{app->menu.tabRect.left, 0, app->menu.tabRect.right, 2 * half}, true});
    const POINT glider = app->screen.gliderPoint;
    marks.push_back({"the aircraft", RECT{glider.x - half, glider.y - half, glider.x + half, glider.y + half}, false});
    RECT glide{};
    for (const RECT& part : {app->screen.glideMacCready, app->screen.glideAltitude, app->screen.glideClearance})
      UnionRect(&glide, &glide, &part);
    marks.push_back({"the final-glide box", glide, true});
    RECT replay{};
    if (HWND window = app->replayWindow.load(); window && GetWindowRect(window, &replay)) {
      MapWindowPoints(nullptr, app->mainWindow, reinterpret_cast<POINT*>(&replay), 2);
      marks.push_back({"the replay window", replay, true});
    }
    return marks;
  }

  // What is wrong with the boxes now, empty when nothing is. A box whose texts changed after the
  // last frame is measured and drawn by the next one: only the texts a frame drew are looked at.
  std::string Faults(bool marks) {
    MainLockGuard guard(*app);
    const NavBoxSet& set = app->navBoxes;
    std::string faults;
    for (std::int32_t a = 1; a <= kNavBoxLast; ++a) {
      if (!set.on[a]) continue;
      const NavBox& b = set.box[a];
      const std::string name = "box " + std::to_string(a) + " at " + Text(b.rect);
      if (b.rect.left < set.area.left || b.rect.top < set.area.top || b.rect.right > set.area.right ||
          b.rect.bottom > set.area.bottom)
        faults += name + " leaves the map; ";
      for (std::int32_t c = a + 1; c <= kNavBoxLast; ++c)
        if (set.on[c] && Meet(b.rect, set.box[c].rect))
          faults += name + " meets box " + std::to_string(c) + " at " + Text(set.box[c].rect) + "; ";
      // The marks the frame keeps the boxes clear of, as it last told the set, and those this test
      // finds itself. The ones that must stay readable are covered by no box unless the set found
      // no room for every box beside them (crowded); the others are kept clear while the map has
      // room.
      const bool readable = !set.crowded;
      for (std::int32_t i = 0; i < set.keepClearCount; ++i)
        if (readable && set.keepReadable[i] && Meet(b.rect, set.keepClear[i]))
          faults += name + " covers readable mark " + std::to_string(i) + " at " + Text(set.keepClear[i]) + "; ";
      for (const auto& mark : Marks())
        if ((marks || (readable && mark.readable)) && Meet(b.rect, mark.rect))
          faults += name + " covers " + mark.name + " at " + Text(mark.rect) + "; ";
      if (b.measureDue) continue;
      const SIZE value = set.hooks.measure(b.valueFont ? b.valueFont : kNavBoxValueFontDefault, b.value, b.valueLength);
      if (value.cx > b.valueRect.right - b.valueRect.left)
        faults += name + ": value \"" + ce::text::ToUtf8(std::u16string(b.value)) + "\" " + std::to_string(value.cx) +
                  " wide is cut; ";
      const SIZE title = set.hooks.measure(b.titleFont ? b.titleFont : kNavBoxTitleFontDefault, b.title, b.titleLength);
      if (b.style > 1 && title.cx > b.titleRect.right - b.titleRect.left)
        faults += name + ": title \"" + ce::text::ToUtf8(std::u16string(b.title)) + "\" is cut; ";
    }
    return faults;
  }

  // The flight goes on by `fixes` fixes, the boxes looked at after each.
  void FlyOn(int fixes, bool marks) {
    for (int i = 0; i < fixes; ++i) {
      NextFix();
      if (HasFatalFailure()) return;
      const std::string faults = Faults(marks);
      EXPECT_EQ(faults, "") << "fix " << Stored();
    }
  }

  void Run(ce::display::ScreenSize size) {
    StartFlight(size);
    if (HasFatalFailure()) return;
    auto& user = ce::scripted::User::Get();
    FlyOn(5, true);
    const std::string prefix = "boxes_in_flight_" + std::to_string(size.width) + "x" + std::to_string(size.height) + "_";
    EXPECT_TRUE(ce::display::SaveScreenshot(prefix + "0.png"));
    int step = 0;
    for (const std::int32_t box : kBoxes) {
      const bool roomLeft = step < kRoomFor;
      SCOPED_TRACE("box " + std::to_string(box) + " switched on");
      // As the pilot does it: the box list, the box's page, its check, OK.
      user.AnswerDialog({Select(kIdBoxTabs, (box - 1) / 10), Click(kIdFirstBoxCheck + (box - 1) % 10), Click(kIdBoxListOk)});
      SendMessageW(app->mainWindow, WM_COMMAND, kCmdBoxList, 0);
      Pump();
      ASSERT_TRUE(app->navBoxes.on[box]);
      FlyOn(4, roomLeft);
      if (step < kRowsRoomFor) {
        EXPECT_EQ(app->navBoxes.crowded, 0) << "no room for the rows";
      }
      MainLockGuard guard(*app);  // the frame is not drawn while the picture is taken
      EXPECT_TRUE(ce::display::SaveScreenshot(prefix + std::to_string(++step) + ".png"));
    }
    for (const auto& shown : user.shown()) EXPECT_TRUE(shown.scripted) << ce::text::ToUtf8(shown.title);
  }
};

TEST_F(BoxesInFlight, SwitchedOnOneAfterAnotherTheyNeverMeetAndNoValueIsCutAt240x320) {
  Run(ce::display::kPortrait);
}

TEST_F(BoxesInFlight, SwitchedOnOneAfterAnotherTheyNeverMeetAndNoValueIsCutAt480x640) {
  Run(ce::display::kVga);
}

}  // namespace
