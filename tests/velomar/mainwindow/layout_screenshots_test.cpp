// The main window laid out and painted on each kind of screen, and painted again after the phone
// changed under it (devicectl in another process): screenshots in
// <build>/tests/velomar/mainwindow/screenshots/main_<w>x<h>.png for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/controls/commctrl.h"
#include "platform/gdi/gdi.h"
#include "platform/text/utf.h"
#include "tests/velomar/mainwindow/main_window_fixture.h"
#include "velomar/core/managers/MobilePhoneMgr.h"
#include "velomar/core/managers/RilMgr.h"
#include "velomar/places/ScheduleEngine.h"
#include "velomar/places/TableLocation.h"
#include "velomar/places/TablePeriods.h"
#include "velomar/places/TablePlaces.h"
#include "velomar/ui/ButtonOwnCurrentLocation.h"
#include "velomar/ui/ImportProgress.h"
#include "velomar/ui/Translator.h"

namespace {

class LayoutScreenshotsTest : public velomar_test::MainWindowTest {
 protected:
  std::filesystem::path Shot(const std::string& name) {
    const std::filesystem::path folder = MAIN_WINDOW_SCREENSHOT_DIR;
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / (name + ".png");
    EXPECT_TRUE(ce::display::SaveScreenshot(file));
    EXPECT_GT(std::filesystem::file_size(file), 1000u);
    std::printf("screenshot: %s\n", file.c_str());
    return file;
  }
  // How many rows of the screen's `area` (the window's too: it fills the screen) hold dark ink
  // (text), what the buttons on it show included.
  int InkRows(const RECT& area) {
    HDC dc = GetDC(nullptr);
    int rows = 0;
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x) {
        const COLORREF c = GetPixel(dc, x, y);
        if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 200) {
          ++rows;
          break;
        }
      }
    ReleaseDC(nullptr, dc);
    return rows;
  }
};

