// The task page's column titles on the screen: drawn when the page opens and still drawn, pixel for
// pixel, after rows are tapped with the pen, after the list is filled again and after it scrolled,
// at both screen sizes; every title whole, its column as much wider at 480 x 640 as the screen's
// scale makes the titles' text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cumulor/data/dialogs/task_page.h"
#include "cumulor/data/task/task_columns.h"
#include "cumulor/data/task/task_legs.h"
#include "cumulor/data/task/task_rules.h"
#include "cumulor/data/task/task_slots.h"
#include "cumulor/data/task/task_store.h"
#include "cumulor/map/browser/waypoint_selection.h"
#include "platform/controls/commctrl.h"
#include "platform/controls/control_base.h"
#include "platform/controls/user_actions.h"
#include "platform/display/display.h"
#include "platform/gdi/gdi.h"
#include "task_dialog_fixture.h"

namespace cumulor {
namespace {

constexpr int kTaskPoints = 30;  // more rows than the list shows at either size

class TaskPageTitles : public TaskDialogTest {
 protected:
  void SetUp() override {
    TaskDialogTest::SetUp();
    std::vector<TestWaypoint> points;
    for (int i = 0; i < kTaskPoints; ++i)
      points.push_back({"Point", GeoPoint{11 * 36000 + i * 3000, 47 * 36000 + (i % 3) * 2000}, 0x1, 500});
    SetUserWaypoints(points);
    ClearAllTasks();
    TaskRulesDefaults();
    TaskPageSlot() = 0;
    ClearGotoTarget(0);
    ResetColumnSettings();
    for (int i = 1; i <= kTaskPoints; ++i) {
      TaskPoint p;
      p.kind = kPointUserWaypoint;
      p.index = i;
      ActiveTask().Append(p);
    }
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"TitlesFrame";
    RegisterClassW(&wc);
  }
  void TearDown() override {
    if (page) DestroyWindow(page);
    if (frame) DestroyWindow(frame);
    UnregisterClassW(u"TitlesFrame", nullptr);
    ClearAllTasks();
    ClearGotoTarget(0);
    ResetColumnSettings();
    ClearUserWaypoints();
    ce::display::SetScreenSize(ce::display::kPortrait);
    TaskDialogTest::TearDown();
  }
  void Open(ce::display::ScreenSize size) {
    ASSERT_TRUE(ce::display::SetScreenSize(size));
    frame = CreateWindowExW(0, u"TitlesFrame", u"Waypoints", WS_POPUP | WS_VISIBLE, 0, 0, size.width, size.height,
                            nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(frame, nullptr);
    page = CreateDialogParamW(nullptr, MAKEINTRESOURCEW(kTaskPageTemplate), frame, TaskPageProc, 0);
    ASSERT_NE(page, nullptr);
    ShowWindow(page, SW_SHOW);
    PaintAll();
  }
  void Close() {
    DestroyWindow(page);
    DestroyWindow(frame);
    page = frame = nullptr;
  }
  HWND List() const { return GetDlgItem(page, kIdTaskList); }
  // Every message of the page, its paints included, handled.
  static void PaintAll() {
    for (MSG m; PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE);) DispatchMessageW(&m);
  }
  // The pixels of the titles' band as the screen shows it.
  std::vector<COLORREF> Band() const {
    HWND header = reinterpret_cast<HWND>(SendMessageW(List(), LVM_GETHEADER, 0, 0));
    RECT r{};
    GetWindowRect(header, &r);
    std::vector<COLORREF> pixels;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) pixels.push_back(ce::gdi::BitmapPixel(ce::display::ScreenBitmap(), x, y));
    return pixels;
  }
  static int Dark(const std::vector<COLORREF>& pixels) {
    int n = 0;
    for (COLORREF c : pixels) n += GetRValue(c) < 96 && GetGValue(c) < 96 && GetBValue(c) < 96 ? 1 : 0;
    return n;
  }
  // A pen tap in the middle of the row's first cell, as the screen places it.
  void TapRow(int row) const {
    RECT r{LVIR_BOUNDS, 0, 0, 0};
    ASSERT_TRUE(SendMessageW(List(), LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r)));
    POINT at{r.left + 8, (r.top + r.bottom) / 2};
    ClientToScreen(List(), &at);
    ce::display::InjectInput({ce::display::InputEvent::kPenDown, at.x, at.y});
    ce::display::InjectInput({ce::display::InputEvent::kPenUp, at.x, at.y});
    PaintAll();
    ASSERT_EQ(TaskPageSelectedRow(), row);
  }
  void Key(UINT vk) const {
    ce::display::InjectInput({ce::display::InputEvent::kKeyDown, 0, 0, vk});
    ce::display::InjectInput({ce::display::InputEvent::kKeyUp, 0, 0, vk});
    PaintAll();
  }
  // The columns' widths, and the titles their columns cut: the title's text in the header's font
  // (the control font at the screen's scale when it has none of its own) with the header's inset
  // either side (4 pixels, 8 at 480 x 640) is wider than its column, so the header ends it in "...".
  std::vector<int> Widths(std::vector<std::string>& cut) const {
    HWND header = reinterpret_cast<HWND>(SendMessageW(List(), LVM_GETHEADER, 0, 0));
    auto font = reinterpret_cast<HFONT>(SendMessageW(header, WM_GETFONT, 0, 0));
    if (!font) font = ce::controls::ScaledDefaultFont();
    const int inset = 4 * ce::controls::ScreenScale();
    std::vector<int> widths;
    for (int column = 0;; ++column) {
      WCHAR title[64] = {};
      LVCOLUMNW info{};
      info.mask = LVCF_TEXT | LVCF_WIDTH;
      info.pszText = title;
      info.cchTextMax = 64;
      if (!SendMessageW(List(), LVM_GETCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&info))) break;
      widths.push_back(info.cx);
      const std::u16string text = title;
      HDC dc = GetDC(header);
      HGDIOBJ old = SelectObject(dc, font);
      SIZE extent{};
      GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
      SelectObject(dc, old);
      ReleaseDC(header, dc);
      if (extent.cx + 2 * inset > info.cx)
        cut.push_back(std::string(text.begin(), text.end()) + " needs " + std::to_string(extent.cx + 2 * inset) + " of " +
                      std::to_string(info.cx) + " pixels");
    }
    return widths;
  }
  void ShowSlot(int slot) const {
    SendMessageW(GetDlgItem(page, kIdTaskSlot), CE_UA_SELECT, static_cast<WPARAM>(slot), 0);
    PaintAll();
  }

  HWND frame = nullptr;
  HWND page = nullptr;
};

