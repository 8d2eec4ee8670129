// The combo box: a field with the selected entry and a list that drops down below it.
#include <algorithm>

#include "platform/controls/control_base.h"
#include "platform/controls/item_list.h"
#include "platform/controls/user_actions.h"
#include "platform/text/utf.h"

namespace ce::controls {
namespace {

constexpr const WCHAR* kDropClass = u"ComboLBox";
constexpr int kRow = 14;
constexpr int kField = 20;

// What the pen is doing in the dropped list.
enum class Drag { kNone, kRows, kThumb };

struct Combo : ControlState {
  ItemList items;
  int current = -1;
  HWND drop = nullptr;
  bool focused = false;
  std::u16string edit_text;  // CBS_DROPDOWN / CBS_SIMPLE: the field's own text
  int list_height = 0;       // the dropped list's height the creator gave (0: none given)
  // The dropped list: the first entry shown, how many rows show, the entry under the pen.
  int top = 0;
  int rows = 1;
  int hot = -1;
  Drag drag = Drag::kNone;
  int grab = 0;  // where on the thumb the pen holds it

  // The field and the dropped rows are as high as the font needs (on a high-dpi screen the
  // font is larger), and never lower than on a common screen.
  int Field() const { return std::max(kField, FontHeight(font) + 6); }
  int Row() const { return std::max(kRow, FontHeight(font) + 2); }
  void FontChanged(HWND hwnd) {
    if ((static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)) & 3) == CBS_SIMPLE) return;
    RECT r;
    GetClientRect(hwnd, &r);
    if (r.bottom != Field()) SetWindowPos(hwnd, nullptr, 0, 0, r.right, Field(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }

  LRESULT Handle(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    static constexpr ItemList::Messages kEntries{CB_GETLBTEXT, CB_GETLBTEXTLEN, CB_GETITEMDATA, CB_SETITEMDATA, CB_ERR};
    if (LRESULT r; items.Answer(kEntries, msg, wparam, lparam, r)) return r;
    DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
    switch (msg) {
      case WM_CREATE:
        if ((style & 3) != CBS_SIMPLE) {
          // The height given is the field and its dropped list: the window is the field alone.
          auto* cs = reinterpret_cast<CREATESTRUCTW*>(lparam);
          if (cs->cy > Field()) {
            list_height = cs->cy - Field();
            MoveWindow(hwnd, cs->x, cs->y, cs->cx, Field(), FALSE);
          }
        }
        return 0;
      case WM_PAINT: return PaintWith(hwnd, [&](HDC hdc) { Paint(hwnd, hdc); });
      case WM_ERASEBKGND: return 1;
      case WM_DESTROY: Close(hwnd, false); return 0;
      // While the list is down, Enter and Escape are its own (they close the list, not the dialog).
      case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS | (drop ? DLGC_WANTALLKEYS : 0);
      case WM_SETFOCUS:
      case WM_KILLFOCUS:
        if (msg == WM_KILLFOCUS) Close(hwnd, true);
        return FocusChanged(hwnd, focused, msg, true, CBN_SETFOCUS, CBN_KILLFOCUS);
      case WM_SETTEXT: {
        edit_text = lparam ? std::u16string(text::WideView(reinterpret_cast<LPCWSTR>(lparam))) : std::u16string();
        int i = items.Find(-1, edit_text, true);
        if ((style & 3) == CBS_DROPDOWNLIST && i < 0) return CB_ERR;
        current = i;
        InvalidateRect(hwnd, nullptr, FALSE);
        return TRUE;
      }
      case WM_GETTEXT: return AnswerGetText(Shown(), wparam, lparam);
      case WM_GETTEXTLENGTH: return static_cast<LRESULT>(Shown().size());
      case CB_ADDSTRING:
      case CB_INSERTSTRING: {
        std::u16string t(text::WideView(reinterpret_cast<LPCWSTR>(lparam)));
        int at = msg == CB_ADDSTRING ? items.Add(std::move(t), style & CBS_SORT)
                                     : items.Insert(static_cast<int>(wparam), std::move(t));
        if (at < 0) return CB_ERR;
        if (current >= at) ++current;
        Redraw(hwnd);
        return at;
      }
      case CB_DELETESTRING: {
        int i = static_cast<int>(wparam);
        if (!items.Remove(i)) return CB_ERR;
        if (current == i) current = -1;
        else if (current > i) --current;
        Redraw(hwnd);
        return items.Count();
      }
      case CB_RESETCONTENT:
        items.Clear();
        current = -1;
        edit_text.clear();
        Redraw(hwnd);
        return 0;
      case CB_GETCOUNT: return items.Count();
      case CB_GETCURSEL: return current;
      case CB_SETCURSEL: {
        int i = static_cast<int>(wparam);
        current = items.Valid(i) ? i : -1;
        if (current >= 0) edit_text = items.at(current).text;
        ShowInList(current);
        Redraw(hwnd);
        return current >= 0 ? current : CB_ERR;
      }
      case CB_FINDSTRING:
      case CB_FINDSTRINGEXACT:
      case CB_SELECTSTRING: {
        int i = items.Find(static_cast<int>(wparam), text::WideView(reinterpret_cast<LPCWSTR>(lparam)),
                           msg == CB_FINDSTRINGEXACT);
        if (i >= 0 && msg == CB_SELECTSTRING) {
          current = i;
          edit_text = items.at(i).text;
          Redraw(hwnd);
        }
        return i >= 0 ? i : CB_ERR;
      }
      case CB_SHOWDROPDOWN:
        if (wparam) Open(hwnd);
        else Close(hwnd, false);
        return TRUE;
      case CB_GETDROPPEDSTATE: return drop != nullptr;
      case CB_GETITEMHEIGHT: return static_cast<int>(wparam) == -1 ? Field() : Row();  // -1: the field
      case CB_LIMITTEXT: return TRUE;
      case CE_UA_SELECT: {
        // The user opens the list and picks an entry.
        int i = static_cast<int>(wparam);
        if (!items.Valid(i)) return FALSE;
        Open(hwnd);
        Pick(hwnd, i);
        return TRUE;
      }
      case WM_LBUTTONDOWN:
        if (GetFocus() != hwnd) SetFocus(hwnd);
        if (drop) Close(hwnd, true);
        else Open(hwnd);
        return 0;
      case WM_KEYDOWN: {
        if (drop && (wparam == VK_RETURN || wparam == VK_ESCAPE)) {
          CloseAndTell(hwnd, wparam == VK_RETURN);
          return 0;
        }
        const int page = drop ? std::max(1, rows - 1) : 1;
        int i = current;
        switch (wparam) {
          case VK_UP: i = std::max(0, current - 1); break;
          case VK_DOWN: i = std::min(items.Count() - 1, current + 1); break;
          case VK_PRIOR: i = std::max(0, current - page); break;
          case VK_NEXT: i = std::min(items.Count() - 1, current < 0 ? page - 1 : current + page); break;
          case VK_HOME: i = 0; break;
          case VK_END: i = items.Count() - 1; break;
          default: return 0;
        }
        if (items.Valid(i) && i != current) {
          current = i;
          edit_text = items.at(i).text;
          hot = -1;
          ShowInList(i);
          Redraw(hwnd);
          NotifyCommand(hwnd, CBN_SELCHANGE);
        }
        return 0;
      }
    }
    return DefWindowProcW(hwnd, msg, wparam, lparam);
  }

  std::u16string Shown() const { return current >= 0 ? items.at(current).text : edit_text; }

  void Redraw(HWND hwnd) {
    InvalidateRect(hwnd, nullptr, FALSE);
    if (drop) InvalidateRect(drop, nullptr, FALSE);
  }

  // The dropped list's rows as many as the creator's height holds (eight without one), no more
  // than there are entries, and no more than the screen holds below the field (or above it, where
  // there is more room); entries beyond them scroll.
  void Open(HWND hwnd) {
    if (drop) return;
    NotifyCommand(hwnd, CBN_DROPDOWN);
    RECT r;
    GetWindowRect(hwnd, &r);
    const int row = Row();
    const int wanted = list_height > 0 ? list_height : 8 * row + 2;
    rows = std::max(1, std::min((wanted - 2) / row, items.Count()));
    const int screen = GetSystemMetrics(SM_CYSCREEN);
    const int below = screen - r.bottom, above = r.top;
    const bool up = rows * row + 2 > below && above > below;
    rows = std::max(1, std::min(rows, ((up ? above : below) - 2) / row));
    const int height = rows * row + 2;
    const int y = up ? r.top - height : r.bottom;
    top = 0;
    hot = -1;
    drag = Drag::kNone;
    ShowInList(current);
    drop = CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE, kDropClass, u"", WS_POPUP | WS_BORDER, r.left, y,
                           r.right - r.left, height, hwnd, nullptr, nullptr, hwnd);
    if (!drop) return;
    ShowWindow(drop, SW_SHOWNOACTIVATE);
    SetCapture(drop);  // a tap anywhere else closes the list
  }