// The high resolution screens show the low resolution ones at twice the size: the buttons in the
// same rows, the location button's texts and the place line under it twice as tall, and the
// buttons' pictures twice as wide (at 480 x 640 they kept the 240 x 320 sizes, over a row of
// 60 x 65 buttons and a third of the screen left empty; the 480 x 480 square showed the 240 x 240
// skin at its own size).
TEST_F(LayoutScreenshotsTest, ButtonRowsFollowTheScreenMode) {
  struct Expected {
    int id;
    int x, y;
  };
  const struct {
    ce::display::ScreenSize size;
    int width, height;  // the buttons' size
    int resolution;
    Expected where[4];  // the first button, one further along, the first of a later row, the last
  } screens[] = {
      // Portrait: 60 x 65, four to a row from the bottom (25 pixels above it).
      {{240, 320}, 60, 65, 1, {{108, 0, 230}, {112, 180, 230}, {105, 0, 165}, {107, 180, 165}}},
      // Landscape 240 high: 40 x 45, all eight in one row.
      {{320, 240}, 40, 45, 1, {{108, 0, 170}, {112, 120, 170}, {105, 160, 170}, {107, 280, 170}}},
      // VGA portrait: 120 x 130, 50 pixels above the bottom, four to a row.
      {{480, 640}, 120, 130, 2, {{108, 0, 460}, {112, 360, 460}, {105, 0, 330}, {107, 360, 330}}},
      // VGA landscape: 80 x 90, all eight in one row.
      {{640, 480}, 80, 90, 2, {{108, 0, 340}, {112, 240, 340}, {105, 320, 340}, {107, 560, 340}}},
      // Square: 40 x 45, six to a row.
      {{240, 240}, 40, 45, 1, {{108, 0, 170}, {103, 200, 170}, {104, 0, 125}, {107, 40, 125}}},
      // The 480 x 480 square: the 240 x 240 one at twice the size.
      {{480, 480}, 80, 90, 2, {{108, 0, 340}, {103, 400, 340}, {104, 0, 250}, {107, 80, 250}}},
  };
  struct Ink {
    int place = 0, lac = 0, icon = 0;
  };
  std::map<std::string, Ink> ink;
  for (const auto& s : screens) {
    const std::string name = std::to_string(s.size.width) + "x" + std::to_string(s.size.height);
    SCOPED_TRACE(name);
    Start(s.size);
    ShowAndPaint();
    EXPECT_EQ(Window()->GetResolution(), s.resolution);
    for (const Expected& e : s.where) {
      SCOPED_TRACE(e.id);
      const RECT r = ChildRect(e.id);
      EXPECT_EQ(r.left, e.x);
      EXPECT_EQ(r.top, e.y);
      EXPECT_EQ(r.right - r.left, s.width);
      EXPECT_EQ(r.bottom - r.top, s.height);
    }
    // Every caption whole on its button ("Bluetooth" read "Blueto..." on the 80 x 90 buttons of the
    // 640 x 480 screen and the 40 x 45 ones), at no less than three quarters of the skin's 8 pixels
    // (16 on the 192-dpi screens).
    for (CButtonOwnDrawImage* button : Window()->GetButtonList()) {
      if (!button || button == Window()->GetLocationButton() || !button->HasCaption() || !button->GetCaption()[0])
        continue;
      SCOPED_TRACE(ce::text::ToUtf8(button->GetCaption()));
      EXPECT_TRUE(button->CaptionWhole());
      EXPECT_GE(button->GetCaptionHeight(), 6 * s.resolution);
    }
    // The location button keeps the skin's place at the top, above the rows.
    const RECT place = ChildRect(106);
    EXPECT_GT(place.right - place.left, 2 * s.width);
    EXPECT_LT(place.bottom, Window()->GetLayoutTop());
    // Both bars end above the rows.
    EXPECT_LT(Window()->GetBatteryBarRect().bottom, Window()->GetLayoutTop());
    EXPECT_LT(Window()->GetSignalBarRect().bottom, Window()->GetLayoutTop());
    // The place line under the location button, and the button's LAC line, left of its picture.
    const int k = s.resolution;
    ink[name].place = InkRows(RECT{place.left, place.bottom + 1, place.right, Window()->GetLayoutTop()});
    ink[name].lac = InkRows(RECT{place.left + 4 * k, place.top + 4 * k, place.left + (place.right - place.left) / 4,
                                 (place.top + place.bottom) / 2});
    // The first button's picture: the columns of its ink above the caption, inside the border.
    {
      const RECT b = ChildRect(108);
      RECT on_screen{b.left + 2 * k, b.top + 2 * k, b.right - 2 * k, b.bottom - 12 * k};
      MapWindowPoints(Hwnd(), nullptr, reinterpret_cast<POINT*>(&on_screen), 2);
      HDC dc = GetDC(nullptr);
      int first = -1, last = -1;
      for (int x = on_screen.left; x < on_screen.right; ++x)
        for (int y = on_screen.top; y < on_screen.bottom; ++y) {
          const COLORREF c = GetPixel(dc, x, y);
          if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 600) {
            if (first < 0) first = x;
            last = x;
            break;
          }
        }
      ReleaseDC(nullptr, dc);
      ink[name].icon = first < 0 ? 0 : last - first + 1;
    }
    Shot("main_" + name);
    Stop();
  }
  for (const auto& [low, high] : {std::pair<std::string, std::string>{"240x320", "480x640"}, {"320x240", "640x480"},
                                  {"240x240", "480x480"}}) {
    SCOPED_TRACE(high);
    EXPECT_GT(ink[low].place, 6);
    EXPECT_GT(ink[low].lac, 6);
    EXPECT_GE(ink[high].place, 2 * ink[low].place - 2) << ink[low].place << " " << ink[high].place;
    EXPECT_GE(ink[high].lac, 2 * ink[low].lac - 2) << ink[low].lac << " " << ink[high].lac;
    // The picture twice as wide, its margins too (they kept 8 pixels: the picture grew past the
    // caption).
    EXPECT_GT(ink[low].icon, 10);
    EXPECT_NEAR(ink[high].icon, 2 * ink[low].icon, 3) << ink[low].icon << " " << ink[high].icon;
  }
}

