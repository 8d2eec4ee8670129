// The About box and the place and picture choosers at 240 x 320 and on the 192-dpi screens: the
// About lines' font and the choosers' pictures at the screen's scale (they kept their 96-dpi
// pixels, half the size of everything around them), the pictures without their key colour
// (they showed on magenta at every size). Pictures in the build's screenshots folder,
// scaled_<dialog>_<screen>.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/controls/commctrl.h"
#include "platform/gdi/gdi.h"
#include "tests/velomar/dialogs/dialog_shot.h"
#include "tests/velomar/dialogs/option_pages_fixture.h"
#include "velomar/data/DataInstall.h"
#include "velomar/dialogs/DialogAbout.h"
#include "velomar/dialogs/DialogAddPlace.h"
#include "velomar/dialogs/DialogChooseList.h"
#include "velomar/dialogs/ScreenMode.h"
#include "velomar/dialogs/ValueDialogs.h"
#include "velomar/ui/ImageCacheSeam.h"
#include "velomar/ui/Skin.h"

namespace dialogs_test {
namespace {

// A dialog pictured once shown, then measured by `measure` while it is still open.
template <class D>
class Measured : public Shot<D> {
 public:
  using Shot<D>::Shot;
  std::function<void(HWND)> measure;
  INT_PTR OnMessage(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) override {
    const INT_PTR result = Shot<D>::OnMessage(hwnd, msg, wparam, lparam);
    if (msg == kShotMessage && measure) measure(hwnd);
    return result;
  }
};

// The pixels of `window` (screen coordinates) that show the key colour.
int MagentaPixels(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  HDC screen = GetDC(nullptr);
  int count = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) count += GetPixel(screen, x, y) == RGB(255, 0, 255);
  ReleaseDC(nullptr, screen);
  return count;
}

// The screens looked at: the 96-dpi ones and the 192-dpi ones, whose dialogs are twice the size.
const struct {
  ce::display::ScreenSize size;
  const char* name;
  int scale;
} kScreens[] = {{ce::display::kPortrait, "portrait", 1}, {ce::display::kSquare, "square", 1},
                {ce::display::kVga, "vga", 2},           {ce::display::kVgaLandscape, "vga_landscape", 2},
                {ce::display::kVgaSquare, "vga_square", 2}};

// The bounds of the pixels of `window` (screen coordinates) that show `colour`; empty when none do.
RECT ColourBounds(HWND window, COLORREF colour) {
  RECT r{};
  GetWindowRect(window, &r);
  HDC screen = GetDC(nullptr);
  RECT found{r.right, r.bottom, r.left, r.top};
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      if (GetPixel(screen, x, y) == colour) {
        found.left = std::min<LONG>(found.left, x);
        found.top = std::min<LONG>(found.top, y);
        found.right = std::max<LONG>(found.right, x + 1);
        found.bottom = std::max<LONG>(found.bottom, y + 1);
      }
  ReleaseDC(nullptr, screen);
  return found.left < found.right ? found : RECT{};
}

class ScaledDialogsTest : public OptionPagesTest {
 protected:
  static void UseScreen(ce::display::ScreenSize size) {
    ASSERT_TRUE(ce::display::SetScreenSize(size));
    velomar::seam::ResetSkin();
    velomar::seam::ClearImageCaches();
  }
  template <class D>
  void Show(D& dialog, const std::string& file, std::function<void(HWND)> measure) {
    dialog.file = std::filesystem::path(DIALOG_SCREENSHOT_DIR) / (file + ".png");
    dialog.measure = std::move(measure);
    User().AnswerDialog({End(2)});
    EXPECT_NE(dialog.DoModal(), -1);
    EXPECT_TRUE(dialog.seen);
  }
};

TEST_F(ScaledDialogsTest, TheAboutLinesAndTheChoosersPicturesFollowTheScreensScale) {
  ASSERT_TRUE(velomar::InstallThemes());
  SetSetting(u"theme", std::u16string(u"default"));
  SetSetting(u"current_version", std::u16string(u"2.4"));
  const int work = AddPlace(u"Work", 100);
  CStrPlace place;
  place.SetIdPlace(work);
  ASSERT_TRUE(m_db->GetPlacesTable()->FindAndFill(place));
  place.SetImage(u"place_work.png");
  m_db->GetPlacesTable()->Update(place);
  for (const auto& screen : kScreens) {
    SCOPED_TRACE(screen.name);
    UseScreen(screen.size);
    {
      Measured<CDialogAbout> about(nullptr, velomar::dialogs::TemplateForScreen(115, 116, 135));
      int height = 0;
      Show(about, std::string("scaled_about_") + screen.name, [&](HWND hwnd) {
        LOGFONTW font{};
        const auto used = reinterpret_cast<HFONT>(SendDlgItemMessageW(hwnd, 1121, WM_GETFONT, 0, 0));
        if (used && GetObjectW(used, sizeof font, &font)) height = font.lfHeight;
      });
      EXPECT_EQ(height, 14 * screen.scale);
    }
    for (const bool icons : {false, true}) {
      SCOPED_TRACE(icons ? "pictures" : "places");
      int cx = 0, cy = 0, items = 0, magenta = -1;
      const auto measure = [&](HWND hwnd) {
        HWND list = GetDlgItem(hwnd, 1018);
        const auto images = reinterpret_cast<HIMAGELIST>(SendMessageW(list, LVM_GETIMAGELIST, LVSIL_NORMAL, 0));
        ImageList_GetIconSize(images, &cx, &cy);
        items = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
        magenta = MagentaPixels(list);
      };
      const UINT templ = velomar::dialogs::TemplateForScreen(153, 154, 155);
      if (icons) {
        Measured<CDialogChooseIcon> chooser(nullptr, templ);
        Show(chooser, std::string("scaled_choose_icon_") + screen.name, measure);
      } else {
        Measured<CDialogChooseList> chooser(nullptr, templ);
        Show(chooser, std::string("scaled_choose_place_") + screen.name, measure);
      }
      EXPECT_GT(items, 0);
      EXPECT_EQ(cx, 25 * screen.scale);
      EXPECT_EQ(cy, 25 * screen.scale);
      EXPECT_EQ(magenta, 0) << "the key colour shows";
    }
  }
}

// The backlight dialog's icons kept their 16 pixels beside the twice-as-large trackbars, and the
// add-place dialog showed the place's picture on its magenta key colour, its frame at 96-dpi
// pixels: the icons and the framed picture are measured as the dialogs show them.
TEST_F(ScaledDialogsTest, TheBacklightIconsAndTheNewPlacesPictureFollowTheScreensScale) {
  ASSERT_TRUE(velomar::InstallThemes());
  SetSetting(u"theme", std::u16string(u"default"));
  for (const auto& screen : kScreens) {
    SCOPED_TRACE(screen.name);
    UseScreen(screen.size);
    {
      Measured<CDialogBacklight> backlight(nullptr, 163u);
      std::vector<int> sides;
      Show(backlight, std::string("scaled_backlight_") + screen.name, [&](HWND hwnd) {
        for (const int control : {1063, 1065, 1066, 1067}) {
          const auto icon = reinterpret_cast<HICON>(SendDlgItemMessageW(hwnd, control, STM_GETIMAGE, IMAGE_ICON, 0));
          ICONINFO info{};
          BITMAP bitmap{};
          if (!icon || !GetIconInfo(icon, &info)) continue;
          if (GetObjectW(info.hbmColor, sizeof bitmap, &bitmap)) sides.push_back(bitmap.bmWidth * 100 + bitmap.bmHeight);
          DeleteObject(info.hbmColor);
        }
      });
      EXPECT_EQ(sides, std::vector<int>(4, 16 * screen.scale * 101)) << "width * 100 + height of each icon";
    }
    {
      CStrPlace place;
      Measured<CDialogAddPlace> add(nullptr, velomar::dialogs::TemplateForScreen(107, 108, 139), &place, 1, nullptr);
      RECT frame{};
      int magenta = -1;
      Show(add, std::string("scaled_add_place_") + screen.name, [&](HWND hwnd) {
        frame = ColourBounds(hwnd, RGB(0, 200, 255));
        magenta = MagentaPixels(hwnd);
      });
      EXPECT_EQ(magenta, 0) << "the key colour shows";
      // The default theme's 40-pixel picture (80 in its VGA folder) in a 2-pixel frame.
      EXPECT_EQ(frame.right - frame.left, 44 * screen.scale);
      EXPECT_EQ(frame.bottom - frame.top, 44 * screen.scale);
    }
  }
}

}  // namespace
}  // namespace dialogs_test
