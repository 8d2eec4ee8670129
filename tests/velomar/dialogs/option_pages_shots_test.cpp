// Every page of the options sheet at 240 x 320, 320 x 240 and 240 x 240, and at twice those sizes,
// in every language the program ships: pictured (in the build's screenshots folder), its soft keys
// translated, no control outside its page (above the sheet's tabs) or under the sheet's caption
// band, no text cut by its control or run under another, and no list's column cutting its title or
// cells.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/controls/commctrl.h"
#include "platform/device/device.h"
#include "platform/gdi/gdi.h"
#include "tests/velomar/dialogs/option_pages_fixture.h"
#include "velomar/core/managers/MessageMgr.h"
#include "velomar/data/DataInstall.h"
#include "velomar/dialogs/ProfileDayBar.h"
#include "velomar/ui/ImageCacheSeam.h"
#include "velomar/ui/Skin.h"

namespace dialogs_test {
namespace {

class OptionPagesShotsTest : public OptionPagesTest {};

// The tags of the languages the program ships (its texts folder), each a test of its own.
std::vector<std::u16string> ShippedLanguages() {
  std::map<std::u16string, std::u16string> by_name;
  velomar::seam::ForgetTranslator();
  {
    CTranslator texts;
    texts.EnumLanguages(by_name);
  }
  velomar::seam::ForgetTranslator();
  std::vector<std::u16string> tags;
  for (const auto& [name, tag] : by_name) tags.push_back(tag);
  return tags;
}

TEST_F(OptionPagesShotsTest, EveryPageFitsEveryScreenInEveryLanguage) {
  m_connections->Initialize();  // the device's "Internet"
  ASSERT_FALSE(m_connections->GetConnections().empty());
  MoveTo(100);
  const int work = AddPlace(u"Work", 100);
  AddPeriod(work, u"Office", 11, 0, 13, 0);
  CEventLog::AddEvent(0, 2, u"shown", u"an event");
  // A theme and mail accounts to choose from: the page shows the chosen ones.
  ASSERT_TRUE(velomar::InstallThemes());
  SetSetting(u"theme", std::u16string(u"default"));
  ce::device::SetText("mail.accounts", "ActiveSync;Outlook E-mail;Work");
  CMessageMgr messages;
  const struct {
    ce::display::ScreenSize size;
    const char* name;
  } screens[] = {{ce::display::kPortrait, "portrait"}, {ce::display::kLandscape, "landscape"}, {ce::display::kSquare, "square"},
                 {ce::display::kVga, "vga"}, {ce::display::kVgaLandscape, "vga_landscape"}, {ce::display::kVgaSquare, "vga_square"}};
  m_translator.reset();
  const std::vector<std::u16string> languages = ShippedLanguages();
  ASSERT_GE(languages.size(), 2u);
  for (const std::u16string& language : languages)
  for (const auto& screen : screens) {
    const std::string name = std::string(screen.name) + "_" + ce::text::ToUtf8(language);
    SCOPED_TRACE(name);
    SetSetting(u"language", language);
    m_translator.reset();
    velomar::seam::ForgetTranslator();
    m_translator = std::make_unique<CTranslator>();
    ASSERT_TRUE(ce::display::SetScreenSize(screen.size));
    CPropertySheetOptions sheet(nullptr);
    SheetShots shots(sheet, DIALOG_SCREENSHOT_DIR, "option_pages_" + name);
    User().HoldUnanswered(true);
    sheet.DoModal(0);
    User().HoldUnanswered(false);
    ASSERT_EQ(shots.pages.size(), sheet.GetPages().size());
    for (std::size_t i = 0; i < shots.pages.size(); ++i) {
      SCOPED_TRACE(i);
      for (const std::string& cut : shots.pages[i].cutControls) ADD_FAILURE() << cut;
      ASSERT_FALSE(shots.pages[i].keyTexts.empty());
      EXPECT_EQ(shots.pages[i].keyTexts.front(), T(u"DONE"));
    }
  }
}

// The screen's pixels of `area` (screen coordinates) for which `ink` holds: the first and last
// column (-1, -1 when none).
template <class Ink>
std::pair<int, int> InkColumns(const RECT& area, Ink ink) {
  HDC screen = GetDC(nullptr);
  int first = -1, last = -1;
  for (int x = area.left; x < area.right; ++x)
    for (int y = area.top; y < area.bottom; ++y)
      if (ink(GetPixel(screen, x, y))) {
        if (first < 0) first = x;
        last = x;
        break;
      }
  ReleaseDC(nullptr, screen);
  return {first, last};
}

RECT ScreenRect(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return r;
}

// What two pages show whole at every screen size, as drawn: the profiles page's begin and end
// times (at 480 x 640 their 40-pixel columns cut them to "1..."), and the places page's picture
// of the place, at twice the size on the high-dpi screens, inside its group's frame and without
// its key colour (it showed on magenta at every size).
TEST_F(OptionPagesShotsTest, TheTimesAndThePlacesPictureShowWhole) {
  ASSERT_TRUE(velomar::InstallThemes());
  SetSetting(u"theme", std::u16string(u"default"));
  MoveTo(100);
  const int work = AddPlace(u"Work", 100);
  AddPeriod(work, u"Office", 11, 0, 13, 0);
  CStrPlace place;
  place.SetIdPlace(work);
  ASSERT_TRUE(m_db->GetPlacesTable()->FindAndFill(place));
  place.SetImage(u"place_work.png");
  m_db->GetPlacesTable()->Update(place);
  const struct {
    ce::display::ScreenSize size;
    int scale;
  } screens[] = {{ce::display::kPortrait, 1}, {ce::display::kLandscape, 1}, {ce::display::kSquare, 1},
                 {ce::display::kVga, 2},      {ce::display::kVgaLandscape, 2}, {ce::display::kVgaSquare, 2}};
  for (const auto& screen : screens) {
    SCOPED_TRACE(std::to_string(screen.size.width) + "x" + std::to_string(screen.size.height));
    ASSERT_TRUE(ce::display::SetScreenSize(screen.size));
    velomar::seam::ResetSkin();
    velomar::seam::ClearImageCaches();
    CPropertySheetOptions sheet(nullptr);
    SheetShots shots(sheet, DIALOG_SCREENSHOT_DIR,
                     "option_pages_with_picture_" + std::to_string(screen.size.width) + "x" +
                         std::to_string(screen.size.height));
    int pictureSize = 0, magenta = -1, inkOfPicture = 0, barRows = 0;
    bool pictureInGroup = false;
    std::string pictureWhere;
    std::vector<std::u16string> times;
    std::vector<int> inkWidths, textWidths, spaceRight;
    shots.onPage = [&](std::size_t index, HWND page) {
      if (index == 0) {
        HWND picture = GetDlgItem(page, 1076);
        BITMAP info{};
        const auto bitmap = reinterpret_cast<HBITMAP>(SendMessageW(picture, STM_GETIMAGE, IMAGE_BITMAP, 0));
        if (bitmap && GetObjectW(bitmap, sizeof info, &info)) pictureSize = info.bmWidth;
        const RECT at = ScreenRect(picture);
        const auto key = InkColumns(at, [](COLORREF c) { return c == RGB(255, 0, 255); });
        magenta = key.first;
        // The picture itself is there: what differs from the control's background.
        HDC screen = GetDC(nullptr);
        const COLORREF background = GetPixel(screen, at.right - 2, at.bottom - 2);
        ReleaseDC(nullptr, screen);
        const auto drawn = InkColumns(at, [background](COLORREF c) { return c != background; });
        inkOfPicture = drawn.first < 0 ? 0 : drawn.second - drawn.first + 1;
        // Whole in its control, and that inside the frame of the places' group, clear of its lines
        // (on the square screens a control half the picture's size showed a corner of it, on the
        // frame's right line).
        const RECT group = ScreenRect(GetDlgItem(page, 1080));
        pictureInGroup = at.right - at.left >= info.bmWidth && at.bottom - at.top >= info.bmHeight &&
                         at.left > group.left && at.top > group.top && at.right < group.right && at.bottom < group.bottom;
        if (!pictureInGroup)
          pictureWhere = std::to_string(at.left) + "," + std::to_string(at.top) + "," + std::to_string(at.right) + "," +
                         std::to_string(at.bottom) + " in " + std::to_string(group.left) + "," +
                         std::to_string(group.top) + "," + std::to_string(group.right) + "," +
                         std::to_string(group.bottom);
      } else if (index == 1) {
        HWND list = GetDlgItem(page, 1018);
        RECT row{LVIR_BOUNDS, 0, 0, 0};
        ASSERT_TRUE(SendMessageW(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row)));
        MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&row), 2);
        HDC dc = GetDC(list);
        HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(list, WM_GETFONT, 0, 0)));
        int left = row.left;
        for (int column = 0; column < 3; ++column) {
          const int width = static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0));
          if (column > 0) {
            WCHAR text[32] = {};
            LVITEMW item{};
            item.iSubItem = column;
            item.pszText = text;
            item.cchTextMax = 32;
            SendMessageW(list, LVM_GETITEMTEXTW, 0, reinterpret_cast<LPARAM>(&item));
            times.emplace_back(text);
            SIZE extent{};
            GetTextExtentPoint32W(dc, text, static_cast<int>(times.back().size()), &extent);
            textWidths.push_back(extent.cx);
            const RECT cell{left, row.top + 1, left + width, row.bottom - 1};
            const auto ink = InkColumns(cell, [](COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c) < 250; });
            inkWidths.push_back(ink.first < 0 ? 0 : ink.second - ink.first + 1);
            spaceRight.push_back(ink.first < 0 ? 0 : cell.right - 1 - ink.second);
          }
          left += width;
        }
        SelectObject(dc, old);
        ReleaseDC(list, dc);
        // The day bar under the list: the rows of the time frame's colour at its middle (noon).
        const RECT under = ScreenRect(list);
        HDC desktop = GetDC(nullptr);
        const int noon = (under.left + under.right) / 2;
        for (int y = under.bottom; y < under.bottom + 20 * screen.scale; ++y)
          barRows += GetPixel(desktop, noon, y) == velomar::profiles::kDayBarPalette[0];
        ReleaseDC(nullptr, desktop);
      }
    };
    User().HoldUnanswered(true);
    sheet.DoModal(0);
    User().HoldUnanswered(false);
    EXPECT_EQ(pictureSize, 48 * screen.scale);
    EXPECT_EQ(magenta, -1) << "the key colour shows";
    EXPECT_GT(inkOfPicture, 20 * screen.scale);
    EXPECT_TRUE(pictureInGroup) << pictureWhere;
    // The day bar, 6 pixels high on the 96-dpi screens, twice that on the others (it kept 6).
    EXPECT_EQ(barRows, 6 * screen.scale);
    ASSERT_EQ(times, (std::vector<std::u16string>{u"11:00", u"13:00"}));
    for (std::size_t i = 0; i < times.size(); ++i) {
      SCOPED_TRACE(i);
      // The whole text's ink, not an ellipsis's: as wide as the text, give or take its edges.
      EXPECT_GE(inkWidths[i], textWidths[i] - 3 * screen.scale) << textWidths[i];
      EXPECT_GT(spaceRight[i], 0);
    }
  }
}

}  // namespace
}  // namespace dialogs_test
