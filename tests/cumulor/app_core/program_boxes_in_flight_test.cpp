// Navigation boxes switched on in the box list while a flight goes on, at both screen sizes: one
// after another with the demonstration flight played in through the program's own replay (a box
// the pen put at the top left before it started, where the replay window opens) and with the
// simulator's glider flying on its own; and in several orders, a page at a time or one box at a
// time, while the replay plays and after it ended. After every fix no two shown boxes meet, every
// box lies on the map, no box covers the menu tab, "Simulator", the final-glide box and its clock,
// the replay window, the aircraft or the task length (a box that finds no room is left off, which
// it may be only while less than a third of the map is free), the first six cover nothing the map
// shows beside them, and every value and title that was drawn fits its box. Each step is left as
// boxes_in_flight_<flight>_<size>_<step>.png or boxes_in_order_<order>_<size>_<step>.png for a
// look.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cumulor/app/core/main_lock.h"
#include "cumulor/app/core/map_ops.h"
#include "cumulor/app/core/settings_document.h"
#include "cumulor/app/ui/fonts.h"
#include "cumulor/data/task/task_slots.h"
#include "cumulor/map/layers/task_draw.h"
#include "cumulor/map/navbox/nav_box_set.h"
#include "cumulor/map/view/map_fonts.h"
#include "cumulor/nav/dialogs/replay_dialogs.h"
#include "cumulor/nav/gps/gps_input.h"
#include "cumulor/setup/CumulorInstall.h"
#include "platform/display/display.h"
#include "platform/text/utf.h"
#include "program_fixture.h"
#include "cumulor/nav/dialogs/replay_dialogs.h"

using namespace cumulor;
using namespace ce::scripted::steps;

namespace {

LPARAM At(LONG x, LONG y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); }

