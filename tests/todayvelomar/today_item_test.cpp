// The Today item in this process: loaded by the Today host's own code from its registration,
// talking to a stand-in for Velomar's main window. Each refresh round is driven by the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/display/display.h"
#include "platform/libraries/libraries.h"
#include "platform/libraries/shared_libraries.h"
#include "teskautils/teskautils_seam.h"
#include "tests/teskautils/log_queue_reader.h"
#include "tests/todayvelomar/today_fixture.h"
#include "tools/todayhost/today_host.h"

namespace {

using namespace today_test;

class TodayItem : public ce::testing::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    // The log channel of this process is attached once for the whole run: attached again, it
    // lets go of a queue an earlier test's reader had (on that test's device) and finds this one.
    teskautils::seam::DetachLibrary();
    teskautils::seam::AttachLibrary();
    ce::libraries::SetLibraryFolder(TODAY_LIBRARY_DIR);
    ce::display::SetScreenSize(ce::display::kPortrait);
    InstallVelomarForToday();
  }
  void TearDown() override {
    host_.Close();
    main_.reset();
    Pump();
    ce::display::SetScreenSize(ce::display::kPortrait);
    ce::libraries::SetLibraryFolder({});
    DeviceTest::TearDown();
  }

  // Starts the host, which loads the item; the item's window.
  HWND StartHost() {
    EXPECT_TRUE(host_.Create(GetModuleHandleW(nullptr)));
    const auto items = host_.ItemWindows();
    EXPECT_EQ(items.size(), 1u);
    item_ = items.empty() ? nullptr : items[0];
    return item_;
  }
  // One refresh round: what was posted is delivered, the host asks the item, and what that
  // posted (registration, statuses) is delivered. True when the item was drawn again.
  bool Round() {
    Pump();
    const bool drawn = host_.Refresh(false);
    Pump();
    return drawn;
  }
  void StartMain(std::vector<std::pair<int, int>> statuses, DWORD cell, DWORD lac) {
    main_ = std::make_unique<StandInMain>();
    main_->SetStatuses(std::move(statuses), cell, lac);
  }
  void Tap(int x) { SendMessageW(host_.window(), WM_LBUTTONUP, 0, MAKELPARAM(x, 5)); }

  static HBITMAP Screen() { return ce::display::ScreenBitmap(); }

  todayhost::TodayHost host_;
  std::unique_ptr<StandInMain> main_;
  HWND item_ = nullptr;
};