// Every screen the programs support: portrait, landscape and square, at 96 and at 192 dpi.
const ce::display::ScreenSize kEveryScreen[] = {ce::display::kPortrait, ce::display::kLandscape,
                                                ce::display::kSquare,   ce::display::kVga,
                                                ce::display::kVgaLandscape, ce::display::kVgaSquare};

// In every language on every screen: the location panel's four lines (LAC, cell, mode, lock)
// whole in their quarters for the longest numbers a cell has (a 28-bit cell id, a 16-bit LAC), in
// both location modes and while locked, and the buttons' captions whole. Each panel line is
// measured against its room as painted, at no less than three quarters of the skin's 12 pixels
// (24 on the 192-dpi screens), with no ink at the edges of its room (a centred text cut there lost
// its first and last letters: "ll:2684354"). Pictures: main_panel_<w>x<h>_<language>.png.
class LocationPanelTest : public LayoutScreenshotsTest, public ::testing::WithParamInterface<const char16_t*> {};

TEST_P(LocationPanelTest, EveryLineWholeOnEveryScreen) {
  const std::u16string language = GetParam();
  SetSetting(u"language", language);
  for (const ce::display::ScreenSize& size : kEveryScreen) {
    const std::string name = std::to_string(size.width) + "x" + std::to_string(size.height);
    SCOPED_TRACE(name);
    velomar::seam::ForgetTranslator();
    Start(size);
    const int k = Window()->GetResolution();
    CRilMgr& ril = m_app->GetRilMgr();
    CButtonOwnCurrentLocation* panel = Window()->GetLocationButton();
    ASSERT_NE(panel, nullptr);
    Tool({"cell", "268435455", "65535"});
    ASSERT_TRUE(Drive([&] { return panel->GetShownCell() == 268435455u && panel->GetShownLac() == 65535u; }));
    CScheduleEngine* engine = CScheduleEngine::GetExisting();
    ASSERT_NE(engine, nullptr);
    for (const char* state : {"cell mode", "LAC mode", "locked"}) {
      SCOPED_TRACE(state);
      ril.SetLocationMode(std::string(state) == "LAC mode" ? 0 : 1);
      if (std::string(state) == "locked") engine->SetLocked(1);
      ShowAndPaint();
      const auto lines = panel->GetDrawnLines();
      ASSERT_EQ(lines.size(), 4u);
      if (std::string(state) != "locked") {
        EXPECT_NE(lines[0].text.find(u"65535"), std::u16string::npos) << ce::text::ToUtf8(lines[0].text);
        EXPECT_NE(lines[1].text.find(u"268435455"), std::u16string::npos) << ce::text::ToUtf8(lines[1].text);
      }
      RECT button{};
      GetWindowRect(GetDlgItem(Hwnd(), 106), &button);
      HDC screen = GetDC(nullptr);
      for (const auto& line : lines) {
        const std::string text = ce::text::ToUtf8(line.text);
        SCOPED_TRACE(text);
        EXPECT_TRUE(line.whole) << line.height << " pixels in " << line.room.right - line.room.left << "x"
                                << line.room.bottom - line.room.top;
        EXPECT_GE(line.height, 9 * k);
        // Every letter on one of the rows.
        const auto letters = [](std::u16string t) {
          std::erase(t, u' ');
          return ce::text::ToUtf8(t);
        };
        std::u16string joined;
        for (const auto& row : line.rows) joined += row;
        EXPECT_EQ(letters(joined), letters(line.text));
        // The text's ink (red or black) in the outer columns of its room.
        const auto ink = [](COLORREF c) {
          return (GetRValue(c) > 150 && GetGValue(c) < 90 && GetBValue(c) < 90) ||
                 GetRValue(c) + GetGValue(c) + GetBValue(c) < 200;
        };
        for (const LONG x : {line.room.left, line.room.right - 1}) {
          int inked = 0;
          for (LONG y = line.room.top; y < line.room.bottom; ++y) inked += ink(GetPixel(screen, button.left + x, button.top + y));
          EXPECT_EQ(inked, 0) << "ink at column " << x << " of " << line.room.left << ".." << line.room.right;
        }
      }
      ReleaseDC(nullptr, screen);
      if (std::string(state) == "cell mode") {
        const std::filesystem::path folder = MAIN_WINDOW_SCREENSHOT_DIR;
        std::filesystem::create_directories(folder);
        const RECT shown{button.left, button.top, button.right, button.bottom + 20 * k};
        EXPECT_TRUE(ce::display::SaveScreenshot(folder / ("main_panel_" + name + "_" + ce::text::ToUtf8(language) + ".png"), &shown));
      }
      if (std::string(state) == "locked") engine->SetLocked(0);
    }
    // The buttons' captions whole too, in this language.
    for (CButtonOwnDrawImage* button : Window()->GetButtonList()) {
      if (!button || button == panel || !button->HasCaption() || !button->GetCaption()[0]) continue;
      SCOPED_TRACE(ce::text::ToUtf8(button->GetCaption()));
      EXPECT_TRUE(button->CaptionWhole());
      EXPECT_GE(button->GetCaptionHeight(), 6 * k);
    }
    Stop();
  }
}

