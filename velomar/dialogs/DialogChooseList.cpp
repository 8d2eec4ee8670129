#include "velomar/dialogs/DialogChooseList.h"

#include "platform/controls/commctrl.h"
#include "platform/files/files.h"
#include "platform/gdi/gdi.h"
#include "platform/window/window.h"
#include "velomar/core/Trace.h"
#include "velomar/dialogs/PageControls.h"
#include "velomar/places/DB.h"
#include "velomar/places/TablePlaces.h"
#include "velomar/ui/ButtonOwnDrawImage.h"
#include "velomar/ui/Skin.h"

namespace {
constexpr int kList = 1018;

// The pictures' size: 25 pixels of the 96-dpi screens, twice that on the 192-dpi ones.
int ImageSize() { return velomar::dialogs::DevicePixels(25); }

// A theme picture at the list's size with its key colour left out (on the list's white), added to
// the list's images; its index.
int AddPicture(HIMAGELIST images, const std::u16string& file) {
  HBITMAP picture = CButtonOwnDrawImage::ImageOnBackground(file, ImageSize(), ImageSize(), GetSysColorBrush(COLOR_WINDOW));
  const int index = ImageList_Add(images, picture, nullptr);
  if (picture) DeleteObject(picture);
  return index;
}

void InsertItem(HWND list, int index, const std::u16string* text, int image, LPARAM param) {
  LVITEMW item{};
  item.mask = LVIF_IMAGE | LVIF_PARAM | (text ? LVIF_TEXT : 0u);
  item.iItem = index;
  item.iImage = image;
  item.lParam = param;
  std::u16string copy = text ? *text : std::u16string();
  item.pszText = text ? copy.data() : nullptr;
  SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
}
}  // namespace

CDialogChooseList::CDialogChooseList(HWND parent, UINT template_id) : CBaseDialog(template_id, parent, nullptr, 155) {}

CDialogChooseList::~CDialogChooseList() {
  if (m_images) ImageList_Destroy(m_images);
}

HWND CDialogChooseList::List() const { return GetDlgItem(m_dialog, kList); }

HIMAGELIST CDialogChooseList::MakeImageList() {
  if (m_images) ImageList_Destroy(m_images);
  m_images = ImageList_Create(ImageSize(), ImageSize(), ILC_COLOR24, 20, 5);
  return m_images;
}

INT_PTR CDialogChooseList::OnInit(HWND, UINT, WPARAM, LPARAM) {
  Trace(0, u"CDialogChooseList::OnInit");
  SetUpList();
  SetSoftKeyText(IDCANCEL, Text(u"CANCEL"));
  SetSoftKeyText(kCmdMenuKeyAlt, u"");
  return TRUE;
}

void CDialogChooseList::SetUpList() {
  HWND list = List();
  SetWindowLongW(list, GWL_STYLE, 0x50800200);
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, 0x10000000);
  // A picture with its name under it: 70 x 60 pixels of the 96-dpi screens (the list's own cell
  // there) for each place, twice that with the twice-as-large picture and font.
  SendMessageW(list, LVM_SETICONSPACING, 0,
               MAKELPARAM(velomar::dialogs::DevicePixels(70), velomar::dialogs::DevicePixels(60)));
  FillList();
}

void CDialogChooseList::FillList() {
  HWND list = List();
  HIMAGELIST images = MakeImageList();
  std::vector<CStrPlace> places;
  if (CDB* db = CDB::GetInstance()) db->GetPlacesTable()->GetAllRecords(places);
  int index = 0;
  for (const CStrPlace& place : places) {
    if (place.GetIdPlace() == 0) continue;
    InsertItem(list, index++, &place.GetName(), AddPicture(images, place.GetImage()), place.GetIdPlace());
  }
  SendMessageW(list, LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(images));
}

INT_PTR CDialogChooseList::OnNotify(HWND hwnd, UINT, WPARAM, LPARAM lparam) {
  const auto* header = reinterpret_cast<const NMHDR*>(lparam);
  if (header == nullptr || header->idFrom != kList || header->code != static_cast<UINT>(NM_CLICK)) return FALSE;
  const auto* click = reinterpret_cast<const NMITEMACTIVATE*>(lparam);
  if (click->iItem == -1) return FALSE;
  WCHAR text[260] = {};
  LVITEMW item{};
  item.mask = LVIF_TEXT | LVIF_PARAM;
  item.iItem = click->iItem;
  item.pszText = text;
  item.cchTextMax = 260;
  if (SendMessageW(header->hwndFrom, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item))) {
    m_chosenKey = static_cast<int>(item.lParam);
    m_chosenText = text;
    EndDialog(hwnd, 1);
  }
  return FALSE;
}

INT_PTR CDialogChooseList::OnCommand(HWND hwnd, UINT, WPARAM wparam, LPARAM) {
  const UINT command = LOWORD(wparam);
  if (command == IDOK) EndDialog(hwnd, 1);
  else if (command == IDCANCEL) EndDialog(hwnd, 2);
  return TRUE;
}

CDialogChooseIcon::CDialogChooseIcon(HWND parent, UINT template_id) : CDialogChooseList(parent, template_id) {}

void CDialogChooseIcon::SetUpList() {
  HWND list = List();
  SetWindowLongW(list, GWL_STYLE, 0x50800200);
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, 0x10000000);
  SendMessageW(list, LVM_SETICONSPACING, 0,
               MAKELPARAM(velomar::dialogs::DevicePixels(25), velomar::dialogs::DevicePixels(40)));
  FillList();
}

void CDialogChooseIcon::FillList() {
  HWND list = List();
  HIMAGELIST images = MakeImageList();
  m_fileNames.clear();
  const std::u16string folder = CSkin::GetInstance()->GetThemeFolder();
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW((folder + u"place_*.png").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
      const int index = static_cast<int>(m_fileNames.size());
      m_fileNames.emplace_back(found.cFileName);
      InsertItem(list, index, nullptr, AddPicture(images, m_fileNames.back()), index);
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  SendMessageW(list, LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(images));
}