TEST_F(TodayItem, ShowsVelomarsStatusesFallsBackWhenItQuitsAndRegistersWithItsNextWindow) {
  // The item keeps what it saw for the life of its process, as the Today screen loads it once, and
  // a library stays in the process after its last unload: this test, which starts where the item
  // never saw Velomar, loads a copy of its own, whatever ran in this process before it.
  const std::filesystem::path own = device_folder() / "item-library";
  std::filesystem::create_directories(own);
  std::filesystem::copy_file(std::filesystem::path(TODAY_LIBRARY_DIR) / "libTodayVelomar.so",
                             own / "libTodayVelomar.so");
  ce::libraries::SetLibraryFolder(own);
  SetSetting(kTodaySettingPlace, u"Home");
  SetSetting(kTodaySettingFrame, u"Evening(18:00-22:00)");
  ASSERT_NE(StartHost(), nullptr);
  // Velomar never seen: only the Today background, and nothing to ask for.
  EXPECT_FALSE(Round());
  EXPECT_EQ(ce::gdi::BitmapPixel(Screen(), 10, 10), todayhost::kBackground);
  EXPECT_FALSE(CellHas(Screen(), 150, kLock));

  // The first query finds the main window and registers; the statuses it posts back are drawn at
  // the next one. Manager 9 (power) is sent too and not shown.
  StartMain({{0, 1}, {1, 2}, {2, 1}, {3, 0}, {4, 2}, {5, 2}, {9, 1}}, 1234, 56);
  EXPECT_FALSE(Round());
  ASSERT_EQ(main_->Count(WM_TODAY_REGISTER), 1);
  EXPECT_EQ(main_->received()[0].wparam, reinterpret_cast<WPARAM>(item_));
  EXPECT_TRUE(Round());
  const COLORREF shown[] = {kWifiOn, kDiscoverable, kVibrate, kPhoneOn, kConnected, k3G};
  for (int slot = 0; slot < 6; ++slot) EXPECT_TRUE(CellHas(Screen(), 25 * slot, shown[slot])) << "slot " << slot;
  EXPECT_TRUE(CellHas(Screen(), 150, kLock));
  EXPECT_FALSE(CellHas(Screen(), 0, kMagenta)) << "the key colour is left out";
  EXPECT_TRUE(HasDarkPixel(Screen(), {176, 5, 240, 22})) << "cell id and LAC";
  EXPECT_TRUE(HasDarkPixel(Screen(), {0, 25, 240, 35})) << "the place line, read at the registration";
  // The print-place setting (seeded 1) makes the item 35 pixels high.
  RECT r;
  GetWindowRect(item_, &r);
  EXPECT_EQ(r.bottom - r.top, 35);
  // Nothing changed: nothing to draw, and no second registration.
  EXPECT_FALSE(Round());
  EXPECT_EQ(main_->Count(WM_TODAY_REGISTER), 1);

  // Velomar quits: all six statuses become unknown beside the lock icon.
  main_->Quit();
  EXPECT_TRUE(Round());
  for (int slot = 0; slot < 6; ++slot) EXPECT_TRUE(CellHas(Screen(), 25 * slot, kUnknown)) << "slot " << slot;
  EXPECT_TRUE(CellHas(Screen(), 150, kLock));
  // Neither its cell nor its place and period stay, whether it quit or was ended (the settings
  // still hold them here).
  EXPECT_FALSE(HasDarkPixel(Screen(), {176, 5, 240, 22})) << "a cell of a Velomar gone";
  EXPECT_FALSE(HasDarkPixel(Screen(), {0, 25, 240, 35})) << "a place of a Velomar gone";
  EXPECT_FALSE(Round());

  // Velomar starts again with a new window: the item registers there and the icons come back.
  StartMain({{0, 0}, {1, 1}, {2, 2}, {3, 1}, {4, 1}, {5, 1}}, 99, 7);
  EXPECT_FALSE(Round());
  ASSERT_EQ(main_->Count(WM_TODAY_REGISTER), 1);
  EXPECT_EQ(main_->item(), item_);
  EXPECT_TRUE(Round());
  const COLORREF again[] = {kOff, kBluetoothOn, kSpeakerOn, kOff, kOff, k2G};
  for (int slot = 0; slot < 6; ++slot) EXPECT_TRUE(CellHas(Screen(), 25 * slot, again[slot])) << "slot " << slot;
  for (int slot = 0; slot < 6; ++slot) EXPECT_FALSE(CellHas(Screen(), 25 * slot, kUnknown)) << "slot " << slot;
}

TEST_F(TodayItem, EachStatusShowsItsIcon) {
  ASSERT_NE(StartHost(), nullptr);
  StartMain({{2, 2}}, 1, 2);
  Round();
  Round();
  const struct {
    int slot, status;
    COLORREF ink;
  } cases[] = {
      {0, 1, kWifiOn},      {0, 0, kOff},          {0, 7, kUnknown},       {1, 0, kOff},       {1, 1, kBluetoothOn},
      {1, 2, kDiscoverable}, {1, 3, kUnknown},     {2, 0, kOff},           {2, 1, kVibrate},   {2, 2, kSpeakerOn},
      {2, 5, kUnknown},     {3, -1, kUnknown},     {3, 1, kOff},           {3, 0, kPhoneOn},   {3, 4, kPhoneOn},
      {4, 0, kDisabled},    {4, 1, kOff},          {4, 2, kConnected},     {4, 9, kUnknown},   {5, 0, kAuto},
      {5, 1, k2G},          {5, 2, k3G},           {5, 3, kUnknown},
  };
  for (const auto& c : cases) {
    PostMessageW(item_, WM_TODAY_MGR_STATUS, static_cast<WPARAM>(c.slot), c.status);
    EXPECT_TRUE(Round());
    EXPECT_TRUE(CellHas(Screen(), 25 * c.slot, c.ink)) << "slot " << c.slot << " status " << c.status;
    if (c.ink != kUnknown) {
      EXPECT_FALSE(CellHas(Screen(), 25 * c.slot, kUnknown)) << "slot " << c.slot << " status " << c.status;
    }
  }
}