// The lines that name the place and the period, in every language on every screen: the title
// (the focused location button's place and period over the window), the free title text under it
// and the place line under the panel, for names of ordinary length and for the longest the place
// and period dialogs take (258 characters). Each is measured against its room as painted: read
// from its first letter, on at most two rows that the room holds, at no less than the legible 9
// pixels (18 on the 192-dpi screens), no ink at the room's left and right edges, whole where it
// fits and otherwise shortened only at its end ("..."); the title cut at both ends read
// "e Barcelona - Jornada d". Pictures: main_place_lines_<w>x<h>_<language>_<names>.png.
class PlaceLinesTest : public LocationPanelTest {};

TEST_P(PlaceLinesTest, PlaceAndPeriodLinesReadFromTheirFirstLetterOnEveryScreen) {
  const std::u16string language = GetParam();
  SetSetting(u"language", language);
  const auto longest = [](std::u16string words) {
    std::u16string text;
    while (text.size() < 258) text += words;
    text.resize(258);
    return text;
  };
  const struct Names {
    const char* label;
    std::u16string place, period;
    DWORD cell;
    bool fits;  // every letter of the title and the place line is shown
  } names[] = {
      {"ordinary", u"Oficina de Barcelona", u"Jornada de mañana", 3003, true},
      {"longest", longest(u"Oficina de Barcelona del distrito de Sant Martí, "),
       longest(u"Jornada de mañana con reunión del equipo, "), 4004, false},
  };
  bool added = false;
  for (const ce::display::ScreenSize& size : kEveryScreen) {
    const std::string screen = std::to_string(size.width) + "x" + std::to_string(size.height);
    SCOPED_TRACE(screen);
    velomar::seam::ForgetTranslator();
    Start(size);
    const int k = Window()->GetResolution();
    CButtonOwnCurrentLocation* panel = Window()->GetLocationButton();
    ASSERT_NE(panel, nullptr);
    if (!added) {
      // Each place on a cell of its own, with a period of the whole day (begin equal to end).
      CDB& db = m_app->GetDB();
      for (const Names& n : names) {
        CStrPlace place(n.place, n.place, u"place_home.png", -1);
        db.GetPlacesTable()->Insert(place);
        CStrCell cell;
        cell.SetValue(static_cast<int>(n.cell));
        cell.SetPlace(place.GetIdPlace());
        db.GetCellsTable()->Insert(cell);
        CStrPeriod whole_day;
        whole_day.SetIdPlace(place.GetIdPlace());
        whole_day.SetName(n.period);
        db.GetPeriodsTable()->Insert(whole_day);
      }
      CScheduleEngine::GetInstance()->ChangeInDB();
      added = true;
    }
    for (const Names& n : names) {
      SCOPED_TRACE(n.label);
      Tool({"cell", std::to_string(n.cell), "77"});
      ASSERT_TRUE(Drive([&] {
        return panel->GetShownCell() == n.cell && panel->GetPlaceName() == n.place &&
               panel->GetFrameText().starts_with(n.period.substr(0, 10));
      }));
      ShowAndPaint();
      ASSERT_EQ(GetFocus(), GetDlgItem(Hwnd(), 106));
      const CWindowMain::DrawnTitles drawn = Window()->GetDrawnTitles();
      EXPECT_NE(drawn.statusTitle.text.find(n.place.substr(0, 20)), std::u16string::npos);
      EXPECT_NE(drawn.statusTitle.text.find(n.period.substr(0, 17)), std::u16string::npos);
      EXPECT_EQ(drawn.placeLine.text.rfind(n.place + u" - " + n.period.substr(0, 17), 0), 0u);
      HDC dc = GetDC(Hwnd());
      const struct {
        const char* name;
        const CDrawnLine& line;
        bool fits;
      } lines[] = {{"title", drawn.statusTitle, n.fits}, {"place line", drawn.placeLine, n.fits},
                   {"free title", drawn.title, true}};
      for (const auto& l : lines) {
        SCOPED_TRACE(l.name);
        SCOPED_TRACE(ce::text::ToUtf8(l.line.text));
        const RECT& room = l.line.room;
        ASSERT_FALSE(l.line.rows.empty());
        EXPECT_LE(l.line.rows.size(), 2u);
        EXPECT_LE(static_cast<LONG>(l.line.rows.size()) * l.line.rowHeight, room.bottom - room.top);
        EXPECT_GE(l.line.height, 9 * k);
        EXPECT_EQ(l.line.whole, l.fits);
        // Every letter from the first on, in order; shortened only at the end.
        const auto letters = [](std::u16string t) {
          std::erase(t, u' ');
          return ce::text::ToUtf8(t);
        };
        std::u16string joined;
        for (const auto& row : l.line.rows) joined += row;
        if (l.line.whole) {
          EXPECT_EQ(letters(joined), letters(l.line.text));
        } else {
          ASSERT_TRUE(joined.ends_with(u"...")) << ce::text::ToUtf8(joined);
          joined.resize(joined.size() - 3);
          EXPECT_EQ(letters(l.line.text).rfind(letters(joined), 0), 0u) << ce::text::ToUtf8(joined);
          EXPECT_GE(joined.size(), 20u) << "the room holds more than that";
        }
        // No ink at the left and right edges of the room (a centred row wider than its room
        // reaches both).
        for (const LONG x : {room.left, room.right - 1}) {
          int inked = 0;
          for (LONG y = room.top; y < room.bottom; ++y) {
            const COLORREF c = GetPixel(dc, x, y);
            inked += GetRValue(c) + GetGValue(c) + GetBValue(c) < 200 ? 1 : 0;
          }
          EXPECT_EQ(inked, 0) << "ink at column " << x << " of " << room.left << ".." << room.right;
        }
      }
      ReleaseDC(Hwnd(), dc);
      if ((size.width == 240 && size.height == 320) || size.width == 640) {
        const std::filesystem::path folder = MAIN_WINDOW_SCREENSHOT_DIR;
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(ce::display::SaveScreenshot(
            folder / ("main_place_lines_" + screen + "_" + ce::text::ToUtf8(language) + "_" + n.label + ".png")));
      }
    }
    Stop();
  }
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, LocationPanelTest, ::testing::Values(u"en", u"es"),
                         [](const ::testing::TestParamInfo<const char16_t*>& info) {
                           return ce::text::ToUtf8(info.param);
                         });