TEST_F(TaskPageTitles, StayDrawnThroughTapsRefillsAndScrolling) {
  std::vector<int> portraitWidths;
  for (const auto size : {ce::display::kPortrait, ce::display::kVga}) {
    SCOPED_TRACE(size.width);
    Open(size);
    if (HasFatalFailure()) return;
    const std::vector<COLORREF> titles = Band();
    ASSERT_GT(Dark(titles), 20) << "no titles drawn at the start";
    std::vector<std::string> cut;
    const std::vector<int> widths = Widths(cut);
    ASSERT_EQ(widths.size(), 8u);
    for (const std::string& title : cut) ADD_FAILURE() << "a title cut: " << title;
    if (size.width == 240) {
      portraitWidths = widths;
    } else {
      for (std::size_t c = 0; c < widths.size(); ++c) EXPECT_EQ(widths[c], 2 * portraitWidths[c]) << "column " << c;
    }
    const int shown = static_cast<int>(SendMessageW(List(), LVM_GETCOUNTPERPAGE, 0, 0));
    ASSERT_LT(shown, kTaskPoints);

    TapRow(0);
    EXPECT_EQ(Band(), titles) << "after a tap on the first row";
    TapRow(2);
    EXPECT_EQ(Band(), titles) << "after a tap on another row";
    if (HasFailure()) ce::display::SaveScreenshot("task_page_titles_tapped.png");

    // The list filled again: another slot, then the active task once more.
    ShowSlot(1);
    ShowSlot(0);
    EXPECT_EQ(Band(), titles) << "after the list was filled again";
    TapRow(1);
    EXPECT_EQ(Band(), titles) << "after a tap on the refilled list";

    // Scrolled to the end with the keys, then a tap on a row down there.
    Key(VK_END);
    ASSERT_GT(SendMessageW(List(), LVM_GETTOPINDEX, 0, 0), 0) << "the list did not scroll";
    EXPECT_EQ(Band(), titles) << "after scrolling";
    TapRow(kTaskPoints - 2);
    EXPECT_EQ(Band(), titles) << "after a tap on a row scrolled into view";
    ce::display::SaveScreenshot(size.width == 240 ? "task_page_titles_240.png" : "task_page_titles_480.png");
    Close();
  }
}

}  // namespace
}  // namespace cumulor
