// Navigation boxes dragged by the pen in one run of the program at 240x320, saved with its settings
// at the end of the run, and read by the next run at 480x640: every box stands where it stood in
// proportion to the map, whole on it, and no two boxes meet. The second run's screen is left as
// box_places_480x640.png for a look.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>

#include "cumulor/app/core/main_lock.h"
#include "cumulor/map/navbox/nav_box_set.h"
#include "platform/display/display.h"
#include "program_fixture.h"

using namespace cumulor;

namespace {

LPARAM At(LONG x, LONG y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); }

// A box's left edge and bottom edge as parts of the map's width and height.
struct Share {
  double left;
  double bottom;
};

class BoxPlaces : public cumulor_test::ProgramTest {
 protected:
  // The program started on a screen of this size, up to the boxes' first layout.
  void Start(ce::display::ScreenSize size) {
    ASSERT_TRUE(ce::display::SetScreenSize(size));
    StartProgram();
    ASSERT_TRUE(PumpUntil([&] { return cumulor::FirstFixHandled(*app) && app->navBoxes.ready; }));
    Pump();
  }

  // The pen drags box n so that its bottom-left corner goes to the given parts of the map.
  void DragTo(std::int32_t n, double left, double bottom) {
    RECT box{};
    RECT area{};
    {
      MainLockGuard guard(*app);
      box = app->navBoxes.box[n].rect;
      area = app->navBoxes.area;
    }
    const LONG x = (box.left + box.right) / 2;
    const LONG y = (box.top + box.bottom) / 2;
    const LONG dx = std::lround(left * (area.right - area.left)) - box.left;
    const LONG dy = std::lround(bottom * (area.bottom - area.top)) - box.bottom;
    SendMessageW(app->mainWindow, WM_LBUTTONDOWN, MK_LBUTTON, At(x, y));
    SendMessageW(app->mainWindow, WM_MOUSEMOVE, MK_LBUTTON, At(x + dx / 2, y + dy / 2));
    SendMessageW(app->mainWindow, WM_MOUSEMOVE, MK_LBUTTON, At(x + dx, y + dy));
    SendMessageW(app->mainWindow, WM_LBUTTONUP, 0, At(x + dx, y + dy));
    Pump();
  }

  // The shown boxes' places as parts of the map; the set looked over on the way: whole on the
  // map, no two meeting.
  std::map<std::int32_t, Share> Shares() {
    MainLockGuard guard(*app);
    const NavBoxSet& set = app->navBoxes;
    const double width = set.area.right - set.area.left;
    const double height = set.area.bottom - set.area.top;
    std::map<std::int32_t, Share> shares;
    for (std::int32_t n = 1; n <= kNavBoxLast; ++n) {
      if (!set.on[n]) continue;
      const RECT& b = set.box[n].rect;
      EXPECT_TRUE(b.left >= set.area.left && b.top >= set.area.top && b.right <= set.area.right &&
                  b.bottom <= set.area.bottom)
          << "box " << n << " leaves the map";
      for (std::int32_t m = n + 1; m <= kNavBoxLast; ++m) {
        const RECT& o = set.box[m].rect;
        EXPECT_FALSE(set.on[m] && b.left < o.right && o.left < b.right && b.top < o.bottom && o.top < b.bottom)
            << "box " << n << " meets box " << m;
      }
      shares[n] = Share{(b.left - set.area.left) / width, (b.bottom - set.area.top) / height};
    }
    return shares;
  }

  // Boxes laid out by the pen on a screen of size `from`, the program started again on one of size
  // `to`: the first box of each row and each free box stands where it stood in proportion, to the
  // pixel or two of rounding; a box docked to another stays beside it.
  void Run(ce::display::ScreenSize from, ce::display::ScreenSize to) {
    ASSERT_NO_FATAL_FAILURE(Start(from));
    // The start box out of the row into the upper right, the row's first box (the row follows it)
    // up into the middle, the row's last box out of it into the lower right.
    DragTo(kNavBoxStart, 0.6, 0.35);
    DragTo(1, 0.05, 0.6);
    DragTo(3, 0.55, 0.85);
    const std::map<std::int32_t, Share> before = Shares();
    ASSERT_EQ(before.size(), 4u);
    EXPECT_NEAR(before.at(kNavBoxStart).left, 0.6, 0.01);
    EXPECT_NEAR(before.at(1).bottom, 0.6, 0.01);
    StopProgram();  // the settings are written

    ASSERT_NO_FATAL_FAILURE(Start(to));
    const std::map<std::int32_t, Share> after = Shares();
    ASSERT_EQ(after.size(), before.size());
    MainLockGuard guard(*app);
    const NavBoxSet& set = app->navBoxes;
    const double width = set.area.right - set.area.left;
    const double height = set.area.bottom - set.area.top;
    for (const auto& [n, share] : before) {
      SCOPED_TRACE("box " + std::to_string(n));
      const NavBox& b = set.box[n];
      if (const std::int32_t left = b.d2[0]) {
        EXPECT_EQ(b.rect.left, set.box[left].rect.right + 1);
        EXPECT_EQ(b.rect.bottom, set.box[left].rect.bottom);
        continue;
      }
      EXPECT_NEAR(after.at(n).left * width, share.left * width, 2);
      EXPECT_NEAR(after.at(n).bottom * height, share.bottom * height, 2);
    }
    EXPECT_EQ(set.box[1].d1[2], 2) << "the row of boxes 1 and 2";
    EXPECT_TRUE(ce::display::SaveScreenshot("box_places_" + std::to_string(to.width) + "x" + std::to_string(to.height) + ".png"));
  }
};

TEST_F(BoxPlaces, PlacesSavedAt240x320ComeBackInProportionAt480x640) {
  Run(ce::display::kPortrait, ce::display::kVga);
}

}  // namespace