INSTANTIATE_TEST_SUITE_P(EveryLanguage, PlaceLinesTest, ::testing::Values(u"en", u"es"),
                         [](const ::testing::TestParamInfo<const char16_t*>& info) {
                           return ce::text::ToUtf8(info.param);
                         });

TEST_F(LayoutScreenshotsTest, APhoneChangedByTheToolShowsInTheNextPaint) {
  Start();
  ShowAndPaint();
  Shot("main_before_changes");
  CMobilePhoneMgr& phone = m_app->GetPhoneMgr();
  CRilMgr& ril = m_app->GetRilMgr();
  ASSERT_EQ(phone.GetStatus(), 0);
  CButtonOwnDrawImage* phone_button = Window()->GetButtonMap()[GetDlgItem(Hwnd(), 107)];
  ASSERT_NE(phone_button, nullptr);
  CButtonOwnCurrentLocation* location = Window()->GetLocationButton();
  // The radio off, a low battery and a new cell: the phone button shows its off picture, the
  // battery bar 15; the radio, being off, does not report the new cell yet.
  Tool({"radio", "off"});
  Tool({"battery", "15"});
  Tool({"cell", "4711", "815"});
  ASSERT_TRUE(Drive([&] {
    return phone_button->GetStatus() == 1 && ril.GetBatteryPercent() == 15;
  })) << phone.GetStatus() << " " << ril.GetBatteryPercent();
  ShowAndPaint();
  Shot("main_radio_off");
  EXPECT_EQ(Window()->GetBatteryBarRect().bottom > Window()->GetBatteryBarRect().top, true);
  // The radio on again: the new cell and LAC show.
  Tool({"radio", "on"});
  ASSERT_TRUE(Drive([&] {
    return phone_button->GetStatus() == 0 && location->GetShownCell() == 4711u && location->GetShownLac() == 815u;
  })) << phone.GetStatus() << " " << location->GetShownCell() << " " << location->GetShownLac();
  ShowAndPaint();
  Shot("main_after_changes");
  EXPECT_NE(location->GetLineText().find(u"4711"), std::u16string::npos) << ce::text::ToUtf8(location->GetLineText());
}