TEST_F(TodayItem, BadMessagesChangeNothingButAFreshDrawing) {
  ASSERT_NE(StartHost(), nullptr);
  StartMain({{0, 1}, {1, 1}, {2, 2}, {3, 0}, {4, 2}, {5, 0}}, 5, 6);
  Round();
  ASSERT_TRUE(Round());
  // Slots outside 0..5 ask for a drawing and change no icon; unknown codes are left alone.
  for (WPARAM slot : {WPARAM{6}, WPARAM{1000}, static_cast<WPARAM>(-1)}) {
    PostMessageW(item_, WM_TODAY_MGR_STATUS, slot, 0);
    EXPECT_TRUE(Round());
  }
  for (UINT msg : {0x0400u + 214, 0x0400u + 250, 0x7FFFu}) PostMessageW(item_, msg, 12345, 678);
  // A refresh query whose record is not the host's is answered without writing through it.
  EXPECT_EQ(SendMessageW(item_, WM_TODAYCUSTOM_QUERYREFRESHCACHE, 0, 0x10), 0);
  EXPECT_FALSE(Round());
  const COLORREF shown[] = {kWifiOn, kBluetoothOn, kSpeakerOn, kPhoneOn, kConnected, kAuto};
  for (int slot = 0; slot < 6; ++slot) EXPECT_TRUE(CellHas(Screen(), 25 * slot, shown[slot])) << "slot " << slot;
  // A cache clear asks for a drawing.
  SendMessageW(item_, WM_TODAYCUSTOM_CLEARCACHE, 0, 0);
  EXPECT_TRUE(Round());
}

TEST_F(TodayItem, TapsGoToTheMainWindowAsPostsByPosition) {
  ASSERT_NE(StartHost(), nullptr);
  // Before a main window is known, a tap goes nowhere.
  Tap(10);
  Pump();
  StartMain({{2, 2}}, 1, 2);
  Round();
  main_->ClearReceived();
  const struct {
    int x;
    UINT msg;
  } cases[] = {{0, WM_TODAY_TAP_ICON0},   {25, WM_TODAY_TAP_ICON0},  {26, WM_TODAY_TAP_ICON1},  {50, WM_TODAY_TAP_ICON1},
               {51, WM_TODAY_TAP_ICON2},  {75, WM_TODAY_TAP_ICON2},  {76, WM_TODAY_TAP_ICON3},  {100, WM_TODAY_TAP_ICON3},
               {101, WM_TODAY_TAP_ICON4}, {125, WM_TODAY_TAP_ICON4}, {126, WM_TODAY_TAP_ICON5}, {150, WM_TODAY_TAP_ICON5},
               {151, WM_TODAY_TAP_TEXT},  {239, WM_TODAY_TAP_TEXT}};
  for (const auto& c : cases) {
    Tap(c.x);
    // Posted, not sent: nothing has reached the main window before its thread takes its messages.
    EXPECT_TRUE(main_->received().empty()) << "x " << c.x;
    Pump();
    ASSERT_EQ(main_->received().size(), 1u) << "x " << c.x;
    EXPECT_EQ(main_->received()[0].msg, c.msg) << "x " << c.x;
    EXPECT_EQ(main_->received()[0].wparam, reinterpret_cast<WPARAM>(item_));
    main_->ClearReceived();
  }
  // The pen on the screen reaches the item in its own coordinates.
  ce::display::InjectInput({ce::display::InputEvent::kPenDown, 30, 8});
  ce::display::InjectInput({ce::display::InputEvent::kPenUp, 30, 8});
  Pump();
  ASSERT_EQ(main_->received().size(), 1u);
  EXPECT_EQ(main_->received()[0].msg, WM_TODAY_TAP_ICON1);
  // Velomar gone: the tap is posted to the kept handle and its failure ignored.
  main_->Quit();
  Tap(151);
  Pump();
}

