// The messages another process may hand to a window of this one (see cross_process_messages.h).
//
// The control messages are written here by number, with their names beside them: the window area
// sits below the controls and the menus and includes none of their headers. Each process checks
// what it sends with the same table the receiver checks what it gets.
#include "platform/window/cross_process_messages.h"

#include <algorithm>
#include <span>

#include "platform/window/window_internal.h"

namespace ce::window {
namespace {

constexpr UINT kUser = 0x0400;       // WM_USER
constexpr UINT kRegistered = 0xC000;  // the first registered message
constexpr UINT kListViewFirst = 0x1000, kHeaderFirst = 0x1200, kTabFirst = 0x1300;
// The scripted user's acts on a control (what a tap, a drag or a step does); all but the text's
// (0x7FF3, an address) carry integers.
constexpr UINT kActSelect = 0x7FF0, kActTrack = 0x7FF1, kActSpin = 0x7FF2, kActColumn = 0x7FF4, kActHold = 0x7FF5;

// System messages whose parameters point into the sender's memory (texts, structures) or name a
// procedure to call (WM_TIMER's): from another process they would be read, written or called here.
bool SystemMessageCarriesAddress(UINT msg, LPARAM lparam) {
  switch (msg) {
    case 0x0001:  // WM_CREATE
    case 0x000C:  // WM_SETTEXT
    case 0x000D:  // WM_GETTEXT
    case 0x001A:  // WM_SETTINGCHANGE
    case 0x001B:  // WM_DEVMODECHANGE
    case 0x0024:  // WM_GETMINMAXINFO
    case 0x002B:  // WM_DRAWITEM
    case 0x002C:  // WM_MEASUREITEM
    case 0x002D:  // WM_DELETEITEM
    case 0x0039:  // WM_COMPAREITEM
    case 0x0046:  // WM_WINDOWPOSCHANGING
    case 0x0047:  // WM_WINDOWPOSCHANGED
    case 0x004A:  // WM_COPYDATA
    case 0x004E:  // WM_NOTIFY
    case 0x0053:  // WM_HELP
    case 0x007C:  // WM_STYLECHANGING
    case 0x007D:  // WM_STYLECHANGED
    case 0x0081:  // WM_NCCREATE
    case 0x0083:  // WM_NCCALCSIZE
    case 0x0110:  // WM_INITDIALOG: the creator's value, often an object of its own
    case 0x0214:  // WM_SIZING
    case 0x0216:  // WM_MOVING
      return true;
    case 0x0087:  // WM_GETDLGCODE: the message being handled, when there is one
    case 0x0113:  // WM_TIMER: the procedure to call, when there is one
      return lparam != 0;
    default:
      // The edit and scroll bar messages (0x00B0..), and the static, combo box and list box
      // messages (0x0140..), many of which take texts or structures.
      return (msg >= 0x00B0 && msg < 0x00F0) || (msg >= 0x0140 && msg < 0x0200);
  }
}

// A platform class whose window procedure is the platform's own, and those of its messages from
// WM_USER on whose parameters are integers or window handles. Its other messages there carry
// addresses (LVM_GETITEMRECT, UDM_GETRANGE32, DTM_SETSYSTEMTIME, TB_SETBUTTONINFOW, ...), objects
// of its process (LVM_SETIMAGELIST, TCM_SETIMAGELIST), or are not the class's at all.
struct PlatformClass {
  std::u16string_view name;
  std::span<const UINT> integers;
};

constexpr UINT kUpDown[] = {
    kUser + 101,  // UDM_SETRANGE
    kUser + 102,  // UDM_GETRANGE
    kUser + 103,  // UDM_SETPOS
    kUser + 104,  // UDM_GETPOS
    kUser + 105,  // UDM_SETBUDDY (a window handle)
    kUser + 106,  // UDM_GETBUDDY
    kUser + 111,  // UDM_SETRANGE32
    kActSpin,
};
constexpr UINT kTrackbar[] = {
    kUser + 0,   // TBM_GETPOS
    kUser + 1,   // TBM_GETRANGEMIN
    kUser + 2,   // TBM_GETRANGEMAX
    kUser + 4,   // TBM_SETTIC
    kUser + 5,   // TBM_SETPOS
    kUser + 6,   // TBM_SETRANGE
    kUser + 7,   // TBM_SETRANGEMIN
    kUser + 8,   // TBM_SETRANGEMAX
    kUser + 20,  // TBM_SETTICFREQ
    kUser + 21,  // TBM_SETPAGESIZE
    kUser + 23,  // TBM_SETLINESIZE
    kActTrack,
};
constexpr UINT kProgress[] = {
    kUser + 1,  // PBM_SETRANGE
    kUser + 2,  // PBM_SETPOS
    kUser + 3,  // PBM_DELTAPOS
    kUser + 4,  // PBM_SETSTEP
    kUser + 5,  // PBM_STEPIT
    kUser + 6,  // PBM_SETRANGE32
    kUser + 8,  // PBM_GETPOS
};
constexpr UINT kListView[] = {
    kListViewFirst + 1,   // LVM_SETBKCOLOR
    kListViewFirst + 2,   // LVM_GETIMAGELIST
    kListViewFirst + 4,   // LVM_GETITEMCOUNT
    kListViewFirst + 8,   // LVM_DELETEITEM
    kListViewFirst + 9,   // LVM_DELETEALLITEMS
    kListViewFirst + 10,  // LVM_GETCALLBACKMASK
    kListViewFirst + 11,  // LVM_SETCALLBACKMASK
    kListViewFirst + 12,  // LVM_GETNEXTITEM
    kListViewFirst + 19,  // LVM_ENSUREVISIBLE
    kListViewFirst + 21,  // LVM_REDRAWITEMS
    kListViewFirst + 22,  // LVM_ARRANGE
    kListViewFirst + 28,  // LVM_DELETECOLUMN
    kListViewFirst + 29,  // LVM_GETCOLUMNWIDTH
    kListViewFirst + 30,  // LVM_SETCOLUMNWIDTH
    kListViewFirst + 31,  // LVM_GETHEADER
    kListViewFirst + 36,  // LVM_SETTEXTCOLOR
    kListViewFirst + 38,  // LVM_SETTEXTBKCOLOR
    kListViewFirst + 39,  // LVM_GETTOPINDEX
    kListViewFirst + 40,  // LVM_GETCOUNTPERPAGE
    kListViewFirst + 42,  // LVM_UPDATE
    kListViewFirst + 44,  // LVM_GETITEMSTATE
    kListViewFirst + 47,  // LVM_SETITEMCOUNT
    kListViewFirst + 50,  // LVM_GETSELECTEDCOUNT
    kListViewFirst + 53,  // LVM_SETICONSPACING
    kListViewFirst + 54,  // LVM_SETEXTENDEDLISTVIEWSTYLE
    kListViewFirst + 55,  // LVM_GETEXTENDEDLISTVIEWSTYLE
    kListViewFirst + 66,  // LVM_GETSELECTIONMARK
    kListViewFirst + 67,  // LVM_SETSELECTIONMARK
    kActColumn,
    kActHold,
};
constexpr UINT kHeader[] = {
    kHeaderFirst + 0,  // HDM_GETITEMCOUNT
    kHeaderFirst + 2,  // HDM_DELETEITEM
};
constexpr UINT kTab[] = {
    kTabFirst + 4,   // TCM_GETITEMCOUNT
    kTabFirst + 8,   // TCM_DELETEITEM
    kTabFirst + 9,   // TCM_DELETEALLITEMS
    kTabFirst + 11,  // TCM_GETCURSEL
    kTabFirst + 12,  // TCM_SETCURSEL
    kTabFirst + 41,  // TCM_SETITEMSIZE
    kActSelect,
};
constexpr UINT kListChoice[] = {kActSelect};  // the list box and the combo box
constexpr UINT kSoftKeyBar[] = {
    kUser + 1,    // TB_ENABLEBUTTON
    kUser + 401,  // SHCMBM_GETSUBMENU
    kUser + 402,  // SHCMBM_GETMENU
};

constexpr PlatformClass kPlatformClasses[] = {
    {u"msctls_updown32", kUpDown},
    {u"msctls_trackbar32", kTrackbar},
    {u"msctls_progress32", kProgress},
    {u"SysListView32", kListView},
    {u"SysHeader32", kHeader},
    {u"SysTabControl32", kTab},
    {u"SysDateTimePick32", {}},  // every message of its own carries a time, a format or a text
    {u"ListBox", kListChoice},
    {u"ComboBox", kListChoice},
    {u"ComboLBox", {}},
    {u"Button", {}},
    {u"Static", {}},
    {u"Edit", {}},
    {u"ScrollBar", {}},
    {u"menu_worker", kSoftKeyBar},  // the soft-key bar
    {u"MenuPopup", {}},
};

// The Today screen's contract: the host's item record handed to an item, and the background an
// item asks its host's window to draw into.
constexpr UINT kTodayQueryRefresh = kUser + 243;  // WM_TODAYCUSTOM_QUERYREFRESHCACHE
constexpr UINT kTodayDrawWatermark = kUser + 101;  // TODAYM_DRAWWATERMARK
constexpr std::u16string_view kTodayHostClass = u"TodayHost";

}  // namespace

bool AcceptedFromAnotherProcess(std::u16string_view window_class, UINT msg, WPARAM /*wparam*/, LPARAM lparam) {
  if (msg < kUser) return !SystemMessageCarriesAddress(msg, lparam);
  if (msg >= kRegistered && msg <= 0xFFFF) return true;
  for (const PlatformClass& c : kPlatformClasses)
    if (NamesEqual(window_class, c.name)) return std::find(c.integers.begin(), c.integers.end(), msg) != c.integers.end();
  if (msg == kTodayQueryRefresh) return false;
  if (msg == kTodayDrawWatermark && NamesEqual(window_class, kTodayHostClass)) return false;
  return true;
}

}  // namespace ce::window