// A skin may give a bar or an image any position its numbers hold: one at the edge of the 32-bit
// range paints (off the window) and leaves the rest of the window as it was.
TEST_F(LayoutScreenshotsTest, ASkinPlacingPicturesNearTheNumberLimitStillPaints) {
  const std::filesystem::path skin = HostPath(u"\\Program Files\\Velomar\\themes\\default\\qvga\\skin.xml");
  std::ifstream in(skin, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  in.close();
  const struct {
    std::string element;
    std::string position;
  } far[] = {
      {"<bar id=\"battery\" mode=\"gradient\" border=\"yes\">", "<position x=\"2147483000\" y=\"2147483000\" cx=\"2000\" cy=\"2000\"/>"},
      {"<bar id=\"signal\" mode=\"gradient\" border=\"yes\">", "<position x=\"0\" y=\"-2147483000\" cx=\"2147483647\" cy=\"2147483647\"/>"},
  };
  for (const auto& f : far) {
    const auto at = text.find(f.element);  // the first: portrait
    ASSERT_NE(at, std::string::npos) << f.element;
    text.insert(at + f.element.size(), f.position);
  }
  // The power and signal images beyond the limit on the other side.
  for (const std::string image : {"<image id=\"battery\" r=\"255\" g=\"0\" b=\"255\"", "<image id=\"signal\" r=\"255\" g=\"0\" b=\"255\""}) {
    const auto at = text.find(image);
    ASSERT_NE(at, std::string::npos) << image;
    text.insert(at + image.size(), " x=\"2147483600\" y=\"2147483600\" cx=\"2147483647\" cy=\"100\"");
  }
  std::ofstream(skin, std::ios::binary | std::ios::trunc) << text;

  Start();
  ShowAndPaint();
  Shot("main_skin_far_positions");
  // Kept within one window's size around the window.
  RECT client{};
  GetClientRect(Hwnd(), &client);
  const LONG size = std::max(client.right, client.bottom);
  for (const RECT& r : {Window()->GetBatteryBarRect(), Window()->GetSignalBarRect()}) {
    EXPECT_GE(r.left, -size);
    EXPECT_LE(r.right, client.right + size);
    EXPECT_GE(r.top, -size);
    EXPECT_LE(r.bottom, client.bottom + size);
  }
  // The buttons are where they always are.
  EXPECT_EQ(ChildRect(108).left, 0);
  EXPECT_EQ(ChildRect(108).top, 230);
}

// The import's progress window over the main window, part way.
TEST_F(LayoutScreenshotsTest, TheImportProgressShowsOverTheWindow) {
  Start();
  ShowAndPaint();
  {
    velomar::ui::CImportProgress progress(Hwnd());
    progress.Show(1200, 3000);
    HWND window = FindWindowW(velomar::ui::kImportProgressClass, nullptr);
    ASSERT_NE(window, nullptr);
    WCHAR text[128] = {};
    GetWindowTextW(window, text, 128);
    EXPECT_EQ(std::u16string(text), u"Importing places: 1200 of 3000");
    HWND bar = GetWindow(window, GW_CHILD);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), 40);
    Shot("main_import_progress");
  }
  EXPECT_EQ(FindWindowW(velomar::ui::kImportProgressClass, nullptr), nullptr);
}

