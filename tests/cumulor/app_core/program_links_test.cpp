// Steps of the flight computer reached through its main window, with the demonstration data: the
// language chooser of the menu and the language applied at the next start, the built-in polars
// beside the polar files, the sector dialog's start points and the zone ring, the point page's
// small map and its distance, bearing and arrival lines, the task status dialog from the
// final-glide box, the box appearance dialog, the waypoint dialog's radial and distance, and the
// port dialog's stored rate; the popup of an airspace label on the map.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "cumulor/app/core/commands.h"
#include "cumulor/app/core/main_lock.h"
#include "cumulor/app/core/map_ops.h"
#include "cumulor/app/core/map_paint.h"
#include "cumulor/app/core/settings_document.h"
#include "cumulor/app/ui/own_dialogs.h"
#include "cumulor/data/aero/tile_cache.h"
#include "cumulor/data/airspace/airspace_module.h"
#include "cumulor/data/dialogs/point_page.h"
#include "cumulor/data/dialogs/sector_dialog.h"
#include "cumulor/data/dialogs/task_page.h"
#include "cumulor/data/dialogs/waypoint_dialog.h"
#include "cumulor/data/points/point_db.h"
#include "cumulor/data/task/task_ops.h"
#include "cumulor/data/task/task_gates.h"
#include "cumulor/data/task/task_rules.h"
#include "cumulor/data/task/task_slots.h"
#include "cumulor/map/browser/point_arrival.h"
#include "cumulor/map/browser/waypoint_selection.h"
#include "cumulor/map/browser_frame/point_list_page.h"
#include "cumulor/map/browser_frame/waypoint_browser.h"
#include "cumulor/map/inflight/flight_dialogs.h"
#include "cumulor/map/inflight/task_status_dialog.h"
#include "cumulor/map/settings/map_settings_dialogs.h"
#include "cumulor/map/symbols/map_symbols_dialog.h"
#include "cumulor/map/tap/map_tap.h"
#include "cumulor/map/navbox/nav_box_links.h"
#include "cumulor/map/navbox/nav_box_set.h"
#include "cumulor/map/navbox_values/nav_box_values.h"
#include "cumulor/nav/dialogs/port_dialog.h"
#include "cumulor/nav/geo/geodesy.h"
#include "cumulor/nav/gps/gps_port.h"
#include "cumulor/nav/polar/flight_state.h"
#include "cumulor/nav/polar/polar.h"
#include "platform/controls/commctrl.h"
#include "platform/controls/controls.h"
#include "platform/dialogs/dialogs.h"
#include "platform/display/display.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_seams.h"
#include "platform/text/format.h"
#include "platform/text/utf.h"
#include "program_fixture.h"
#include "saved_picture.h"

using namespace cumulor;
using namespace ce::scripted::steps;
using cumulor_test::ProgramTest;

namespace {

std::u16string Text(const WCHAR* text) { return text ? std::u16string(text) : std::u16string(); }
std::u16string Wide(const char* text) {
  std::u16string out;
  for (; text && *text; ++text) out += static_cast<char16_t>(static_cast<unsigned char>(*text));
  return out;
}

using cumulor_test::Picture;

constexpr int kIdBoxColour = 1455;  // the appearance dialog's colour button

class ProgramLinks : public ProgramTest {
 protected:
  std::filesystem::path Docs(const char* name) const { return device_folder() / "root" / "My Documents" / name; }
  ce::scripted::User& user = ce::scripted::User::Get();

