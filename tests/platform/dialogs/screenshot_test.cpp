// A dialog as a person sees it: a screenshot of a list view, a combo box and buttons.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/dialogs/aygshell.h"
#include "platform/dialogs/message_box.h"
#include "platform/display/display.h"
#include "platform/gdi/gdi.h"
#include "platform/menus/menu_popup.h"
#include "platform/menus/menus.h"
#include "platform/window/window_seams.h"
#include "tests/platform/dialogs/dialog_fixture.h"
#include "tests/eventually.h"
#include "tests/platform/painted.h"

namespace {

const char kPlaces[] = R"(
dialog 300 0 0 156 177
  caption "Places"
  font 8 "Tahoma"
  control static 3000 "Choose a place and a profile:" 4 4 148 10
  control listview 3001 "" 4 16 148 100 LVS_REPORT|LVS_SINGLESEL|LVS_SHOWSELALWAYS|WS_BORDER|WS_TABSTOP
  control static 3002 "Profile:" 4 124 30 10
  control combobox 3003 "" 40 122 112 60 CBS_DROPDOWNLIST|WS_TABSTOP
  control button 3004 "Vibrate" 4 140 70 10 BS_AUTOCHECKBOX|WS_TABSTOP
  control button IDOK "OK" 20 156 54 16 BS_DEFPUSHBUTTON|WS_TABSTOP
  control button IDCANCEL "Cancel" 82 156 54 16 WS_TABSTOP
end
)";

INT_PTR PlacesProc(HWND dlg, UINT msg, WPARAM, LPARAM lparam) {
  if (msg == WM_INITDIALOG) {
    HWND list = GetDlgItem(dlg, 3001);
    const char16_t* headers[] = {u"Place", u"Cell", u"Visits"};
    int widths[] = {100, 70, 50};
    for (int c = 0; c < 3; ++c) {
      LVCOLUMNW col{LVCF_TEXT | LVCF_WIDTH | LVCF_FMT, c == 2 ? LVCFMT_RIGHT : LVCFMT_LEFT, widths[c],
                    const_cast<LPWSTR>(headers[c]), 0, c};
      SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&col));
    }
    const char16_t* rows[][3] = {{u"Home", u"31021", u"112"},
                                 {u"Office", u"30877", u"64"},
                                 {u"Gym", u"31455", u"9"},
                                 {u"Station", u"30012", u"27"}};
    for (int r = 0; r < 4; ++r) {
      LVITEMW item{};
      item.mask = LVIF_TEXT;
      item.iItem = r;
      item.pszText = const_cast<LPWSTR>(rows[r][0]);
      SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
      for (int c = 1; c < 3; ++c) {
        LVITEMW sub{};
        sub.iSubItem = c;
        sub.pszText = const_cast<LPWSTR>(rows[r][c]);
        SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(r), reinterpret_cast<LPARAM>(&sub));
      }
    }
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    ListView_SetItemState(list, 1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    for (const char16_t* s : {u"Normal", u"Silent", u"Meeting", u"Outdoor"})
      SendDlgItemMessageW(dlg, 3003, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    SendDlgItemMessageW(dlg, 3003, CB_SETCURSEL, 2, 0);
    CheckDlgButton(dlg, 3004, BST_CHECKED);
    return TRUE;
  }
  (void)lparam;
  return FALSE;
}

// CE_SCREENSHOT_DIR, or a folder of this process's own (copies of the test run side by side would
// otherwise write and read back one another's files).
std::filesystem::path ShotFolder() {
  if (const char* dir = std::getenv("CE_SCREENSHOT_DIR")) return dir;
  const std::filesystem::path own = std::filesystem::path(::testing::TempDir()) / ("shots-" + std::to_string(getpid()));
  std::filesystem::create_directories(own);
  return own;
}

bool IsPng(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  char sig[8] = {};
  in.read(sig, 8);
  return in && std::string(sig + 1, 3) == "PNG";
}

}  // namespace