  // Scrolls the list so that entry i shows.
  void ShowInList(int i) {
    if (i < 0) return;
    if (i < top) top = i;
    else if (i >= top + rows) top = i - rows + 1;
    ScrollTo(top);
  }
  void ScrollTo(int first) {
    top = std::max(0, std::min(first, items.Count() - rows));
    if (drop) InvalidateRect(drop, nullptr, FALSE);
  }
  bool HasBar() const { return items.Count() > rows; }

  void Close(HWND hwnd, bool notify) {
    if (!drop) return;
    HWND d = drop;
    drop = nullptr;
    drag = Drag::kNone;
    if (GetCapture() == d) ReleaseCapture();
    DestroyWindow(d);
    if (notify) {
      NotifyCommand(hwnd, CBN_SELENDCANCEL);
      NotifyCommand(hwnd, CBN_CLOSEUP);
    }
  }

  // Enter (ok) or Escape closes the list: the entry chosen with the keys stays chosen.
  void CloseAndTell(HWND hwnd, bool ok) {
    if (!ok) {
      Close(hwnd, true);
      return;
    }
    Close(hwnd, false);
    NotifyCommand(hwnd, CBN_SELENDOK);
    NotifyCommand(hwnd, CBN_CLOSEUP);
  }

  // The dropped list's parts, in its client coordinates: the rows and, when entries are left
  // out, the scroll bar with its arrows and thumb.
  struct ListParts {
    RECT rows{}, bar{}, up{}, down{}, thumb{};
  };
  ListParts Parts(HWND list) const {
    RECT c;
    GetClientRect(list, &c);
    ListParts p;
    const int sb = HasBar() ? GetSystemMetrics(SM_CXVSCROLL) : 0;
    p.rows = RECT{1, 1, c.right - 1 - sb, 1 + rows * Row()};
    if (!sb) return p;
    p.bar = RECT{c.right - 1 - sb, 1, c.right - 1, c.bottom - 1};
    const int arrow = std::min(sb, static_cast<int>(p.bar.bottom - p.bar.top) / 3);
    p.up = RECT{p.bar.left, p.bar.top, p.bar.right, p.bar.top + arrow};
    p.down = RECT{p.bar.left, p.bar.bottom - arrow, p.bar.right, p.bar.bottom};
    const int track = p.down.top - p.up.bottom;
    const int count = items.Count();
    const int size = std::min(track, std::max(std::max(6, sb / 2), track * rows / count));
    const int at = p.up.bottom + (track - size) * top / (count - rows);
    p.thumb = RECT{p.bar.left, at, p.bar.right, at + size};
    return p;
  }

