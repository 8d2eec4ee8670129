#include "velomar/dialogs/PageControls.h"

#include <algorithm>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/dialogs/dialogs.h"
#include "platform/gdi/gdi.h"
#include "platform/window/window.h"

namespace velomar::dialogs {

void AddListExtendedStyle(HWND list, DWORD styles) { SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, styles, styles); }

int ListColumnWidth(HWND list, int width, const std::u16string& title) {
  // The header draws the titles in its own font; without one, in the control font (8-point
  // Tahoma) at the screen's scale.
  HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
  auto font = header ? reinterpret_cast<HFONT>(SendMessageW(header, WM_GETFONT, 0, 0)) : nullptr;
  HFONT made = nullptr;
  if (!font) {
    LOGFONTW face{};
    face.lfHeight = -11 * DevicePixels(1);
    face.lfWeight = FW_NORMAL;
    const std::u16string name = u"Tahoma";
    std::copy(name.begin(), name.end(), face.lfFaceName);
    font = made = CreateFontIndirectW(&face);
  }
  HDC dc = GetDC(list);
  HGDIOBJ old = SelectObject(dc, font);
  SIZE extent{};
  GetTextExtentPoint32W(dc, title.c_str(), static_cast<int>(title.size()), &extent);
  SelectObject(dc, old);
  ReleaseDC(list, dc);
  if (made) DeleteObject(made);
  // A title is drawn 4 pixels in from either side of its column (8 on the 192-dpi screens).
  return std::max(width, static_cast<int>(extent.cx) + 2 * DevicePixels(4));
}

void InsertListColumn(HWND list, int column, int width, const std::u16string& text) {
  std::u16string copy = text;
  LVCOLUMNW col{};
  col.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
  col.fmt = LVCFMT_LEFT;
  col.cx = ListColumnWidth(list, width, text);
  col.pszText = copy.data();
  col.iSubItem = column;
  SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&col));
}

int AppendListRow(HWND list, const std::u16string& text) {
  std::u16string copy = text;
  LVITEMW item{};
  item.mask = LVIF_TEXT;
  item.iItem = ListItemCount(list);
  item.pszText = copy.data();
  return static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
}

void SetListCell(HWND list, int row, int column, const std::u16string& text) {
  std::u16string copy = text;
  LVITEMW item{};
  item.mask = LVIF_TEXT;
  item.iItem = row;
  item.iSubItem = column;
  item.pszText = copy.data();
  SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

std::u16string ListCellText(HWND list, int row, int column, int max_chars) {
  std::u16string buffer(static_cast<std::size_t>(max_chars) + 1, u'\0');
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = buffer.data();
  item.cchTextMax = max_chars + 1;
  const auto n = SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  buffer.resize(static_cast<std::size_t>(std::clamp<LRESULT>(n, 0, max_chars)));
  return buffer;
}

int ListSelectionMark(HWND list) { return static_cast<int>(SendMessageW(list, LVM_GETSELECTIONMARK, 0, 0)); }
int ListNextSelected(HWND list) { return ListView_GetNextItem(list, -1, LVNI_SELECTED); }
int ListItemCount(HWND list) { return static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)); }

std::u16string ComboItemText(HWND combo, int index) {
  const auto length = SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length < 0) return {};
  std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
  SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(length));
  return text;
}

std::u16string ComboSelectionText(HWND combo) {
  const auto index = SendMessageW(combo, CB_GETCURSEL, 0, 0);
  return index < 0 ? std::u16string() : ComboItemText(combo, static_cast<int>(index));
}

void GiveListText(NMLVDISPINFOW& info, const std::u16string& text) {
  if (info.item.pszText == nullptr || info.item.cchTextMax <= 0) return;
  const std::size_t n = std::min(text.size(), static_cast<std::size_t>(info.item.cchTextMax - 1));
  std::copy_n(text.data(), n, info.item.pszText);
  info.item.pszText[n] = u'\0';
}

INT_PTR AnswerNotify(HWND page, LRESULT result) {
  SetWindowLongPtrW(page, DWL_MSGRESULT, result);
  return TRUE;
}

std::u16string NumberText(long long value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

int DevicePixels(int pixels) {
  HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen) ReleaseDC(nullptr, screen);
  return pixels * std::max(1, dpi / 96);
}

HFONT CreatePageFont(int height, int weight) {
  LOGFONTW font{};
  font.lfHeight = DevicePixels(height);
  font.lfWeight = weight;
  font.lfCharSet = DEFAULT_CHARSET;
  font.lfQuality = CLEARTYPE_QUALITY;
  const std::u16string face = u"Tahoma";
  std::copy(face.begin(), face.end(), font.lfFaceName);
  return CreateFontIndirectW(&font);
}

void KeepWithinWidth(HWND dialog, std::initializer_list<int> ids) {
  RECT client{};
  if (!GetClientRect(dialog, &client)) return;
  struct Placed {
    HWND control;
    RECT at;
  };
  std::vector<Placed> placed;
  LONG margin = client.right;
  for (int id : ids) {
    HWND control = GetDlgItem(dialog, id);
    RECT at{};
    if (!control || !GetWindowRect(control, &at)) continue;
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&at), 2);
    margin = std::min(margin, std::max<LONG>(0, at.left));
    placed.push_back({control, at});
  }
  const LONG right = client.right - margin;
  for (const Placed& p : placed) {
    if (p.at.right <= right || p.at.left >= right) continue;
    SetWindowPos(p.control, nullptr, 0, 0, right - p.at.left, p.at.bottom - p.at.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

}  // namespace velomar::dialogs