TEST_F(DialogTest, ScreenshotOfDialogWithListViewComboAndButtons) {
  UseResources(kPlaces);
  HWND dlg = CreateDialogParamW(nullptr, MAKEINTRESOURCEW(300), nullptr, PlacesProc, 0);
  ASSERT_NE(dlg, nullptr);
  ShowWindow(dlg, SW_SHOW);
  UpdateWindow(dlg);
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
  auto file = ShotFolder() / "dialog_places.png";
  ASSERT_TRUE(ce::window::SaveWindowScreenshot(dlg, file));
  EXPECT_TRUE(IsPng(file));
  DestroyWindow(dlg);

  // A message box, shown by a worker thread, taken while it waits for the user.
  ce::scripted::User::Get().HoldUnanswered(true);
  std::thread worker([] {
    MessageBoxW(nullptr, u"The place \"Office\" has 3 profiles. Delete it anyway?", u"Delete place",
                MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
  });
  ASSERT_TRUE(ce::scripted::User::Get().WaitShown(ce::scripted::Kind::kBox, 1));
  HWND box = FindWindowW(u"Dialog", u"Delete place");
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(test_wait::Eventually([&] { return ce::testing::Painted(box); }));  // by the box's thread
  EXPECT_TRUE(ce::window::SaveWindowScreenshot(box, ShotFolder() / "message_box.png"));
  ce::scripted::User::Get().AnswerBox(IDYES);
  worker.join();
}


// A message box and a drawn popup menu have the device's measures at both scales: at 480 x 640
// their buttons and rows are twice as high as at 240 x 320, as their text is, so that "Yes" fits
// inside its button's focus frame.
TEST_F(DialogTest, BoxesAndPopupMenusFollowTheScreensScale) {
  struct Case {
    ce::display::ScreenSize size;
    int scale;
    const char* name;
  };
  for (const Case& c : {Case{ce::display::kPortrait, 1, "240x320"}, Case{ce::display::kVga, 2, "480x640"}}) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(ce::display::SetScreenSize(c.size));
    ce::scripted::User::Get().HoldUnanswered(true);
    std::thread worker([] { MessageBoxW(nullptr, u"Delete the place?", u"Places", MB_YESNO | MB_ICONQUESTION); });
    ASSERT_TRUE(ce::scripted::User::Get().WaitShown(ce::scripted::Kind::kBox, 1));
    HWND box = FindWindowW(u"Dialog", u"Places");
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(test_wait::Eventually([&] { return ce::testing::Painted(box); }));  // by the box's thread
    RECT yes{}, whole{};
    GetWindowRect(GetDlgItem(box, IDYES), &yes);
    GetWindowRect(box, &whole);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(box, WM_GETFONT, 0, 0)));
    SIZE text{};
    GetTextExtentPoint32W(dc, u"Yes", 3, &text);
    SelectObject(dc, old);
    DeleteDC(dc);
    EXPECT_EQ(yes.bottom - yes.top, 20 * c.scale);
    EXPECT_EQ(yes.right - yes.left, 56 * c.scale);
    EXPECT_LE(text.cy + 6 * c.scale, yes.bottom - yes.top);  // inside the focus frame, 3 pixels in at 96 dpi
    EXPECT_EQ(whole.right - whole.left, 220 * c.scale);
    EXPECT_TRUE(ce::window::SaveWindowScreenshot(box, ShotFolder() / ("message_box_" + std::string(c.name) + ".png")));
    ce::scripted::User::Get().AnswerBox(IDYES);
    worker.join();
    ce::scripted::User::Get().Reset();

    // A popup of three commands and a separator: 18-pixel rows and a 7-pixel separator at 96 dpi.
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, 10, u"Zoom in");
    AppendMenuW(menu, MF_STRING, 11, u"Zoom out");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, 12, u"Centre on the glider");
    ce::menus::SetInteractiveMenus(true);
    RECT popup{};
    std::thread person([&] {
      ASSERT_TRUE(ce::scripted::User::Get().WaitShown(ce::scripted::Kind::kMenu, 1));
      // The popup window is made small, then measured and placed, then shown: its size is read
      // once it is visible.
      HWND shown = nullptr;
      const auto giveUp = std::chrono::steady_clock::now() + test_wait::kHang;
      while (!((shown = FindWindowW(u"MenuPopup", nullptr)) && IsWindowVisible(shown)) &&
             std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      ASSERT_NE(shown, nullptr);
      ASSERT_TRUE(IsWindowVisible(shown));
      ASSERT_TRUE(test_wait::Eventually([&] { return ce::testing::Painted(shown); }));  // for the screenshot
      GetWindowRect(shown, &popup);
      ce::display::SaveScreenshot(ShotFolder() / ("popup_menu_" + std::string(c.name) + ".png"));
      ce::display::InjectInput({ce::display::InputEvent::kKeyDown, 0, 0, VK_ESCAPE});
      ce::display::InjectInput({ce::display::InputEvent::kKeyUp, 0, 0, VK_ESCAPE});
    });
    HWND owner = CreateWindowW(u"Static", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    TrackPopupMenuEx(menu, TPM_RETURNCMD, 10, 10, owner, nullptr);
    person.join();
    DestroyWindow(owner);
    ce::menus::SetInteractiveMenus(false);
    DestroyMenu(menu);
    EXPECT_EQ(popup.bottom - popup.top, (3 * 18 + 7) * c.scale + 2);
    ce::scripted::User::Get().Reset();
  }
  ce::display::SetScreenSize(ce::display::kPortrait);
}