TEST_F(TodayItem, PlaceLineAndOverlongSettingsAreCutNeverOverrun) {
  SetSetting(kTodaySettingPlace, u"Home");
  SetSetting(kTodaySettingFrame, std::u16string(300, u'F'));
  ASSERT_NE(StartHost(), nullptr);
  StartMain({{2, 2}}, 1, 2);
  Round();
  PostMessageW(item_, WM_TODAY_PLACE_CHANGED, 0, 0);
  ASSERT_TRUE(Round());
  EXPECT_TRUE(HasDarkPixel(Screen(), {0, 25, 240, 35})) << "the place line";
  // For a person to look at (in the test's build folder).
  RECT top{0, 0, 240, 40};
  ce::display::SaveScreenshot("today_item_place_line.png", &top);
  host_.Close();

  // A theme name longer than the buffer is cut; the icons are then missing, reported and left out.
  SetSetting(kTodaySettingTheme, std::u16string(600, u't'));
  SetSetting(kTodaySettingPrintPlace, DWORD{0});
  teskautils_test::LogQueueReader log;
  ASSERT_TRUE(log.ok());
  ASSERT_NE(StartHost(), nullptr);  // its first query registers with the main window at once
  EXPECT_TRUE(Round());
  RECT r;
  GetWindowRect(item_, &r);
  EXPECT_EQ(r.bottom - r.top, 25);
  EXPECT_FALSE(CellHas(Screen(), 150, kLock));
  int reported = 0;
  for (const auto& record : log.Take())
    if (record.text.find(u"Error loading \\Program Files\\Velomar\\themes\\ttt") != std::u16string::npos) ++reported;
  // Seven icons at each drawing, each reported.
  EXPECT_GE(reported, 7);
  EXPECT_EQ(reported % 7, 0);
}

// The width of the text drawn in a band of the screen (from its first to its last dark column).
int DarkWidth(HBITMAP screen, int top, int bottom) {
  int first = -1, last = -1;
  for (int x = 0; x < 240; ++x) {
    if (!HasDarkPixel(screen, {x, top, x + 1, bottom})) continue;
    if (first < 0) first = x;
    last = x;
  }
  return first < 0 ? 0 : last - first + 1;
}

TEST_F(TodayItem, NoDashWithoutAPeriodAndNoCellWhileTheRadioIsOff) {
  // The place line: with no period only the place; a period (here a blank one) adds the dash.
  int widths[2] = {};
  const std::u16string frames[2] = {u"", u" "};
  for (int i = 0; i < 2; ++i) {
    SetSetting(kTodaySettingPlace, u"Home");
    SetSetting(kTodaySettingFrame, frames[i]);
    ASSERT_NE(StartHost(), nullptr);
    StartMain({{2, 2}, {3, 0}}, 1001, 10);
    Round();
    PostMessageW(item_, WM_TODAY_PLACE_CHANGED, 0, 0);
    ASSERT_TRUE(Round());
    widths[i] = DarkWidth(Screen(), 25, 35);
    if (i == 0) {
      RECT top{0, 0, 240, 40};
      ce::display::SaveScreenshot("today_item_no_period.png", &top);
      EXPECT_TRUE(HasDarkPixel(Screen(), {175, 0, 240, 25})) << "the cell, the radio on";
    }
    host_.Close();
    main_.reset();
    Pump();
  }
  EXPECT_GT(widths[0], 0);
  EXPECT_LT(widths[0], widths[1]);
  // The radio off: the last cell is not shown.
  ASSERT_NE(StartHost(), nullptr);
  StartMain({{2, 2}, {3, 1}}, 1001, 10);
  Round();
  PostMessageW(item_, WM_TODAY_PLACE_CHANGED, 0, 0);
  ASSERT_TRUE(Round());
  EXPECT_FALSE(HasDarkPixel(Screen(), {175, 0, 240, 25})) << "a cell with the radio off";
}