std::string Text(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

bool Meet(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Wind first (it once covered boxes 1 to 3), then boxes of every page of the list, wide values
// (the grid, the radial) among them: with the four shown from the start, 5 to 19 boxes. The first
// six find room beside everything the map shows at both sizes.
const std::vector<std::int32_t> kBoxes{9, 4, 5, 11, 14, 12, 6, 10, 13, 22, 29, 32, 17, 23, 27};
constexpr int kRoomFor = 6;

enum class Flight { kReplay, kSimulator };

class BoxesInFlight : public cumulor_test::ProgramTest {
 protected:
  // What the map shows beside the boxes, as the last frame drew it: a box switched on covers none
  // of it.
  struct Mark {
    std::string name;
    RECT rect;
    bool readable;  // covered by no box, crowded or not (the others while the map has room)
  };
  std::vector<Mark> Marks() {
    std::vector<Mark> marks;
    const LONG half = app->screen.highResolution ? 32 : 16;
    marks.push_back({"the menu tab", RECT{app->menu.tabRect.left, 0, app->menu.tabRect.right, 2 * half}, true});
    if (app->replay.hold == 0) {
      const POINT glider = app->screen.gliderPoint;
      marks.push_back({"the aircraft", RECT{glider.x - half, glider.y - half, glider.x + half, glider.y + half}, true});
    }
    RECT glide{};
    for (const RECT& part : {app->screen.glideMacCready, app->screen.glideAltitude, app->screen.glideClearance})
      UnionRect(&glide, &glide, &part);
    marks.push_back({"the final-glide box", glide, true});
    marks.push_back({"the final-glide clock", app->screen.glideTime, true});
    if (app->simulator) {
      // "Simulator", drawn over the boxes, centred at the top of its place in the font of role 12.
      HDC dc = app->map.dc;
      HFONT* font = FontHandleSlot(12);
      HGDIOBJ old = font && *font ? SelectObject(dc, *font) : nullptr;
      SIZE size{};
      GetTextExtentPoint32W(dc, u"Simulator", 9, &size);
      if (old) SelectObject(dc, old);
      const RECT& place = app->screen.layout.simulatorLabel;
      const LONG left = (place.left + place.right - size.cx) / 2;
      EXPECT_GT(size.cx, 0);
      marks.push_back({"\"Simulator\"", RECT{left, place.top, left + size.cx, place.top + size.cy}, true});
    }
    RECT replay{};
    if (HWND window = app->replayWindow.load(); window && GetWindowRect(window, &replay)) {
      MapWindowPoints(nullptr, app->mainWindow, reinterpret_cast<POINT*>(&replay), 2);
      marks.push_back({"the replay window", replay, true});
    }
    if (ActiveTask().Size() >= 2) {
      // "Task:NNNkm" at the top-left corner of its place, in the labels' font.
      char line[32];
      std::snprintf(line, sizeof line, "Task:%ukm", TaskDrawing().fai.length / 1000);
      const std::u16string text(line, line + std::char_traits<char>::length(line));
      HDC dc = app->map.dc;
      HGDIOBJ old = SelectObject(dc, MapFont(kFontTurnpointLabels));
      SIZE size{};
      GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
      SelectObject(dc, old);
      const RECT& at = TaskDrawing().lengthRect;
      EXPECT_GT(size.cx, 0);
      marks.push_back({"the task length", RECT{at.left, at.top, at.left + size.cx, at.top + size.cy}, true});
    }
    return marks;
  }

  // The part of the map that neither a shown box nor a mark the set keeps clear covers.
  double FreePart() {
    const NavBoxSet& set = app->navBoxes;
    long long free = 0;
    for (LONG y = set.area.top; y < set.area.bottom; ++y) {
      for (LONG x = set.area.left; x < set.area.right; ++x) {
        const RECT pixel{x, y, x + 1, y + 1};
        bool taken = false;
        for (std::int32_t n = 1; n <= kNavBoxLast && !taken; ++n) taken = NavBoxShown(set, n) && Meet(pixel, set.box[n].rect);
        for (std::int32_t i = 0; i < set.keepClearCount && !taken; ++i) taken = Meet(pixel, set.keepClear[i]);
        free += taken ? 0 : 1;
      }
    }
    return static_cast<double>(free) / ((set.area.right - set.area.left) * (set.area.bottom - set.area.top));
  }

  // What is wrong with the boxes now, empty when nothing is. A box whose texts changed after the
  // last frame is measured and drawn by the next one: only the texts a frame drew are looked at.
  std::string Faults(bool marks) {
    MainLockGuard guard(*app);
    const NavBoxSet& set = app->navBoxes;
    std::string faults;
    // The marks that must stay readable are covered by no box: a box that finds no room beside
    // them is left off (the set is crowded), and a map a third of which is free has room.
    if (set.crowded) {
      const double free = FreePart();
      if (free >= 1.0 / 3) faults += "crowded with " + std::to_string(free) + " of the map free; ";
    }
    const std::vector<Mark> found = Marks();
    for (std::int32_t a = 1; a <= kNavBoxLast; ++a) {
      if (!NavBoxShown(set, a)) continue;
      const NavBox& b = set.box[a];
      const std::string name = "box " + std::to_string(a) + " at " + Text(b.rect);
      if (b.rect.left < set.area.left || b.rect.top < set.area.top || b.rect.right > set.area.right ||
          b.rect.bottom > set.area.bottom)
        faults += name + " leaves the map; ";
      for (std::int32_t c = a + 1; c <= kNavBoxLast; ++c)
        if (NavBoxShown(set, c) && Meet(b.rect, set.box[c].rect))
          faults += name + " meets box " + std::to_string(c) + " at " + Text(set.box[c].rect) + "; ";
      // The marks the frame keeps the boxes clear of, as it last told the set, and those this test
      // finds itself; the ones that need not stay readable are kept clear while the map has room.
      for (std::int32_t i = 0; i < set.keepClearCount; ++i)
        if ((marks || set.keepReadable[i]) && Meet(b.rect, set.keepClear[i]))
          faults += name + " covers mark " + std::to_string(i) + " at " + Text(set.keepClear[i]) + "; ";
      for (const auto& mark : found)
        if ((marks || mark.readable) && Meet(b.rect, mark.rect))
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

  // The pen drags box n so that its top-left corner goes to (x, y). No frame comes between the
  // pen's steps: one that grew a value of the box's row would move the box from under the pen.
  void DragTo(std::int32_t n, LONG x, LONG y) {
    {
      MainLockGuard guard(*app);
      const RECT box = app->navBoxes.box[n].rect;
      const LONG fromX = (box.left + box.right) / 2;
      const LONG fromY = (box.top + box.bottom) / 2;
      const LONG toX = fromX + x - box.left;
      const LONG toY = fromY + y - box.top;
      SendMessageW(app->mainWindow, WM_LBUTTONDOWN, MK_LBUTTON, At(fromX, fromY));
      SendMessageW(app->mainWindow, WM_MOUSEMOVE, MK_LBUTTON, At((fromX + toX) / 2, (fromY + toY) / 2));
      SendMessageW(app->mainWindow, WM_MOUSEMOVE, MK_LBUTTON, At(toX, toY));
      SendMessageW(app->mainWindow, WM_LBUTTONUP, 0, At(toX, toY));
    }
    Pump();
  }

  void Run(ce::display::ScreenSize size, Flight flight) {
    ASSERT_TRUE(ce::display::SetScreenSize(size));
    StartProgram();
    ASSERT_TRUE(PumpUntil([&] { return cumulor::FirstFixHandled(*app) && app->navBoxes.ready; }));
    {
      // A MacCready of 1 m/s, so that the final-glide box shows its clock, and the "Radial" box
      // measured from the field the glider starts at: its widest value ("R352/0.0" at the start
      // of the simulator's flight), whatever reference an earlier run left.
      MainLockGuard guard(*app);
      SetMacCready(*app, 1.0f);
      KeptSettings().radialPoint = app->navTarget;
    }
    Pump();
    auto& user = ce::scripted::User::Get();
    const std::string prefix = std::string("boxes_in_flight_") + (flight == Flight::kReplay ? "replay_" : "simulator_") +
                               std::to_string(size.width) + "x" + std::to_string(size.height) + "_";
    if (flight == Flight::kReplay) {
      // A box at the top left, where the replay window opens, right of the task length and below
      // the corner marks and "Simulator" (a mark that comes to lie under it moves it too): it
      // moves out from under the window.
      const LONG left = app->screen.highResolution ? 140 : 85;
      const LONG top = app->screen.highResolution ? 100 : 54;
      DragTo(2, left, top);
      {
        MainLockGuard guard(*app);
        ASSERT_EQ(app->navBoxes.box[2].rect.left, left);
        ASSERT_EQ(app->navBoxes.box[2].rect.top, top);
      }
      user.AnswerDialog({Click(kIdLoggerPlayback)});
      user.AnswerOpenFile(kDemoFlight);
      SendMessageW(app->mainWindow, WM_COMMAND, kCmdLogger, 0);
      Pump();
      ASSERT_EQ(app->gps.replayActive, 1);
      // The boxes are looked at from the first frame that drew the map beside the window on (each
      // look once the fix before is handled to its end).
      ASSERT_TRUE(ClockUntil(250, [&] {
        RECT window{};
        if (GetWindowRect(app->replayWindow.load(), &window)) {
          MapWindowPoints(nullptr, app->mainWindow, reinterpret_cast<POINT*>(&window), 2);
          MainLockGuard guard(*app);
          const NavBoxSet& set = app->navBoxes;
          for (std::int32_t i = 0; i < set.keepClearCount; ++i)
            if (EqualRect(&set.keepClear[i], &window)) return true;
        }
        return false;
      }));
      FlyOn(1, false);
      EXPECT_TRUE(ce::display::SaveScreenshot(prefix + "0.png"));
      FlyOn(4, false);
    } else {
      FlyOn(5, true);
      EXPECT_TRUE(ce::display::SaveScreenshot(prefix + "0.png"));
    }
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
      MainLockGuard guard(*app);  // the frame is not drawn while the picture is taken
      EXPECT_TRUE(ce::display::SaveScreenshot(prefix + std::to_string(++step) + ".png"));
    }
    for (const auto& shown : user.shown()) EXPECT_TRUE(shown.scripted) << ce::text::ToUtf8(shown.title);
  }
};

// Boxes switched on while the replay plays, in groups: each group in one visit to the box list, the
// flight going on by a fix between the groups. Fifteen boxes with the four shown from the start.
struct SwitchOnOrder {
  const char* name;
  std::vector<std::vector<std::int32_t>> groups;
};

std::vector<std::vector<std::int32_t>> OneByOne(std::vector<std::int32_t> boxes) {
  std::vector<std::vector<std::int32_t>> groups;
  for (const std::int32_t box : boxes) groups.push_back({box});
  return groups;
}

const SwitchOnOrder kOrders[] = {
    {"pages", {{4, 5, 6, 7, 8, 9, 10}, {11, 12, 13, 17}, {22, 23, 29, 32}}},
    {"pages_backwards", {{22, 23, 29, 32}, {11, 12, 13, 17}, {4, 5, 6, 7, 8, 9, 10}}},
    {"one_by_one", OneByOne({4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 17, 22, 23, 29, 32})},
    {"one_by_one_backwards", OneByOne({32, 29, 23, 22, 17, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4})},
};

class BoxesInOrder : public BoxesInFlight,
                     public ::testing::WithParamInterface<std::tuple<SwitchOnOrder, ce::display::ScreenSize>> {
 protected:
  // The final-glide box as the last frame drew it: there, and covered by no box (Faults).
  void ExpectGlideBoxDrawn() {
    MainLockGuard guard(*app);
    EXPECT_FALSE(IsRectEmpty(&app->screen.glideAltitude));
    EXPECT_FALSE(IsRectEmpty(&app->screen.glideMacCready));
  }
};

TEST_P(BoxesInOrder, KeepTheReplayWindowTheGlideBoxAndTheirTitlesClear) {
  const auto& [order, size] = GetParam();
  ASSERT_TRUE(ce::display::SetScreenSize(size));
  StartProgram();
  ASSERT_TRUE(PumpUntil([&] { return cumulor::FirstFixHandled(*app) && app->navBoxes.ready; }));
  {
    MainLockGuard guard(*app);
    SetMacCready(*app, 1.0f);  // the final-glide box shows its clock
  }
  auto& user = ce::scripted::User::Get();
  user.AnswerDialog({Click(kIdLoggerPlayback)});
  user.AnswerOpenFile(kDemoFlight);
  SendMessageW(app->mainWindow, WM_COMMAND, kCmdLogger, 0);
  Pump();
  ASSERT_EQ(app->gps.replayActive, 1);
  const std::string prefix = std::string("boxes_in_order_") + order.name + "_" + std::to_string(size.width) + "x" +
                             std::to_string(size.height) + "_";
  FlyOn(2, false);
  int step = 0;
  for (const auto& group : order.groups) {
    // The box list, and in it each box's page and check, then OK.
    std::vector<ce::scripted::Step> steps;
    for (const std::int32_t box : group) {
      steps.push_back(Select(kIdBoxTabs, (box - 1) / 10));
      steps.push_back(Click(kIdFirstBoxCheck + (box - 1) % 10));
    }
    steps.push_back(Click(kIdBoxListOk));
    user.AnswerDialog(steps);
    SendMessageW(app->mainWindow, WM_COMMAND, kCmdBoxList, 0);
    Pump();
    for (const std::int32_t box : group) ASSERT_TRUE(app->navBoxes.on[box]) << box;
    SCOPED_TRACE("after group " + std::to_string(step + 1));
    FlyOn(1, false);
    ExpectGlideBoxDrawn();
    MainLockGuard guard(*app);  // the frame is not drawn while the picture is taken
    EXPECT_TRUE(ce::display::SaveScreenshot(prefix + std::to_string(++step) + ".png"));
  }
  FlyOn(2, false);
  // "End": the replay window closes, the simulator's glider flies on; the boxes left off while the
  // window was there find room again where they can, the glide box still clear.
  HWND replay = app->replayWindow.load();
  ASSERT_NE(replay, nullptr);
  user.AnswerBox(IDOK);  // "Playback finished"
  SendMessageW(replay, WM_COMMAND, IDCANCEL, 0);
  ASSERT_TRUE(ClockUntil(250, [&] { return app->replayWindow.load() == nullptr && app->gps.replayActive == 0; }));
  SCOPED_TRACE("replay ended");
  FlyOn(3, false);
  ExpectGlideBoxDrawn();
  {
    MainLockGuard guard(*app);
    EXPECT_TRUE(ce::display::SaveScreenshot(prefix + "ended.png"));
  }
  for (const auto& shown : user.shown()) EXPECT_TRUE(shown.scripted) << ce::text::ToUtf8(shown.title);
}

INSTANTIATE_TEST_SUITE_P(OrdersAndSizes, BoxesInOrder,
                         ::testing::Combine(::testing::ValuesIn(kOrders),
                                            ::testing::Values(ce::display::kPortrait, ce::display::kVga)),
                         [](const auto& info) {
                           const ce::display::ScreenSize size = std::get<1>(info.param);
                           return std::string(std::get<0>(info.param).name) + "_" + std::to_string(size.width) +
                                  "x" + std::to_string(size.height);
                         });

TEST_F(BoxesInFlight, ReplayedSwitchedOnOneAfterAnotherAt240x320) { Run(ce::display::kPortrait, Flight::kReplay); }
TEST_F(BoxesInFlight, ReplayedSwitchedOnOneAfterAnotherAt480x640) { Run(ce::display::kVga, Flight::kReplay); }
TEST_F(BoxesInFlight, SimulatedSwitchedOnOneAfterAnotherAt240x320) { Run(ce::display::kPortrait, Flight::kSimulator); }
TEST_F(BoxesInFlight, SimulatedSwitchedOnOneAfterAnotherAt480x640) { Run(ce::display::kVga, Flight::kSimulator); }

}  // namespace
