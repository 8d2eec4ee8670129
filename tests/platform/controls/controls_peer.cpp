// The second process of the cross-process control tests: one control of every class, each a child
// of a host window, and a list view of its own as a top-level window (one that devicectl finds by
// its class). It names each on standard output ("<class> <handle>"), then says "ready", and runs
// until its host window is closed: it then ends 0. A message of another process that reached a
// control and was followed through its parameters would have ended it otherwise.
//
// Usage: controls_peer --device <folder>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/controls/commctrl.h"
#include "platform/kernel/device_folder.h"
#include "platform/text/utf.h"
#include "platform/window/window.h"

namespace {

LRESULT HostProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wparam, lparam);
}

void Name(const char16_t* cls, HWND hwnd) {
  std::printf("%s %llx\n", ce::text::ToUtf8(cls).c_str(),
              static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(hwnd)));
}

// Twenty rows and a column: the indexes the tests send (16) name a row and a column's sub-item.
void FillList(HWND list) {
  LVCOLUMNW column{};
  column.mask = LVCF_TEXT | LVCF_WIDTH;
  column.cx = 60;
  column.pszText = const_cast<LPWSTR>(u"Name");
  SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
  for (int i = 0; i < 20; ++i) {
    const std::u16string text = u"Row " + ce::text::FromUtf8(std::to_string(i));
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = i;
    item.pszText = const_cast<LPWSTR>(text.c_str());
    SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || std::strcmp(argv[1], "--device") != 0) return 2;
  ce::SetDeviceFolder(argv[2]);
  InitCommonControls();
  WNDCLASSW wc{};
  wc.lpfnWndProc = HostProc;
  wc.lpszClassName = u"ControlsHost";
  if (!RegisterClassW(&wc)) return 1;
  HWND host = CreateWindowExW(0, u"ControlsHost", u"Controls", WS_VISIBLE, 0, 0, 240, 320, nullptr, nullptr, nullptr,
                              nullptr);
  if (!host) return 1;
  const struct {
    const char16_t* cls;
    DWORD style;
  } controls[] = {
      {WC_BUTTONW, BS_AUTOCHECKBOX}, {WC_STATICW, SS_LEFT},   {WC_EDITW, ES_LEFT},         {WC_LISTBOXW, LBS_NOTIFY},
      {WC_COMBOBOXW, CBS_DROPDOWNLIST}, {WC_SCROLLBARW, 0},   {WC_LISTVIEWW, LVS_REPORT},  {WC_HEADERW, 0},
      {TRACKBAR_CLASSW, 0},          {WC_TABCONTROLW, 0},     {PROGRESS_CLASSW, 0},        {UPDOWN_CLASSW, 0},
      {DATETIMEPICK_CLASSW, 0},
  };
  int id = 100;
  for (const auto& c : controls) {
    HWND control = CreateWindowExW(0, c.cls, u"", WS_CHILD | WS_VISIBLE | c.style, 0, 0, 100, 40, host,
                                   reinterpret_cast<HMENU>(static_cast<LONG_PTR>(id++)), nullptr, nullptr);
    if (!control) return 1;
    if (std::u16string_view(c.cls) == WC_LISTVIEWW) FillList(control);
    Name(c.cls, control);
  }
  HWND own = CreateWindowExW(0, WC_LISTVIEWW, u"List", WS_POPUP | LVS_REPORT, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                             nullptr);
  if (!own) return 1;
  FillList(own);
  std::printf("top-level %llx\nready\n", static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(own)));
  std::fflush(stdout);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
  DestroyWindow(own);
  return 0;
}