  // The user waypoint of that name; 0 when there is none.
  static std::int32_t Waypoint(const char* name) {
    const UserWaypointTable& table = UserWaypoints();
    for (std::int32_t i = 1; i < table.names.Size(); ++i)
      if (std::string(table.names[i].text) == name) return i;
    return 0;
  }
  void Tap(POINT at) {
    const LPARAM p = MAKELPARAM(static_cast<WORD>(at.x), static_cast<WORD>(at.y));
    SendMessageW(app->mainWindow, WM_LBUTTONDOWN, MK_LBUTTON, p);
    SendMessageW(app->mainWindow, WM_LBUTTONUP, 0, p);
    Pump();
  }
  // Drags the last box of a row (nothing linked to its right or below) onto the free map, where
  // it offers the appearance button, and taps the button: the appearance dialog of that box.
  void OpenBoxAppearance(HWND& dialog) {
    POINT at{};
    RECT area{};
    {
      MainLockGuard guard(*app);
      area = app->navBoxes.area;
      for (std::int32_t n = 1; n <= kNavBoxLast && at.x == 0; ++n) {
        const NavBox& b = app->navBoxes.box[n];
        if (app->navBoxes.on[n] && !IsRectEmpty(&b.rect) && !NavRight(b) && !NavLower(b) && n != kNavBoxRadial)
          at = POINT{(b.rect.left + b.rect.right) / 2, (b.rect.top + b.rect.bottom) / 2};
      }
    }
    ASSERT_NE(at.x, 0);
    const POINT to{(area.left + area.right) / 2, (area.top + area.bottom) / 2 - 70};
    SendMessageW(app->mainWindow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    SendMessageW(app->mainWindow, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM((at.x + to.x) / 2, (at.y + to.y) / 2));
    SendMessageW(app->mainWindow, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
    SendMessageW(app->mainWindow, WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
    Pump();
    // The frame drawn on the notify thread counts the button down under the main lock.
    EnterCriticalSection(&app->mainLock);
    const std::int32_t countdown = app->navBoxes.buttonCountdown;
    const RECT button = app->navBoxes.buttonRect;
    LeaveCriticalSection(&app->mainLock);
    ASSERT_NE(countdown, 0);
    Tap(POINT{(button.left + button.right) / 2, (button.top + button.bottom) / 2});
    dialog = FindWindowW(nullptr, u"NAV Box");
  }
  void TaskStatusFromTheBox(ce::display::ScreenSize size);
  void TitlesAndThumbsFollowTheScreen(ce::display::ScreenSize size);
  // After the first fix the pen acts on the map instead of asking to quit.
  void AwaitFirstFix() { ASSERT_TRUE(PumpUntil([&] { return cumulor::FirstFixHandled(*app) && app->navBoxes.ready; })); }
};

TEST_F(ProgramLinks, TheLanguageChosenInTheMenuRenamesTheMenuAndIsAppliedAgainAtTheNextStart) {
  std::ofstream(Docs("KV_TEXT.xml"), std::ios::binary)
      << "<Texts><Deutsch><T id=\"54\">Sprache</T><T id=\"34\">Ziel</T></Deutsch></Texts>";
  StartProgram();
  const PathList& languages = AvailableDataFiles()[kFilesLanguages];
  ASSERT_EQ(languages.Size(), 2);
  EXPECT_EQ(Text(languages[0].name), u"English");
  EXPECT_EQ(Text(languages[1].name), u"Deutsch");
  ASSERT_EQ(SelectedDataFiles()[kFilesLanguages].selected.Size(), 1);
  EXPECT_EQ(Text(SelectedDataFiles()[kFilesLanguages].selected[0].name), u"English");
  EXPECT_NE(Text(app->menu.entries[54].text), u"Sprache");

  user.AnswerDialog({Select(1314, 1), Click(1318), Click(1355)});
  SendMessageW(app->mainWindow, WM_COMMAND, 40156, 0);
  ASSERT_FALSE(user.shown().empty());
  EXPECT_EQ(user.shown().back().title, u"Select Language");
  EXPECT_EQ(Text(app->menu.entries[54].text), u"Sprache");
  EXPECT_EQ(Text(app->menu.pages[0][6].entry.text), u"Sprache");  // the first page's "Language" button
  EXPECT_EQ(app->dialogActive, 0);

  // The choice is kept by the settings document and selected again by the next start.
  StopProgram();
  StartProgram();
  EXPECT_EQ(Text(app->menu.entries[54].text), u"Sprache");
  EXPECT_EQ(Text(app->menu.entries[34].text), u"Ziel");
  for (const auto& shown : user.shown()) EXPECT_TRUE(shown.scripted) << ce::text::ToUtf8(shown.title);
}

TEST_F(ProgramLinks, BuiltInPolarsAreListedBeforeThePolarFilesAndOneIsChosenInThePolarDialog) {
  std::ofstream(Docs("Club.plr"), std::ios::binary) << "* a club glider\r\n340,0,80,-0.65,120,-1.0,160,-1.9\r\n";
  StartProgram();
  const PathList& polars = AvailableDataFiles()[kFilesPolar];
  ASSERT_EQ(polars.Size(), static_cast<std::int32_t>(BuiltinPolarCount) + 1);
  EXPECT_EQ(Text(polars[0].name), u"Default");
  EXPECT_EQ(Text(polars[3].name), Wide(BuiltinPolars[3].name));
  EXPECT_EQ(Text(polars[polars.Size() - 1].name), u"Club.plr");

  // "New" in the polar dialog: the fifth built-in polar.
  user.AnswerDialog({Click(kIdPolarNew), Click(1355)});
  user.AnswerDialog({Select(1314, 5), Click(1318), Click(1355)});
  SendMessageW(app->mainWindow, WM_COMMAND, 40114, 0);
  const PolarEntry& chosen = BuiltinPolars[5];
  EXPECT_EQ(Text(GetDataFileEntry(kFilesPolar)), Wide(chosen.name));
  EXPECT_EQ(GetFlightParameter(app->flight, kParamMass), chosen.mass);
  EXPECT_EQ(GetFlightParameter(app->flight, kParamSpeed1), std::lround(chosen.speed[0]));

  // The polar file after them is read as a file.
  user.AnswerDialog({Click(kIdPolarNew), Click(1355)});
  user.AnswerDialog({Select(1314, polars.Size() - 1), Click(1318), Click(1355)});
  SendMessageW(app->mainWindow, WM_COMMAND, 40114, 0);
  EXPECT_EQ(Text(GetDataFileEntry(kFilesPolar)), u"Club.plr");
  EXPECT_EQ(GetFlightParameter(app->flight, kParamMass), 340);
  for (const auto& shown : user.shown()) EXPECT_TRUE(shown.scripted) << ce::text::ToUtf8(shown.title);
}

TEST_F(ProgramLinks, TheSectorDialogPicksTheStartPointsInThePointListAndTheRingFollowsTheRadius) {
  StartProgram();
  ASSERT_GE(UserWaypoints().records.Size(), 3);
  SectorDialogTab() = kRuleStart;
  // "OO:", point a, point b, then the radius on the on-task tab.
  user.AnswerDialog({Click(1247), Click(1428), Click(1212), Select(1312, kRuleOnTask), Click(1423), Click(1355)});
  user.AnswerDialog({Select(kIdTableTabs, 1), Click(kIdPointList, 0), Click(kIdBrowserClose)});
  user.AnswerDialog({Select(kIdTableTabs, 1), Click(kIdPointList, 1), Click(kIdBrowserClose)});
  user.AnswerDialog({SetText(kIdPadEdit, u"2000"), Click(kIdOkIcon)});
  SendMessageW(app->mainWindow, WM_COMMAND, 40113, 0);

  const TaskRule& start = Rules().rule[kRuleStart];
  EXPECT_EQ(start.type, kGateTwoStarts);
  ASSERT_EQ(start.pointA.kind, kPointUserWaypoint);
  ASSERT_EQ(start.pointB.kind, kPointUserWaypoint);
  EXPECT_NE(start.pointA.index, start.pointB.index);
  const GeoPoint a = PointRefPosition(start.pointA);
  EXPECT_EQ(start.pointAPosition.lon, a.lon);
  EXPECT_EQ(start.pointAPosition.lat, a.lat);
  EXPECT_FALSE(GotoTargetValid());  // the pick is not left behind as a go-to target
  // The second point is the alternative start shown over the map.
  EXPECT_EQ(Text(AlternateStartText()), Wide(UserWaypoints().names[start.pointB.index].text));

  EXPECT_EQ(app->dialogActive, 0);  // back on the map once the sector dialog closed
  EXPECT_EQ(Rules().rule[kRuleOnTask].width, 2000);
  EXPECT_EQ(app->map.ringDistance, 2000);
  for (const auto& shown : user.shown()) EXPECT_TRUE(shown.scripted) << ce::text::ToUtf8(shown.title);
}

TEST_F(ProgramLinks, RestartingTheTaskResetsTheFlightStatistics) {
  StartProgram();
  AwaitFirstFix();
  // A task under way: the start achieved and recorded in the statistics.
  ASSERT_GE(ActiveTask().Size(), 2);
  SendMessageW(app->mainWindow, WM_COMMAND, 40045, 0);
  ASSERT_EQ(AchievedList().Size(), 1);
  ASSERT_GT(app->stats.count, 0);
  app->stats.totalDistance = 12345;
  // The task page's "TASK..." menu: RESTART.
  user.AnswerDialog({Click(kIdTaskMenu), Click(kIdBrowserClose)});
  user.AnswerMenu(kCmdTaskRestart);
  SendMessageW(app->mainWindow, WM_COMMAND, 40085, 0);
  EXPECT_EQ(AchievedList().Size(), 0);
  EXPECT_EQ(app->stats.count, 0);
  EXPECT_EQ(app->stats.totalDistance, 0u);
  for (const auto& shown : user.shown()) EXPECT_TRUE(shown.scripted) << ce::text::ToUtf8(shown.title);
}

TEST_F(ProgramLinks, ThePointPageDrawsASmallMapAroundThePoint) {
  StartProgram();
  const std::int32_t field = Waypoint("Demo Field");
  ASSERT_GT(field, 0);
  {
    MainLockGuard lock(*app);  // the frame draws the go-to target on the notify thread
    SetGotoTarget(PointAtRecord(kPointUserWaypoint, field));
  }
  user.AnswerDialog({Select(kIdBrowserTabs, 2)});
  std::size_t colours = 0;
  const bool drawn = WhileOpen([&] { SendMessageW(app->mainWindow, WM_COMMAND, 40085, 0); }, u"Waypoints",
                               [&](HWND browser) {
                                 HWND page = nullptr;
                                 for (HWND c = GetWindow(browser, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
                                   if (IsWindowVisible(c) && GetDlgItem(c, kIdPointAction)) page = c;
                                 if (page == nullptr) return false;
                                 RECT map{2, 94, 154, 148};
                                 MapDialogRect(page, &map);
                                 std::set<COLORREF> seen;
                                 HDC dc = GetDC(page);
                                 for (int y = map.top + 3; y < map.bottom - 3; y += 2)
                                   for (int x = map.left + 3; x < map.right - 3; x += 2) seen.insert(GetPixel(dc, x, y));
                                 ReleaseDC(page, dc);
                                 colours = seen.size();
                                 if (colours < 6) return false;
                                 MapWindowPoints(page, nullptr, reinterpret_cast<POINT*>(&map), 2);
                                 return ce::display::SaveScreenshot("point_page_map.png", &map);
                               },
                               kIdBrowserClose);
  EXPECT_TRUE(drawn) << colours << " colours in the map rectangle";
  // The moving map has its own zoom and view back.
  EXPECT_EQ(app->map.scale, kZoomTable[app->zoomIndex]);
}

// The point page's information lines of a user waypoint: its distance and bearing from the
// glider and the altitudes left on arrival at MacCready 0, 1 and 2.
TEST_F(ProgramLinks, ThePointPageShowsDistanceBearingAndTheArrivalAltitudes) {
  StartProgram();
  AwaitFirstFix();
  // High enough to arrive above the field: the simulator's next fix and the flight state now.
  SetSimulatorAltitude(app->gps, 2500);
  SetFlightParameter(app->flight, kParamAltitude, 2500, 1);
  const std::int32_t field = Waypoint("Demo Field");
  ASSERT_GT(field, 0);
  {
    MainLockGuard lock(*app);
    SetGotoTarget(PointAtRecord(kPointUserWaypoint, field));
  }
  user.AnswerDialog({Select(kIdBrowserTabs, 2)});
  std::vector<std::u16string> lines;
  const bool shown = WhileOpen([&] { SendMessageW(app->mainWindow, WM_COMMAND, 40085, 0); }, u"Waypoints",
                               [&](HWND browser) {
                                 HWND list = nullptr;
                                 for (HWND c = GetWindow(browser, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
                                   if (IsWindowVisible(c) && GetDlgItem(c, kIdPointAction)) list = GetDlgItem(c, kIdPointInfo);
                                 if (list == nullptr) return false;
                                 lines.clear();
                                 const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
                                 for (LRESULT i = 0; i < count; ++i) {
                                   WCHAR text[256] = {};
                                   SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
                                   lines.emplace_back(text);
                                 }
                                 if (lines.empty()) return false;
                                 RECT window;
                                 GetWindowRect(browser, &window);
                                 return ce::display::SaveScreenshot("point_page_arrival.png", &window);
                               },
                               kIdBrowserClose);
  ASSERT_TRUE(shown);
  std::string all;
  for (const std::u16string& l : lines) all += ce::text::ToUtf8(l) + "\n";
  auto starting = [&](const char16_t* prefix) {
    for (const std::u16string& l : lines)
      if (l.rfind(prefix, 0) == 0) return l;
    return std::u16string();
  };
  const std::u16string dist = starting(u"Dist: ");
  EXPECT_NE(dist.find(u"   Brg: "), std::u16string::npos) << all;
  EXPECT_FALSE(starting(u"Arrival MC 0: ").empty()) << all;
  EXPECT_FALSE(starting(u"MC 1: ").empty()) << all;
  EXPECT_FALSE(starting(u"MC 2: ").empty()) << all;
  // The figures of the list of points: the same distance and bearing from the glider.
  PointArrival here;
  ASSERT_TRUE(ComputeArrivalAltitude(app->flight, GetGpsStatus(app->gps).position, GetGpsStatus(app->gps).variation,
                                     PointRef{kPointUserWaypoint, field}, here));
  EXPECT_NE(dist.find(ce::text::Format(u"Brg: %d", here.bearing)), std::u16string::npos) << all;
  const std::u16string arrival = starting(u"Arrival MC 0: ");
  EXPECT_GT(std::stoi(ce::text::ToUtf8(arrival.substr(14))), 0) << all;
}

// Two labels of the demonstration airspace on the running program's map, at two zoom levels and on
// both screen sizes: a double tap on one (posted pen messages, then taps of the pen on the screen)
// opens its popup, which stays up after the pen is lifted, and the next tap elsewhere closes it.
// The popup and its button lie on the screen, its texts in black on its grey.
class AirspacePopup : public ProgramLinks {
 protected:
  void DoubleTapTheLabels(ce::display::ScreenSize size) {
    auto labelOf = [&](const char* name, RECT& label) {
      MainLockGuard lock(*app);
      for (int g = 1; g < kAirspaceGroupCount; ++g)
        for (const AirspaceShape& shape : app->airspace.group[g].shapes) {
          std::string n;
          for (const WCHAR* c = shape.name; *c; ++c) n += static_cast<char>(*c);
          // A label of this frame: the shape is in view and drawn at this scale.
          const std::int32_t scale = kZoomTable[app->zoomIndex];
          if (n != name || shape.labelCount < 1 || !shape.inView || scale > shape.zoomLimit) continue;
          label = shape.labelRects[0];
          RECT inside{};
          return IntersectRect(&inside, &label, &app->mapRect) && EqualRect(&inside, &label) && !IsRectEmpty(&label);
        }
      return false;
    };
    auto popupText = [&] {
      MainLockGuard lock(*app);
      return app->map.popup.shown && app->map.popup.kind == 1 && app->map.popup.text ? std::u16string(app->map.popup.text)
                                                                                      : std::u16string();
    };
    auto post = [&](UINT message, POINT at) {
      PostMessageW(app->mainWindow, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON,
                   MAKELPARAM(static_cast<WORD>(at.x), static_cast<WORD>(at.y)));
    };
    // The window's messages answered and any fix the test's clock woke handled to its end.
    auto settle = [&] { EXPECT_TRUE(AwaitFixesHeld()) << "no fix came to rest"; };
    // The popup as it shows on the screen: its box and button band within the window, and how many of
    // the pixels inside the box (its frame left out) are black, the colour of its texts.
    auto popupOnScreen = [&](RECT& box, int& black) {
      RECT band{};
      {
        MainLockGuard lock(*app);
        box = app->map.popupBox;
        band = app->map.popup.buttons[0];
      }
      POINT origin{0, 0};
      ClientToScreen(app->mainWindow, &origin);
      black = 0;
      for (LONG y = box.top + 2; y < box.bottom - 2; ++y)
        for (LONG x = std::max<LONG>(box.left + 4, 0); x < std::min<LONG>(box.right - 4, app->mapRect.right); ++x)
          black += ce::gdi::BitmapPixel(ce::display::ScreenBitmap(), origin.x + x, origin.y + y) == 0;
      // The button's hit rectangle reaches 20 pixels beyond the button drawn.
      return box.left >= 0 && box.right <= app->mapRect.right && box.top >= 0 && band.left >= 0 &&
             band.right <= app->mapRect.right && band.bottom - 20 <= app->mapRect.bottom && box.right - box.left > 0;
    };
    int opened = 0;
    struct Label {
      const char* name;
      GeoPoint glider;  // 3 km south-west of the label
    };
    const std::string screen = std::to_string(size.width) + "x" + std::to_string(size.height);
    ASSERT_TRUE(ce::display::SetScreenSize(size));
    StartProgram();
    AwaitFirstFix();
    {
      // The simulated glider stands where it is put, so that the map stays between the frames.
      std::lock_guard lock(app->gps.dataLock);
      app->gps.simulatorInput.speedMs = 0.0f;
      app->gps.simulatorInput.track = 0;
      app->gps.simulatorInput.course = 1;
    }
    for (const int zoom : {4, 5}) {  // 20 and 50 km: the scales with airspace labels
      SendMessageW(app->mainWindow, WM_COMMAND, kCmdZoomFirst + zoom, 0);
      for (const Label& airspace : {Label{"DEMO CTA", GeoPoint{11 * 36000 + 33 * 600, 47 * 36000 + 37 * 600}},
                                    Label{"ED-D DEMO 2", GeoPoint{11 * 36000 + 8 * 600, 47 * 36000 + 56 * 600}}}) {
        const char* name = airspace.name;
        SCOPED_TRACE(std::string(name) + " at zoom " + std::to_string(zoom));
        SetGpsPosition(app->gps, airspace.glider);
        // The simulator's fixes (the test's clock) re-centre the map on the glider and draw frames;
        // the label is taken once the map is centred on the glider and two frames put it at the
        // same place.
        // Each look comes with the fix before it handled to its end, and compares that fix's frame
        // with the frame of the fix before.
        RECT label{}, before{};
        std::int64_t lookedAt = NewestFixTime();
        const bool shown = ClockUntil(1000, [&] {
          if (NewestFixTime() == lookedAt) return false;
          lookedAt = NewestFixTime();
          bool centred = false;
          {
            MainLockGuard lock(*app);
            centred = app->mapCentre == airspace.glider;
          }
          const bool now = centred && labelOf(name, label);
          if (now && EqualRect(&label, &before)) return true;
          before = now ? label : RECT{};
          return false;
        });
        ASSERT_TRUE(shown);
        // The taps go where the label is after a redraw of the map, as the first tap's release draws.
        RefreshMapWindow(*app);
        settle();
        ASSERT_TRUE(labelOf(name, label));
        const POINT at{(label.left + label.right) / 2, (label.top + label.bottom) / 2};
        // A double tap as the window system delivers it: down, up, double click, up.
        post(WM_LBUTTONDOWN, at);
        post(WM_LBUTTONUP, at);
        post(WM_LBUTTONDBLCLK, at);
        post(WM_LBUTTONUP, at);
        settle();
        const std::u16string text = popupText();
        EXPECT_NE(text.find(ce::text::FromUtf8(name)), std::u16string::npos) << ce::text::ToUtf8(text);
        if (text.empty()) continue;
        ++opened;
        RECT window;
        GetWindowRect(app->mainWindow, &window);
        EXPECT_TRUE(ce::display::SaveScreenshot(std::string("airspace_popup_") + screen + "_" + std::to_string(zoom) +
                                                    "_" + (name[0] == 'D' ? "cta" : "edd") + ".png",
                                                &window));
        RECT box{};
        int black = 0;
        EXPECT_TRUE(popupOnScreen(box, black))
            << box.left << "," << box.top << "," << box.right << "," << box.bottom << " on " << screen;
        EXPECT_GT(black, 30) << "black pixels of the texts";
        // A tap on the free map closes it.
        post(WM_LBUTTONDOWN, POINT{20, app->mapRect.bottom / 2});
        post(WM_LBUTTONUP, POINT{20, app->mapRect.bottom / 2});
        settle();
        EXPECT_TRUE(popupText().empty());
        // Two taps of the pen on the screen.
        POINT pen = at;
        ClientToScreen(app->mainWindow, &pen);
        for (int tap = 0; tap < 2; ++tap) {
          ce::display::InjectInput({ce::display::InputEvent::kPenDown, pen.x, pen.y, 0});
          ce::display::InjectInput({ce::display::InputEvent::kPenUp, pen.x, pen.y, 0});
          AdvanceClock(100);
        }
        settle();
        EXPECT_NE(popupText().find(ce::text::FromUtf8(name)), std::u16string::npos);
        post(WM_LBUTTONDOWN, POINT{20, app->mapRect.bottom / 2});
        post(WM_LBUTTONUP, POINT{20, app->mapRect.bottom / 2});
        settle();
      }
    }
    EXPECT_EQ(opened, 4);
  }
};

TEST_F(AirspacePopup, ADoubleTapOnALabelOpensItsPopupAndTheReleaseLeavesItOpen) {
  DoubleTapTheLabels(ce::display::kPortrait);
}

TEST_F(AirspacePopup, ADoubleTapOnALabelOpensItsPopupOnTheLargeScreen) { DoubleTapTheLabels(ce::display::kVga); }

// The task status dialog opens from the final-glide box, which it draws white clear of its
// controls, with the MacCready value and the glide texts in black on it. The dialog is left as
// task_status_from_box_<size>.png.
void ProgramLinks::TaskStatusFromTheBox(ce::display::ScreenSize size) {
  const std::string name = std::to_string(size.width) + "x" + std::to_string(size.height);
  ASSERT_TRUE(ce::display::SetScreenSize(size));
  StartProgram();
  {
    MainLockGuard guard(*app);
    app->finalGlideOn = 1;
  }
  AwaitFirstFix();
  RECT box{};
  ASSERT_TRUE(PumpUntil([&] {
    MainLockGuard guard(*app);
    box = app->screen.glideAltitude;
    return !IsRectEmpty(&box);
  }));
  RECT drawn{}, before{};
  std::string covered;
  int dark = 0, area = 0;
  const bool shown = WhileOpen([&] { Tap(POINT{(box.left + box.right) / 2, (box.top + box.bottom) / 2}); }, u"Task Status",
                               [&](HWND dialog) {
                                 // The box of the time texts is filled white; left of the slider
                                 // nothing else is, so the white pixels there are the box. It is
                                 // drawn clear of every control of the dialog.
                                 RECT client{};
                                 GetClientRect(dialog, &client);
                                 const McSlider slider = McSliderLayout(client, app->map.largeScreen != 0);
                                 HDC dc = GetDC(dialog);
                                 drawn = RECT{client.right, client.bottom, 0, 0};
                                 for (LONG y = 0; y < client.bottom; ++y)
                                   for (LONG x = 0; x < slider.bar.left - 5; ++x)
                                     if (GetPixel(dc, x, y) == 0xFFFFFF)
                                       drawn = RECT{std::min(drawn.left, x), std::min(drawn.top, y),
                                                    std::max(drawn.right, x + 1), std::max(drawn.bottom, y + 1)};
                                 // The texts and chevrons on it: some black, no black block.
                                 dark = area = 0;
                                 for (LONG y = drawn.top; y < drawn.bottom; ++y)
                                   for (LONG x = drawn.left; x < drawn.right; ++x, ++area)
                                     dark += GetPixel(dc, x, y) == 0;
                                 ReleaseDC(dialog, dc);
                                 const LONG least = size.width / 6;
                                 if (drawn.right - drawn.left < least || drawn.bottom - drawn.top < least) return false;
                                 // Looked at once the dialog is painted whole: two looks see the same.
                                 const bool settled = EqualRect(&drawn, &before);
                                 before = drawn;
                                 if (!settled) return false;
                                 covered.clear();
                                 for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
                                   RECT r{}, meet{};
                                   if (!IsWindowVisible(child) || !GetWindowRect(child, &r)) continue;
                                   MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
                                   if (IntersectRect(&meet, &r, &drawn)) covered += " " + std::to_string(GetDlgCtrlID(child));
                                 }
                                 RECT window{};
                                 GetWindowRect(dialog, &window);
                                 return ce::display::SaveScreenshot("task_status_from_box_" + name + ".png", &window);
                               },
                               kIdOkIcon);
  EXPECT_TRUE(shown) << "the box at " << drawn.left << "," << drawn.top << "-" << drawn.right << "," << drawn.bottom;
  EXPECT_EQ(covered, "") << "controls under the box";
  EXPECT_GT(dark * 50, area) << dark << " black of " << area;  // the MacCready value, the altitude, the chevrons
  EXPECT_LT(dark * 3, area) << dark << " black of " << area;
  EXPECT_EQ(app->dialogActive, 0);
}

// The task page's column titles and the Map Symbols dialog's trackbar thumbs are as large as the
// screen's scale makes the rest of their dialogs: an 18-pixel title band and 10 x 18 thumbs at
// 240 x 320, twice that at 480 x 640. The dialogs are left as task_page_<size>.png and
// map_symbols_<size>.png.
void ProgramLinks::TitlesAndThumbsFollowTheScreen(ce::display::ScreenSize size) {
  const std::string name = std::to_string(size.width) + "x" + std::to_string(size.height);
  const int scale = size.width / 240;
  ASSERT_TRUE(ce::display::SetScreenSize(size));
  StartProgram();
  int band = 0;
  user.AnswerDialog({Select(kIdBrowserTabs, 1)});
  const bool titles = WhileOpen([&] { SendMessageW(app->mainWindow, WM_COMMAND, 40085, 0); }, u"Waypoints",
                                [&](HWND browser) {
                                  HWND list = nullptr;
                                  for (HWND c = GetWindow(browser, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
                                    if (IsWindowVisible(c) && GetDlgItem(c, kIdTaskList)) list = GetDlgItem(c, kIdTaskList);
                                  if (list == nullptr) return false;
                                  HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
                                  RECT r{};
                                  GetClientRect(header, &r);
                                  band = r.bottom;
                                  if (band != 18 * scale) return false;
                                  // Saved once the titles are drawn: the first title's frame and
                                  // its text.
                                  HDC dc = GetDC(header);
                                  bool text = false;
                                  for (LONG x = 4 * scale; x < 30 * scale && !text; ++x) {
                                    const COLORREF c = GetPixel(dc, x, band / 2);
                                    text = GetRValue(c) < 0x80 && GetGValue(c) < 0x80 && GetBValue(c) < 0x80;
                                  }
                                  const bool framed = GetPixel(dc, 0, band / 2) == RGB(0x40, 0x40, 0x40);
                                  ReleaseDC(header, dc);
                                  if (!framed || !text) return false;
                                  GetWindowRect(browser, &r);
                                  return ce::display::SaveScreenshot("task_page_" + name + ".png", &r);
                                },
                                kIdBrowserClose);
  EXPECT_TRUE(titles) << "a title band of " << band << " pixels";
  RECT thumb{};
  const bool thumbs = WhileOpen([&] { SendMessageW(app->mainWindow, WM_COMMAND, 40161, 0); }, u"Map Symbols",
                                [&](HWND dialog) {
                                  // The thumb's frame is the trackbar's only dark grey this tall.
                                  HWND track = GetDlgItem(dialog, kIdSymbolSize);
                                  RECT client{};
                                  GetClientRect(track, &client);
                                  thumb = RECT{client.right, client.bottom, 0, 0};
                                  HDC dc = GetDC(track);
                                  for (LONG y = 0; y < client.bottom; ++y)
                                    for (LONG x = 0; x < client.right; ++x)
                                      if (GetPixel(dc, x, y) == RGB(0x40, 0x40, 0x40))
                                        thumb = RECT{std::min(thumb.left, x), std::min(thumb.top, y),
                                                     std::max(thumb.right, x + 1), std::max(thumb.bottom, y + 1)};
                                  ReleaseDC(track, dc);
                                  if (thumb.bottom - thumb.top != 18 * scale) return false;
                                  RECT window{};
                                  GetWindowRect(dialog, &window);
                                  return ce::display::SaveScreenshot("map_symbols_" + name + ".png", &window);
                                },
                                IDCANCEL);
  EXPECT_TRUE(thumbs) << "a thumb " << thumb.bottom - thumb.top << " pixels high";
}

TEST_F(ProgramLinks, TaskPageTitlesAndSymbolThumbsAt240x320) { TitlesAndThumbsFollowTheScreen(ce::display::kPortrait); }

TEST_F(ProgramLinks, TaskPageTitlesAndSymbolThumbsAt480x640) { TitlesAndThumbsFollowTheScreen(ce::display::kVga); }

TEST_F(ProgramLinks, ATapOnTheFinalGlideBoxOpensTheTaskStatusWithItsTimeTextsAt240x320) {
  TaskStatusFromTheBox(ce::display::kPortrait);
}

TEST_F(ProgramLinks, ATapOnTheFinalGlideBoxOpensTheTaskStatusWithItsTimeTextsAt480x640) {
  TaskStatusFromTheBox(ce::display::kVga);
}

TEST_F(ProgramLinks, TheBoxAppearanceDialogIsShownOverTheMapAndGivesItBack) {
  StartProgram();
  AwaitFirstFix();
  HWND dialog = nullptr;
  OpenBoxAppearance(dialog);
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(IsWindowVisible(dialog));
  EXPECT_EQ(app->dialogActive, 1);
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(kIdOkIcon, BN_CLICKED), 0);
  Pump();
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(app->dialogActive, 0);
}

// The colour chooser is drawn over the whole screen; when it closes, the map is drawn again beneath
// the box appearance dialog, as it was before (outside the dialog the screen stayed white until
// the dialog closed). The screens are left as box_appearance_before.png and
// box_appearance_after_chooser.png.
TEST_F(ProgramLinks, TheMapIsDrawnAgainBeneathTheBoxAppearanceDialogWhenAChooserOverItCloses) {
  StartProgram();
  AwaitFirstFix();
  HWND dialog = nullptr;
  OpenBoxAppearance(dialog);
  ASSERT_NE(dialog, nullptr);
  Pump();
  RECT kept{};  // the dialog and the box it edits, which takes the new colour
  GetWindowRect(dialog, &kept);
  {
    MainLockGuard guard(*app);
    const RECT box = app->navBoxes.box[app->navBoxes.selected].rect;
    UnionRect(&kept, &kept, &box);
  }
  ASSERT_TRUE(ce::display::SaveScreenshot("box_appearance_before.png"));
  const Picture before("box_appearance_before.png");
  ASSERT_TRUE(before.Loaded());

  user.HoldUnanswered(true);
  bool drawn = false;
  std::thread person([&] {
    const auto deadline = std::chrono::steady_clock::now() + test_wait::kHang;
    HWND chooser = nullptr;
    while (chooser == nullptr && std::chrono::steady_clock::now() < deadline) {
      chooser = FindWindowW(nullptr, u"Color");
      if (chooser != nullptr && !IsWindowVisible(chooser)) chooser = nullptr;
      if (chooser == nullptr) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    drawn = chooser != nullptr;
    user.AnswerColor(RGB(255, 0, 0));
  });
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(kIdBoxColour, BN_CLICKED), 0);
  person.join();
  user.HoldUnanswered(false);
  EXPECT_TRUE(drawn);

  // Outside the dialog and the box the screen shows what it showed before, the map, not white.
  const ce::display::ScreenSize screen = ce::display::CurrentScreenSize();
  int differ = 0, white = 0, outside = 0;
  const bool same = PumpUntil([&] {
    if (!ce::display::SaveScreenshot("box_appearance_after_chooser.png")) return false;
    const Picture after("box_appearance_after_chooser.png");
    differ = white = outside = 0;
    for (int y = 0; y < screen.height; y += 2)
      for (int x = 0; x < screen.width; x += 2) {
        if (x >= kept.left && x < kept.right && y >= kept.top && y < kept.bottom) continue;
        ++outside;
        const COLORREF c = after.At(x, y);
        white += c == RGB(255, 255, 255);
        differ += c != before.At(x, y);
      }
    return differ * 50 < outside;
  });
  EXPECT_TRUE(same) << differ << " of " << outside << " pixels differ, " << white << " white";
  EXPECT_EQ(app->navBoxes.box[app->navBoxes.selected].colour, RGB(255, 0, 0));
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(kIdOkIcon, BN_CLICKED), 0);
  Pump();
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(app->dialogActive, 0);
}

TEST_F(ProgramLinks, TheWaypointDialogMovesAWaypointByRadialAndDistanceFromTheReferencePoint) {
  StartProgram();
  const std::int32_t field = Waypoint("Demo Field");
  ASSERT_GT(field, 0);
  KeptSettings().radialPoint = PointAtRecord(kPointUserWaypoint, field);
  ClearActiveTask();  // the action menu then offers no task points before its own entries
  // The second row of the user waypoints (the nearest after the field), held: "EDIT".
  user.AnswerDialog({Select(kIdTableTabs, 1), Hold(kIdPointList, 1), Click(kIdBrowserClose)});
  user.AnswerDialog({Select(kIdListBox, 3)});  // ADD HERE, line, CREATE WPT, EDIT
  user.AnswerDialog({Click(1059), Click(1060), Click(IDOK)});
  user.AnswerDialog({SetText(kIdPadEdit, u"90"), Click(kIdOkIcon)});
  user.AnswerDialog({SetText(kIdPadEdit, u"10K"), Click(kIdOkIcon)});
  SendMessageW(app->mainWindow, WM_COMMAND, 40102, 0);

  const std::int32_t moved = Waypoint("Demo Field 90\xB0/10");
  ASSERT_GT(moved, 0);
  EXPECT_NE(moved, field);
  GeoPoint expected{};
  const GeoPoint from = PointRefPosition(PointAtRecord(kPointUserWaypoint, field));
  GeoDestination(from.lon, from.lat, 10000, -3.14159265358979323846 / 2, expected);
  const WaypointRecord& w = UserWaypoints().records[moved];
  EXPECT_EQ(w.position.lon, expected.lon);
  EXPECT_EQ(w.position.lat, expected.lat);
  std::int32_t metres = 0;
  if (TerrainElevationAt(AeroTiles(), w.position, metres)) {
    EXPECT_EQ(w.elevation, std::lround(metres * 3.2808));
  }
  for (const auto& shown : user.shown()) EXPECT_TRUE(shown.scripted) << ce::text::ToUtf8(shown.title);

  // Opened again, the dialog shows the radial and distance from the reference point.
  std::u16string radial, distance;
  int looks = 0;
  app->dialogActive = 1;  // as the point list has it when it opens the dialog: the map waits
  const bool shown = WhileOpen([&] { AddUserWaypoint(moved, 0, 0, app->mainWindow); }, u"Waypoint",
                               [&](HWND dialog) {
                                 WCHAR text[32] = {};
                                 GetDlgItemTextW(dialog, 1059, text, 32);
                                 radial = text;
                                 GetDlgItemTextW(dialog, 1060, text, 32);
                                 distance = text;
                                 if (radial.empty()) return false;
                                 // Painted whole before the picture is taken.
                                 if (looks++ == 0) InvalidateRect(dialog, nullptr, TRUE);
                                 if (looks < 5) return false;
                                 RECT window{};
                                 GetWindowRect(dialog, &window);
                                 return ce::display::SaveScreenshot("waypoint_dialog_radial.png", &window);
                               },
                               IDCANCEL);
  app->dialogActive = 0;
  EXPECT_TRUE(shown);
  EXPECT_EQ(radial, u"90\u00B0");
  // Measured back from the stored position: 10 km within the position's rounding.
  EXPECT_TRUE(distance == u"10" || distance == u"10.0") << ce::text::ToUtf8(distance);
}

TEST_F(ProgramLinks, ThePortDialogShowsTheStoredRateWhenItOpens) {
  StartProgram();
  app->baudRate = 19200;
  bool portChecked = false;
  const bool rateChecked = WhileOpen([&] { SendMessageW(app->mainWindow, WM_COMMAND, 40100, 0); }, u"Cumulor COM Port",
                                     [&](HWND dialog) {
                                       portChecked = IsDlgButtonChecked(dialog, kIdPortFirst + app->portNumber - 1) ==
                                                     BST_CHECKED;
                                       return IsDlgButtonChecked(dialog, kIdRateFirst + 2) == BST_CHECKED;
                                     },
                                     kIdPortClose);
  EXPECT_TRUE(rateChecked);
  EXPECT_TRUE(portChecked);
  EXPECT_EQ(app->baudRate, 19200u);
}

}  // namespace

namespace {

TEST_F(ProgramLinks, ArmingTheStartInTheMapOptionsPutsTheStartBoxOnTheMap) {
  StartProgram();
  {
    MainLockGuard guard(*app);
    NavBoxSetOn(app->navBoxes, kNavBoxStart, false);
  }
  user.AnswerDialog({Check(kIdArmStart, true), Click(IDOK)});
  SendMessageW(app->mainWindow, WM_COMMAND, 40116, 0);
  EXPECT_NE(app->navBoxes.on[kNavBoxStart], 0);
  for (const auto& shown : user.shown()) EXPECT_TRUE(shown.scripted) << ce::text::ToUtf8(shown.title);
}

TEST_F(ProgramLinks, TheRequiredGlideRatioBoxShowsTheFinalGlidesRatio) {
  StartProgram();
  {
    MainLockGuard guard(*app);
    app->finalGlideOn = 1;
    NavBoxSetOn(app->navBoxes, 29, true);
  }
  AwaitFirstFix();
  // The frame computes the final glide over the demonstration task; the next values show it. The
  // simulator takes its next step when the test's clock moves on (the first fix may have come
  // before the box was switched on), looked at once each fix is handled to its end.
  std::u16string shown;
  EXPECT_TRUE(ClockUntil(500, [&] {
    MainLockGuard guard(*app);
    shown = app->navBoxes.box[29].value;
    return shown == ce::text::Format(u"%d", app->requiredGlideRatio.load());
  })) << ce::text::ToUtf8(shown) << " against " << app->requiredGlideRatio.load();
}

TEST_F(ProgramLinks, TheRequiredGlideRatioBoxIsDrawnWithTheRatioOfItsOwnFrame) {
  StartProgram();
  {
    MainLockGuard guard(*app);
    app->finalGlideOn = 1;
    NavBoxSetOn(app->navBoxes, 29, true);
  }
  AwaitFirstFix();
  // The fixes go on without values or frames; the box takes a ratio the frame will not compute.
  app->dialogActive = 1;
  {
    MainLockGuard guard(*app);
    app->requiredGlideRatio = 1;
    NavBoxValuesUpdate(*app);
    ASSERT_EQ(std::u16string(app->navBoxes.box[29].value), u"1");
  }
  PaintMapScreen(*app);
  MainLockGuard guard(*app);
  EXPECT_NE(app->requiredGlideRatio.load(), 1);
  EXPECT_EQ(std::u16string(app->navBoxes.box[29].value), ce::text::Format(u"%d", app->requiredGlideRatio.load()));
  app->dialogActive = 0;
}

// Without an aviation database the start-up sets the tap mode "create a waypoint" but leaves it
// unarmed: a first tap on the map makes no waypoint; chosen in the chooser, the next tap does.
TEST_F(ProgramLinks, TheStartUpsTapModeMakesAWaypointOnlyOnceChosenInTheChooser) {
  StartProgram();
  AwaitFirstFix();
  EXPECT_EQ(MapTap().mode, kTapCreate);
  POINT glider{};
  {
    MainLockGuard guard(*app);
    glider = app->screen.gliderPoint;
  }
  const POINT at{glider.x - 50, glider.y + 50};
  const std::int32_t count = UserWaypoints().records.Size();
  Tap(at);
  EXPECT_EQ(UserWaypoints().records.Size(), count);
  for (const auto& shown : user.shown()) EXPECT_NE(shown.title, u"Waypoint");

  user.AnswerDialog({Click(kIdTapCreate)});
  SendMessageW(app->mainWindow, WM_COMMAND, 40147, 0);
  EXPECT_EQ(MapTap().armed, 1);
  user.AnswerDialog({Click(IDOK)});  // the new waypoint's dialog
  Tap(at);
  EXPECT_EQ(UserWaypoints().records.Size(), count + 1);
  EXPECT_EQ(MapTap().armed, 0);
  MapTap() = MapTapState{};
}

}  // namespace