TEST_F(TodayItem, ScreenSizeChoosesTheIconFolderAndTheLibraryLogsItsLoads) {
  SetSetting(kTodaySettingTheme, u"none");
  const struct {
    ce::display::ScreenSize size;
    const char16_t* folder;
  } cases[] = {{ce::display::kPortrait, u"qvga"}, {ce::display::kLandscape, u"qvga"}, {ce::display::kVga, u"vga"},
               {ce::display::kVgaLandscape, u"vga"}, {ce::display::kSquare, u"square"},
               {ce::display::kVgaSquare, u"square"}, {{200, 300}, u"qvga"}};
  StartMain({{2, 2}}, 1, 2);
  for (const auto& c : cases) {
    ASSERT_TRUE(ce::display::SetScreenSize(c.size));
    teskautils_test::LogQueueReader log;
    ASSERT_TRUE(log.ok());
    ASSERT_NE(StartHost(), nullptr);
    Round();
    Round();
    host_.Close();
    const std::u16string expected = std::u16string(u"Error loading \\Program Files\\Velomar\\themes\\none\\") + c.folder +
                                    u"\\td_lock.png";
    bool attach = false, detach = false, folder = false;
    for (const auto& record : log.Take()) {
      attach |= record.text.find(u"DLL_PROCESS_ATTACH \\Program Files\\Velomar\\TodayVelomar.dll") != std::u16string::npos;
      detach |= record.text.find(u"DLL_PROCESS_DETACH \\Program Files\\Velomar\\TodayVelomar.dll") != std::u16string::npos;
      folder |= record.text.find(expected) != std::u16string::npos;
    }
    EXPECT_TRUE(attach && detach) << c.size.width << "x" << c.size.height;
    EXPECT_TRUE(folder) << c.size.width << "x" << c.size.height;
  }
}

}  // namespace