  // The pen in the dropped list (which holds the capture): down outside it closes it; on the bar
  // it scrolls a row (the arrows), a page (the track) or grabs the thumb; on the rows it marks the
  // entry under it, which the pen's lifting there picks. Dragged beyond the rows' ends, the list
  // scrolls.
  void PenDown(HWND hwnd, HWND list, POINT p) {
    RECT c;
    GetClientRect(list, &c);
    if (!PtInRect(&c, p)) {
      Close(hwnd, true);
      return;
    }
    const ListParts parts = Parts(list);
    if (HasBar() && PtInRect(&parts.bar, p)) {
      if (PtInRect(&parts.up, p)) ScrollTo(top - 1);
      else if (PtInRect(&parts.down, p)) ScrollTo(top + 1);
      else if (p.y < parts.thumb.top) ScrollTo(top - rows);
      else if (p.y >= parts.thumb.bottom) ScrollTo(top + rows);
      else drag = Drag::kThumb, grab = p.y - parts.thumb.top;
      return;
    }
    drag = Drag::kRows;
    Track(list, p);
  }
  void Track(HWND list, POINT p) {
    const ListParts parts = Parts(list);
    if (p.y < parts.rows.top) {
      ScrollTo(top - 1);
      hot = top;
    } else if (p.y >= parts.rows.bottom) {
      ScrollTo(top + 1);
      hot = std::min(items.Count(), top + rows) - 1;
    } else {
      hot = top + (p.y - parts.rows.top) / Row();
    }
    if (!items.Valid(hot)) hot = -1;
    InvalidateRect(list, nullptr, FALSE);
  }
  void PenMove(HWND list, POINT p, bool down) {
    if (drag == Drag::kThumb) {
      const ListParts parts = Parts(list);
      const int room = (parts.down.top - parts.up.bottom) - (parts.thumb.bottom - parts.thumb.top);
      const int span = items.Count() - rows;
      if (room > 0) ScrollTo(static_cast<int>((static_cast<long long>(p.y - grab - parts.up.bottom) * span + room / 2) / room));
      return;
    }
    // A pen pressed on the field and drawn down into the list marks entries as it goes.
    if (drag == Drag::kNone && down) {
      const ListParts parts = Parts(list);
      if (PtInRect(&parts.rows, p)) drag = Drag::kRows;
    }
    if (drag == Drag::kRows) Track(list, p);
  }
  void PenUp(HWND hwnd, HWND list, POINT p) {
    const Drag was = drag;
    drag = Drag::kNone;
    if (was != Drag::kRows) return;
    const ListParts parts = Parts(list);
    if (PtInRect(&parts.rows, p) && items.Valid(hot)) {
      Pick(hwnd, hot);
      return;
    }
    hot = -1;
    InvalidateRect(list, nullptr, FALSE);
  }