// The title (the focused button's caption and status in the band at the top) shows whichever of
// the window and its buttons paints last, at the skin's size: the focused button used to write it
// on the window's face while painting itself, and any later paint of the window (a battery or
// signal change repaints it from another thread) wiped it, so that it came and went at random.
TEST_F(LayoutScreenshotsTest, TheTitleShowsWhicheverPaintsLast) {
  const struct {
    ce::display::ScreenSize size;
    int scale;
  } screens[] = {{ce::display::kPortrait, 1}, {ce::display::kLandscape, 1}, {ce::display::kVga, 2},
                 {ce::display::kVgaLandscape, 2}};
  std::map<int, int> ink;  // rows of the title, by screen width
  for (const auto& s : screens) {
    const std::string name = std::to_string(s.size.width) + "x" + std::to_string(s.size.height);
    SCOPED_TRACE(name);
    Start(s.size);
    ShowAndPaint();
    HWND focused = GetFocus();
    ASSERT_EQ(focused, GetDlgItem(Hwnd(), 106));
    const int k = s.scale;
    const RECT band{30 * k, 2 * k, s.size.width - 30 * k, 20 * k};
    const auto pixels = [&] {
      std::vector<COLORREF> out;
      HDC dc = GetDC(nullptr);
      for (int y = band.top; y < band.bottom; ++y)
        for (int x = band.left; x < band.right; ++x) out.push_back(GetPixel(dc, x, y));
      ReleaseDC(nullptr, dc);
      return out;
    };
    const auto shown = pixels();
    ink[s.size.width] = InkRows(band);
    EXPECT_GT(ink[s.size.width], 8 * k);
    // The window alone painted again.
    InvalidateRect(Hwnd(), nullptr, TRUE);
    UpdateWindow(Hwnd());
    Pump();
    EXPECT_EQ(pixels(), shown) << "the window's paint wiped the title";
    // The focused button first, then the window.
    InvalidateRect(focused, nullptr, TRUE);
    InvalidateRect(Hwnd(), nullptr, TRUE);
    UpdateWindow(focused);
    UpdateWindow(Hwnd());
    Pump();
    EXPECT_EQ(pixels(), shown);
    // The window first, then the button.
    InvalidateRect(Hwnd(), nullptr, TRUE);
    InvalidateRect(focused, nullptr, TRUE);
    UpdateWindow(Hwnd());
    UpdateWindow(focused);
    Pump();
    EXPECT_EQ(pixels(), shown);
    Shot("main_title_" + name);
    Stop();
  }
  // The skin's 28-pixel title at 480 x 640 against its 14 pixels at 240 x 320.
  EXPECT_GE(ink[480], 2 * ink[240] - 2) << ink[240] << " " << ink[480];
  EXPECT_GE(ink[640], 2 * ink[320] - 2) << ink[320] << " " << ink[640];
}

}  // namespace