namespace {

// The first and last column of a band of the screen holding a pixel for which `ink` holds
// (-1, -1 when none).
template <class Ink>
std::pair<int, int> InkColumns(HBITMAP screen, RECT band, Ink ink) {
  int first = -1, last = -1;
  for (int x = band.left; x < band.right; ++x)
    for (int y = band.top; y < band.bottom; ++y)
      if (ink(ce::gdi::BitmapPixel(screen, x, y))) {
        if (first < 0) first = x;
        last = x;
        break;
      }
  return {first, last};
}

// At 480 x 640 the item reads as at 240 x 320, at twice the size: 50-pixel icons in 50-pixel
// slots, a 70-pixel item with its place line, the cell's text twice as tall, taps by the doubled
// slots (it drew 25-pixel icons and an 11-pixel text in a 35-pixel strip).
TEST_F(TodayItem, AtTheHighDpiScreensTheItemIsDrawnAtTwiceTheSize) {
  SetSetting(kTodaySettingPlace, u"Home");
  SetSetting(kTodaySettingFrame, u"Evening(18:00-22:00)");
  const struct {
    ce::display::ScreenSize size;
    int scale;
  } screens[] = {{ce::display::kPortrait, 1}, {ce::display::kVga, 2}};
  int lineHeight[2] = {};
  int iconWidth[2][7] = {};
  for (int i = 0; i < 2; ++i) {
    const int s = screens[i].scale;
    SCOPED_TRACE(s);
    ASSERT_TRUE(ce::display::SetScreenSize(screens[i].size));
    ASSERT_NE(StartHost(), nullptr);
    StartMain({{0, 1}, {1, 2}, {2, 1}, {3, 0}, {4, 2}, {5, 2}}, 1234, 56);
    Round();
    ASSERT_TRUE(Round());
    RECT r;
    GetWindowRect(item_, &r);
    EXPECT_EQ(r.bottom - r.top, 35 * s);
    const COLORREF shown[] = {kWifiOn, kDiscoverable, kVibrate, kPhoneOn, kConnected, k3G, kLock};
    for (int slot = 0; slot < 7; ++slot) {
      SCOPED_TRACE(slot);
      const RECT cell{25 * s * slot, 0, 25 * s * (slot + 1), 26 * s};
      const auto ink = InkColumns(Screen(), cell, [&](COLORREF c) { return c == shown[slot]; });
      ASSERT_GE(ink.first, 0);
      iconWidth[i][slot] = ink.second - ink.first + 1;
    }
    EXPECT_FALSE(InkColumns(Screen(), {0, 0, 175 * s, 26 * s}, [](COLORREF c) { return c == kMagenta; }).first >= 0);
    EXPECT_TRUE(HasDarkPixel(Screen(), {176 * s, 0, 240 * s, 25 * s})) << "cell id and LAC";
    // The place line's height below the icons, from its first to its last dark row.
    int first = -1, last = -1;
    for (int y = 26 * s; y < 35 * s; ++y)
      if (HasDarkPixel(Screen(), {0, y, 240 * s, y + 1})) {
        if (first < 0) first = y;
        last = y;
      }
    lineHeight[i] = first < 0 ? 0 : last - first + 1;
    if (s == 2) {
      RECT top{0, 0, 480, 80};
      ce::display::SaveScreenshot("today_item_480x640.png", &top);
    }
    main_->ClearReceived();
    const struct {
      int x;
      UINT msg;
    } taps[] = {{25 * s, WM_TODAY_TAP_ICON0}, {25 * s + 1, WM_TODAY_TAP_ICON1}, {150 * s, WM_TODAY_TAP_ICON5},
                {150 * s + 1, WM_TODAY_TAP_TEXT}};
    for (const auto& t : taps) {
      Tap(t.x);
      Pump();
      ASSERT_EQ(main_->received().size(), 1u) << "x " << t.x;
      EXPECT_EQ(main_->received()[0].msg, t.msg) << "x " << t.x;
      main_->ClearReceived();
    }
    host_.Close();
    main_.reset();
    Pump();
  }
  for (int slot = 0; slot < 7; ++slot)
    EXPECT_GT(2 * iconWidth[1][slot], 3 * iconWidth[0][slot]) << "slot " << slot << ": the icon at the slot's size";
  EXPECT_GT(lineHeight[0], 5);
  EXPECT_GE(lineHeight[1], 2 * lineHeight[0] - 2) << lineHeight[0] << " " << lineHeight[1];
}

// Every screen the programs support: portrait, landscape and square, at 96 and at 192 dpi.
const ce::display::ScreenSize kEveryScreen[] = {ce::display::kPortrait, ce::display::kLandscape,
                                                ce::display::kSquare,   ce::display::kVga,
                                                ce::display::kVgaLandscape, ce::display::kVgaSquare};

// The cell id and LAC whole beside the icons on every screen, with the longest a cell has (a 28-bit
// cell id, a 16-bit LAC; the LAC was cut off and the cell read "268435455-"): a change of the first
// or the last digit of either number shows, and no ink reaches the item's right edge.
TEST_F(TodayItem, TheLongestCellAndLacShowWholeOnEveryScreen) {
  for (const ce::display::ScreenSize& size : kEveryScreen) {
    const std::string name = std::to_string(size.width) + "x" + std::to_string(size.height);
    SCOPED_TRACE(name);
    const int s = std::min(size.width, size.height) >= 480 ? 2 : 1;
    ASSERT_TRUE(ce::display::SetScreenSize(size));
    ASSERT_NE(StartHost(), nullptr);
    StartMain({{3, 0}}, 268435455, 65535);
    Round();
    ASSERT_TRUE(Round());
    RECT item{};
    GetWindowRect(item_, &item);
    ASSERT_EQ(item.right - item.left, size.width);
    const RECT room{item.left + 175 * s, item.top, item.right, item.top + 25 * s};
    const auto pixels = [&] {
      std::vector<COLORREF> out;
      HBITMAP screen = Screen();
      for (int y = room.top; y < room.bottom; ++y)
        for (int x = room.left; x < room.right; ++x) out.push_back(ce::gdi::BitmapPixel(screen, x, y));
      return out;
    };
    const std::vector<COLORREF> shown = pixels();
    EXPECT_TRUE(HasDarkPixel(Screen(), room));
    EXPECT_FALSE(HasDarkPixel(Screen(), {item.right - 1, room.top, item.right, room.bottom})) << "cut at the edge";
    if (s == 1 || size.width == 480) {
      RECT top{0, 0, size.width, 40 * s};
      ce::display::SaveScreenshot("today_item_longest_cell_" + name + ".png", &top);
    }
    const struct {
      DWORD cell, lac;
    } changed[] = {{168435455, 65535}, {268435454, 65535}, {268435455, 55535}, {268435455, 65534}};
    for (const auto& c : changed) {
      SCOPED_TRACE(std::to_string(c.cell) + "-" + std::to_string(c.lac));
      PostMessageW(item_, WM_TODAY_STATE, c.cell, static_cast<LPARAM>(c.lac));
      ASSERT_TRUE(Round());
      EXPECT_TRUE(pixels() != shown) << "the digit changed does not show";
    }
    host_.Close();
    main_.reset();
    Pump();
  }
}

// The place line read from the place's first letter on every screen, for names of ordinary length
// and the longest Velomar writes (a place of 258 characters, a period text of 49): it was centred on
// one row and cut at both ends ("a de Barcelona - Jornada de mañana(09:00-1"). Measured against its
// room under the icons: a change of the first letter shows, no ink reaches the item's left or right
// edge, its letters are no smaller than the legible 9-pixel font (18 at 192 dpi); a short line shows its last letter,
// the longest is shortened at its end (a change of its last letter does not show).
TEST_F(TodayItem, PlaceLineReadFromTheFirstLetterOnEveryScreen) {
  const auto longest = [](std::u16string words, std::size_t size) {
    std::u16string text;
    while (text.size() < size) text += words;
    text.resize(size);
    return text;
  };
  const struct {
    const char* label;
    std::u16string place, frame;
    bool end_shown;  // the whole line fits on every screen
  } lines[] = {
      {"short", u"Casa", u"Tarde(18:00-22:00)", true},
      {"ordinary", u"Oficina de Barcelona", u"Jornada de mañana(09:00-12:30)", false},
      {"longest", longest(u"Oficina de Barcelona del distrito de Sant Martí, ", 258),
       longest(u"Jornada de mañana con reunión del equipo, ", 49), false},
  };
  for (const ce::display::ScreenSize& size : kEveryScreen) {
    const std::string name = std::to_string(size.width) + "x" + std::to_string(size.height);
    SCOPED_TRACE(name);
    const int s = std::min(size.width, size.height) >= 480 ? 2 : 1;
    ASSERT_TRUE(ce::display::SetScreenSize(size));
    SetSetting(kTodaySettingPlace, u"");
    SetSetting(kTodaySettingFrame, u"");
    ASSERT_NE(StartHost(), nullptr);
    StartMain({{3, 1}}, 0, 0);
    Round();
    RECT item{};
    GetWindowRect(item_, &item);
    const RECT band{item.left, item.top + 25 * s, item.right, item.top + 35 * s};
    const auto pixels = [&] {
      std::vector<COLORREF> out;
      HBITMAP screen = Screen();
      for (int y = band.top; y < band.bottom; ++y)
        for (int x = band.left; x < band.right; ++x) out.push_back(ce::gdi::BitmapPixel(screen, x, y));
      return out;
    };
    const auto show = [&](const std::u16string& place, const std::u16string& frame) {
      SetSetting(kTodaySettingPlace, place);
      SetSetting(kTodaySettingFrame, frame);
      PostMessageW(item_, WM_TODAY_PLACE_CHANGED, 0, 0);
      return Round();
    };
    for (const auto& line : lines) {
      SCOPED_TRACE(line.label);
      ASSERT_TRUE(show(line.place, line.frame));
      const std::vector<COLORREF> shown = pixels();
      EXPECT_TRUE(HasDarkPixel(Screen(), band));
      EXPECT_FALSE(HasDarkPixel(Screen(), {band.left, band.top, band.left + 1, band.bottom})) << "cut at the left";
      EXPECT_FALSE(HasDarkPixel(Screen(), {band.right - 1, band.top, band.right, band.bottom})) << "cut at the right";
      int first = -1, last = -1;
      for (int y = band.top; y < band.bottom; ++y)
        if (HasDarkPixel(Screen(), {band.left, y, band.right, y + 1})) {
          if (first < 0) first = y;
          last = y;
        }
      // The capitals of the smallest font still read (9 pixels) reach 5 rows below the icons.
      EXPECT_GE(last - first + 1, 5 * s) << "too small to read";
      if ((s == 1 && size.width == 240 && size.height == 320) || size.width == 640) {
        RECT top{0, 0, size.width, 40 * s};
        ce::display::SaveScreenshot("today_item_place_" + name + "_" + line.label + ".png", &top);
      }
      // The first letter is on the screen.
      std::u16string other_place = line.place;
      other_place[0] = u'Q';
      ASSERT_TRUE(show(other_place, line.frame));
      EXPECT_TRUE(pixels() != shown) << "the first letter does not show";
      // The last one only where the whole line fits.
      std::u16string other_frame = line.frame;
      other_frame.back() = u'W';
      ASSERT_TRUE(show(line.place, other_frame));
      if (line.end_shown) {
        EXPECT_TRUE(pixels() != shown) << "the last letter does not show";
      } else if (std::string(line.label) == "longest") {
        EXPECT_TRUE(pixels() == shown) << "the longest line is not shortened";
      }
    }
    host_.Close();
    main_.reset();
    Pump();
  }
}

}  // namespace