  void PaintList(HWND list, HDC hdc) {
    RECT r;
    GetClientRect(list, &r);
    Fill(hdc, r, kWindow);
    Frame(hdc, r, RGB(0, 0, 0));
    const ListParts parts = Parts(list);
    HGDIOBJ old = UseFont(hdc, font);
    const int marked = hot >= 0 ? hot : current;
    for (int k = 0; k < rows && items.Valid(top + k); ++k) {
      const int i = top + k;
      RECT row{parts.rows.left, parts.rows.top + k * Row(), parts.rows.right, parts.rows.top + (k + 1) * Row()};
      const bool sel = i == marked;
      if (sel) Fill(hdc, row, kHighlight);
      row.left += 3;
      Text(hdc, items.at(i).text, row, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX, sel ? kHighlightText : kText);
    }
    SelectObject(hdc, old);
    if (!HasBar()) return;
    Fill(hdc, parts.bar, kFace);
    Raised(hdc, parts.up);
    Arrow(hdc, parts.up, 1, top > 0 ? kText : kGrayText);
    Raised(hdc, parts.down);
    Arrow(hdc, parts.down, 0, top + rows < items.Count() ? kText : kGrayText);
    Raised(hdc, parts.thumb);
  }

  void Pick(HWND hwnd, int i) {
    current = i;
    edit_text = items.at(i).text;
    InvalidateRect(hwnd, nullptr, FALSE);
    NotifyCommand(hwnd, CBN_SELCHANGE);
    Close(hwnd, false);
    NotifyCommand(hwnd, CBN_SELENDOK);
    NotifyCommand(hwnd, CBN_CLOSEUP);
  }

  void Paint(HWND hwnd, HDC hdc) {
    RECT r;
    GetClientRect(hwnd, &r);
    bool enabled = IsWindowEnabled(hwnd);
    r.bottom = std::min<LONG>(r.bottom, r.top + Field());  // the field; the template's height includes the list
    Fill(hdc, r, enabled ? kWindow : kFace);
    Frame(hdc, r, RGB(0x40, 0x40, 0x40));
    RECT button{r.right - 1 - GetSystemMetrics(SM_CXVSCROLL), r.top + 1, r.right - 1, r.bottom - 1};
    Raised(hdc, button, drop != nullptr);
    Arrow(hdc, button, 0, enabled ? kText : kGrayText);
    RECT t{r.left + 3, r.top + 1, button.left - 1, r.bottom - 1};
    HGDIOBJ old = UseFont(hdc, font);
    if (focused) {
      Fill(hdc, t, kHighlight);
      Text(hdc, Shown(), t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX, kHighlightText);
    } else {
      Text(hdc, Shown(), t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX, enabled ? kText : kGrayText);
    }
    SelectObject(hdc, old);
  }
};

// The dropped list: the combo box draws it and follows the pen in it.
LRESULT DropProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == WM_CREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTW*>(lparam);
    SetWindowLongPtrW(hwnd, 0, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
    return 0;
  }
  HWND combo = reinterpret_cast<HWND>(GetWindowLongPtrW(hwnd, 0));
  Combo* c = IsWindow(combo) ? StateOf<Combo>(combo) : nullptr;
  if (c && c->drop != hwnd) c = nullptr;  // a list being closed
  switch (msg) {
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
      return PaintWith(hwnd, [&](HDC hdc) {
        if (c) c->PaintList(hwnd, hdc);
      });
    case WM_LBUTTONDOWN:
      if (c) c->PenDown(combo, hwnd, PointOf(lparam));
      return 0;
    case WM_MOUSEMOVE:
      if (c) c->PenMove(hwnd, PointOf(lparam), (wparam & MK_LBUTTON) != 0);
      return 0;
    case WM_LBUTTONUP:
      if (c) c->PenUp(combo, hwnd, PointOf(lparam));
      return 0;
    case WM_CAPTURECHANGED:
      // Something else took the pen (a box came up): the list goes.
      if (c && reinterpret_cast<HWND>(lparam) != hwnd) c->Close(combo, true);
      return 0;
  }
  return DefWindowProcW(hwnd, msg, wparam, lparam);
}

}  // namespace

void RegisterComboBox() {
  RegisterControlClass(WC_COMBOBOXW, Dispatch<Combo>);
  RegisterControlClass(kDropClass, DropProc, 0);
}

}  // namespace ce::controls
