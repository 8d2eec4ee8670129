#include "cumulor/map/navbox/nav_box_set.h"

#include <algorithm>
#include <string>

#include "cumulor/app/base/language.h"
#include "cumulor/map/navbox/nav_box_layout.h"
#include "cumulor/map/navbox/nav_box_links.h"

namespace cumulor {
namespace {

struct InitialTexts {
  const WCHAR* title;
  const WCHAR* value;
  const WCHAR* unit;
};

// The texts of boxes 0..33 before any language is applied.
constexpr InitialTexts kInitial[kNavBoxCount] = {
    {u"", u"", u""},
    {u"NxtTurpoint", u"000", u" "},
    {u"DIST", u" ", u" "},
    {u"  Arrival  ", u"0000", u" "},
    {u"TRK", u"000\u00B0", u"mag"},
    {u"BRG", u"000\u00B0", u"mag"},
    {u"Avg20", u"+0.0", u" "},
    {u"Avg T", u"0.0", u" "},
    {u"AvgAll", u"0.0", u" "},
    {u" Wind ", u"000\u00B0/00 ", u" "},
    {u"XTError", u"000\u00B0", u" "},
    {u"GS", u" ", u" "},
    {u" L/D ", u"01.0", u" "},
    {u"QNH Alt", u"0000", u" "},
    {u"Time", u"00:00", u" "},
    {u"TLeft", u"-.-", u" "},
    {u" Ground ", u"000", u" "},
    {u"AGL Alt", u"000", u" "},
    {u"XC Leg", u"000", u" "},
    {u"XC Task", u"000", u" "},
    {u" OLC ", u"000", u" "},
    {u"", u"START", u" "},
    {u"Grid", u"0000", u" "},
    {u"ETA", u"00:00", u" "},
    {u"ETANxt", u"00:00", u" "},
    {u"ETE", u"00:00", u" "},
    {u"ETENxt", u"00:00", u" "},
    {u"SUAX", u"----", u" "},
    {u"SUAY", u"----", u" "},
    {u"LDReq", u"----", u" "},
    {u"LDRNxt", u"----", u" "},
    {u"TAS", u"----", u" "},
    {u"Radial", u"----", u" "},
    {u"Alt Ft", u"----", u" "},
};

constexpr std::int32_t kDefaultOn[] = {1, 2, 3, kNavBoxStart};

bool Valid(std::int32_t n) { return n >= 1 && n <= kNavBoxLast; }

bool AreaEmpty(const NavBoxSet& set) { return set.area.right <= set.area.left || set.area.bottom <= set.area.top; }

// True when box `n` meets another shown box.
bool MeetsAnother(const NavBoxSet& set, std::int32_t n) {
  const RECT& b = set.box[n].rect;
  for (std::int32_t m = 1; m <= kNavBoxLast; ++m) {
    if (m != n && NavBoxShown(set, m) && NavRectsMeet(b, set.box[m].rect)) return true;
  }
  return false;
}

bool AnyLeftOff(const NavBoxSet& set) {
  for (std::int32_t n = 1; n <= kNavBoxLast; ++n)
    if (set.on[n] && set.leftOff[n]) return true;
  return false;
}

// The caller's indices (as bits) of the marks box `n` covers, those that must stay readable alone
// or all.
std::uint32_t SlotsCovered(const NavBoxSet& set, std::int32_t n, bool readableOnly) {
  std::uint32_t slots = 0;
  for (std::int32_t i = 0; i < set.keepClearCount; ++i)
    if ((set.keepReadable[i] || !readableOnly) && NavRectsMeet(set.box[n].rect, set.keepClear[i]))
      slots |= 1U << set.keepSlot[i];
  return slots;
}

// True when shown box `n` covers a mark of the map that must stay readable.
bool CoversReadable(const NavBoxSet& set, std::int32_t n) { return SlotsCovered(set, n, true) != 0; }

// True when shown box `n` does not lie wholly on the area.
bool OffArea(const NavBoxSet& set, std::int32_t n) {
  const RECT& b = set.box[n].rect;
  return b.left < set.area.left || b.top < set.area.top || b.right > set.area.right || b.bottom > set.area.bottom;
}

bool Linked(const NavBox& b) { return NavLeft(b) || NavUpper(b) || NavRight(b) || NavLower(b); }

// Moves a box that docks to no other to a free place, marking the set changed (false when it is
// docked, or no place is free: the set is then to be arranged).
bool MoveToFreePlace(NavBoxSet& set, std::int32_t n) {
  POINT at{};
  if (Linked(set.box[n]) || !NavBoxFindFreePlace(set, n, at)) return false;
  NavBoxPlace(set.box[n], at.x, at.y, true);
  set.changed = 1;
  return true;
}

// A box that has come to cover a mark it did not cover before (`before`: the marks each box
// covered, as SlotsCovered gives them) moves to a free place. When none is free (or the box
// stands in a row), true when the set is to be arranged: the mark must stay readable, or the rows
// fit clear of every mark (else they would cover some mark anyway).
bool ClearNewlyCovered(NavBoxSet& set, const std::uint32_t (&before)[kNavBoxCount]) {
  for (std::int32_t n = 1; n <= kNavBoxLast; ++n) {
    if (!NavBoxShown(set, n) || set.box[n].rect.right == 0 || (SlotsCovered(set, n, false) & ~before[n]) == 0)
      continue;
    if (set.allowDrag && MoveToFreePlace(set, n)) continue;
    if ((SlotsCovered(set, n, true) & ~before[n]) != 0 || NavBoxRowsFitClearOfEveryMark(set)) return true;
  }
  return false;
}

template <std::size_t N>
std::int32_t CopyCut(WCHAR (&field)[N], const WCHAR* text) {
  std::size_t i = 0;
  for (; i + 1 < N && text[i]; ++i) field[i] = text[i];
  field[i] = 0;
  return static_cast<std::int32_t>(i);
}

void SetVisibleFlag(NavBoxSet& set, bool visible) {
  set.visible = visible ? 1 : 0;
}

}  // namespace

NavBoxSet*& NavBoxSetGlobal() {
  static NavBoxSet* global = nullptr;
  return global;
}

void NavBoxSetInit(NavBoxSet& set) {
  NavBoxHooks hooks = std::move(set.hooks);
  set = NavBoxSet{};
  set.hooks = std::move(hooks);
  for (std::int32_t i = 0; i < kNavBoxCount; ++i) {
    NavBox& b = set.box[i];
    b.number = i;
    b.titleLength = CopyCut(b.title, kInitial[i].title);
    b.valueLength = CopyCut(b.value, kInitial[i].value);
    b.unitLength = CopyCut(b.unit, kInitial[i].unit);
  }
  for (std::int32_t n : kDefaultOn) set.on[n] = 1;
}

void NavBoxSetTerm(NavBoxSet& set) {
  if (NavBoxSetGlobal() == &set) NavBoxSetGlobal() = nullptr;
}

const WCHAR* NavBoxLongName(std::int32_t number) {
  const WCHAR* text = Valid(number) ? LangText(LangCurrentId() - 2 + 2 * number) : nullptr;
  return text ? text : u"";
}

void NavBoxSetApplyLanguage(NavBoxSet& set) {
  for (std::int32_t n = 1; n <= kNavBoxLast; ++n) {
    if (const WCHAR* title = LangText(LangCurrentId() - 1 + 2 * n)) NavBoxSetTexts(set, n, title, nullptr, nullptr);
  }
}

void NavBoxSetTexts(NavBoxSet& set, std::int32_t number, const WCHAR* title, const WCHAR* value, const WCHAR* unit) {
  if (number < 0 || number >= kNavBoxCount) return;
  NavBox& box = set.box[number];
  if (title) box.titleLength = CopyCut(box.title, title);
  if (value) {
    box.valueLength = CopyCut(box.value, value);
    box.greyed = 0;
  }
  if (unit) box.unitLength = CopyCut(box.unit, unit);
  if (title || value || unit) box.measureDue = 1;
  box.titleDirty = 1;
  set.changed = 1;
}

void NavBoxSetValue(NavBoxSet& set, std::int32_t number, const WCHAR* value) {
  if (number < 0 || number >= kNavBoxCount || !value) return;
  NavBox& box = set.box[number];
  const std::u16string before(box.value, static_cast<std::size_t>(box.valueLength));
  box.valueLength = CopyCut(box.value, value);
  if (before != box.value) box.measureDue = 1;
  box.greyed = 0;
  box.valueDirty = 1;
  set.changed = 1;
}

void NavBoxSetGreyed(NavBoxSet& set, std::int32_t number) {
  if (number < 0 || number >= kNavBoxCount) return;
  set.box[number].greyed = 1;
  set.box[number].titleDirty = 1;
  set.changed = 1;
}

bool NavBoxIsOn(const NavBoxSet& set, std::int32_t number) { return Valid(number) && set.on[number]; }

bool NavBoxDefaultOn(std::int32_t number) {
  for (std::int32_t n : kDefaultOn) {
    if (n == number) return true;
  }
  return false;
}

void NavBoxSetOn(NavBoxSet& set, std::int32_t number, bool on) {
  if (!Valid(number)) return;
  const bool wasOn = set.on[number] != 0;
  set.on[number] = on ? 1 : 0;
  set.changed = 1;
  if (!on) {
    set.leftOff[number] = 0;
    NavBoxSetRepairLinks(set);
    // The room it leaves may take a box left off before.
    set.crowded = AnyLeftOff(set) ? 1 : 0;
    if (set.crowded && set.ready && !AreaEmpty(set)) NavBoxSetArrange(set);
    return;
  }
  NavBox& b = set.box[number];
  if (!set.ready || AreaEmpty(set)) return;
  if (b.rect.right != 0) {
    // Back at the place it had, unless another box or a mark that must stay readable has taken
    // that place meanwhile.
    if (wasOn || (!MeetsAnother(set, number) && !CoversReadable(set, number))) return;
    NavBoxMeasure(set, number);
    if (!set.allowDrag || !MoveToFreePlace(set, number)) NavBoxSetArrange(set);
    return;
  }
  NavBoxMeasure(set, number);
  POINT at{};
  if (!set.allowDrag) {
    NavBoxLayout(set, false);
  } else if (NavBoxFindFreePlace(set, number, at)) {
    NavBoxPlace(b, at.x, at.y, true);
  } else {
    // The map holds no free place for it: the boxes go into rows, which take the least room,
    // rather than one covering another.
    NavBoxSetArrange(set);
  }
}

void NavBoxSetResize(NavBoxSet& set, const RECT& area, HWND window, bool force) {
  set.area = area;
  set.window = window;
  const std::int32_t cx = (area.left + area.right) / 2;
  const std::int32_t cy = (area.top + area.bottom) / 2;
  set.buttonRect = RECT{cx - 16, cy - 16, cx + 16, cy + 16};
  if (!set.ready && !force) return;
  if (set.ready && set.arrangePending && !AreaEmpty(set)) {
    set.arrangePending = 0;
    NavBoxSetArrange(set);
    return;
  }
  const std::uint32_t ready = set.ready;
  set.ready = 1;
  NavBoxSetRearrange(set, false);
  set.ready = ready;
}

void NavBoxSetRearrange(NavBoxSet& set, bool dockAsYouGo) {
  if (!set.ready || AreaEmpty(set)) return;
  NavBoxSetRepairLinks(set);
  for (std::int32_t n = 1; n <= kNavBoxLast; ++n) {
    if (set.on[n]) NavBoxMeasure(set, n);
  }
  NavBoxSetFitPlaces(set);
  NavBoxSetRepairLinks(set);
  NavBoxLayout(set, dockAsYouGo);
  NavBoxSetRepairLinks(set);
  set.changed = 1;
}

void NavBoxSetFitPlaces(NavBoxSet& set) {
  if (AreaEmpty(set) || set.placedWidth <= 0 || set.placedHeight <= 0) return;
  const long long fromWidth = set.placedWidth;
  const long long fromHeight = set.placedHeight;
  set.placedWidth = set.placedHeight = 0;
  const RECT& area = set.area;
  const long long width = area.right - area.left;
  const long long height = area.bottom - area.top;
  if (width == fromWidth && height == fromHeight) return;
  // Rounded to the nearest pixel; a place off the stored map stays as far off in proportion.
  auto scale = [](long long v, long long to, long long from) {
    const long long p = v * to;
    return static_cast<LONG>((p >= 0 ? p + from / 2 : p - from / 2) / from);
  };
  for (std::int32_t n = 1; n <= kNavBoxLast; ++n) {
    NavBox& b = set.box[n];
    if (b.rect.right == 0) continue;  // never placed
    LONG x = area.left + scale(b.rect.left - area.left, width, fromWidth);
    LONG y = area.top + scale(b.rect.bottom - area.top, height, fromHeight);
    if (set.on[n]) {
      x = std::max<LONG>(area.left, std::min<LONG>(x, area.right - b.extent.right));
      y = std::min<LONG>(area.bottom, std::max<LONG>(y, area.top + NavBoxHeight(b)));
      NavBoxPlace(b, x, y, true);
    } else {
      // Not measured: moved as it is (a box switched on later keeps this place).
      const LONG w = std::max<LONG>(b.rect.right - b.rect.left, 1);
      const LONG h = std::max<LONG>(b.rect.bottom - b.rect.top, 1);
      b.rect = RECT{x, y - h, x + w, y};
    }
    if (b.rect.right == 0) b.rect.right = 1;  // keeps counting as placed
  }
}

bool NavBoxSetFitTexts(NavBoxSet& set) {
  if (!set.ready || AreaEmpty(set)) return false;
  bool grown = false;
  bool grew[kNavBoxCount] = {};
  for (std::int32_t n = 1; n <= kNavBoxLast; ++n) {
    NavBox& b = set.box[n];
    // A box left off is measured when an arrangement takes it again.
    if (!NavBoxShown(set, n) || !b.measureDue) continue;
    b.measureDue = 0;
    const NavBox before = b;
    NavBoxMeasure(set, n);
    if (b.width > before.width || NavBoxHeight(b) != NavBoxHeight(before) || before.rect.right == 0) {
      grown = grew[n] = true;
      continue;
    }
    // Narrower texts are drawn centred in the room the box has.
    b.width = before.width;
    b.extent = before.extent;
    b.titleExtent = before.titleExtent;
    b.valueExtent = before.valueExtent;
    b.unitExtent = before.unitExtent;
  }
  if (!grown) return false;
  bool coveredBefore[kNavBoxCount] = {};
  bool offBefore[kNavBoxCount] = {};
  std::uint32_t slotsBefore[kNavBoxCount] = {};
  for (std::int32_t n = 1; n <= kNavBoxLast; ++n) {
    if (!NavBoxShown(set, n)) continue;
    coveredBefore[n] = CoversReadable(set, n);
    offBefore[n] = OffArea(set, n);
    slotsBefore[n] = SlotsCovered(set, n, false);
  }
  NavBoxSetRepairLinks(set);
  NavBoxLayout(set, false);
  NavBoxSetRepairLinks(set);
  // A free box (docked to none) that grew over another box, or over a mark that must stay
  // readable, goes to a free place. A row that grew
  // into the boxes beside or above it, or a map with no free place left: the boxes go into rows,
  // which take the least room, rather than one covering another; so do boxes that a row moved
  // over a mark that must stay readable.
  bool full = false;
  for (std::int32_t n = 1; n <= kNavBoxLast && !full; ++n) {
    if (!grew[n] || Linked(set.box[n])) continue;
    if (!MeetsAnother(set, n) && (coveredBefore[n] || !CoversReadable(set, n))) continue;
    full = !MoveToFreePlace(set, n);
  }
  // So do boxes that a row going on in a line above put past the area's top edge (a box the pen
  // left partly off the map stays).
  bool meet = full;
  for (std::int32_t n = 1; n <= kNavBoxLast && !meet; ++n)
    meet = NavBoxShown(set, n) && (MeetsAnother(set, n) || (!coveredBefore[n] && CoversReadable(set, n)) ||
                                   (!offBefore[n] && OffArea(set, n)));
  // A box that a row moved over a mark that need not stay readable is taken off it as a box a
  // mark comes to lie under is, while the map has room for the rows clear of every mark.
  if (meet || ClearNewlyCovered(set, slotsBefore)) NavBoxSetArrange(set);
  set.changed = 1;
  return true;
}

void NavBoxSetKeepClear(NavBoxSet& set, const RECT* marks, std::int32_t count, const std::uint8_t* readable) {
  std::uint32_t before[kNavBoxCount] = {};
  for (std::int32_t n = 1; n <= kNavBoxLast; ++n)
    if (NavBoxShown(set, n)) before[n] = SlotsCovered(set, n, false);
  constexpr std::int32_t kSlots = 32;
  RECT was[kSlots] = {};
  for (std::int32_t i = 0; i < set.keepClearCount; ++i) was[set.keepSlot[i]] = set.keepClear[i];
  set.keepClearCount = 0;
  RECT now[kSlots] = {};
  for (std::int32_t i = 0; i < count && set.keepClearCount < kNavBoxKeepClearMax; ++i) {
    if (marks[i].right <= marks[i].left || marks[i].bottom <= marks[i].top) continue;
    const std::int32_t slot = std::min<std::int32_t>(i, kSlots - 1);
    set.keepReadable[set.keepClearCount] = readable && readable[i] ? 1 : 0;
    set.keepSlot[set.keepClearCount] = static_cast<std::uint8_t>(slot);
    set.keepClear[set.keepClearCount++] = marks[i];
    now[slot] = marks[i];
  }
  if (!set.ready || AreaEmpty(set) || set.dragged) return;
  // Room that a mark left (a window closed, the glider moved on) may take a box left off.
  bool roomLeft = false;
  for (std::int32_t slot = 0; slot < kSlots && !roomLeft; ++slot) {
    const RECT& w = was[slot];
    const RECT& n = now[slot];
    roomLeft = w.right > w.left && (w.left < n.left || w.top < n.top || w.right > n.right || w.bottom > n.bottom);
  }
  if (ClearNewlyCovered(set, before) || (roomLeft && AnyLeftOff(set))) NavBoxSetArrange(set);
}

void NavBoxSetArrange(NavBoxSet& set) {
  const std::uint8_t allowDrag = set.allowDrag;
  set.allowDrag = 0;
  NavBoxSetRearrange(set, true);
  set.allowDrag = allowDrag;
}

void NavBoxSetReset(NavBoxSet& set) {
  for (std::int32_t n = 1; n <= kNavBoxLast; ++n) {
    if (!set.on[n]) continue;
    NavBox& b = set.box[n];
    b.colour = b.defaultColour;
    b.titleFont = b.defaultTitleFont;
    b.valueFont = b.defaultValueFont;
    b.style = b.defaultStyle;
  }
  NavBoxSetArrange(set);
}

void NavBoxSetVisible(NavBoxSet& set, bool visible) {
  SetVisibleFlag(set, visible);
  set.changed = 1;
}

void NavBoxSetHide(NavBoxSet& set) {
  const bool wasVisible = set.visible != 0;
  if (!set.hidden) set.savedVisible = static_cast<std::uint8_t>(set.visible);
  set.hidden = 1;
  SetVisibleFlag(set, false);
  set.changed = 1;
  if (wasVisible && set.hooks.resized) set.hooks.resized();
}

void NavBoxSetShow(NavBoxSet& set) {
  const bool wasVisible = set.visible != 0;
  if (set.hidden) SetVisibleFlag(set, set.savedVisible != 0);
  set.hidden = 0;
  set.changed = 1;
  if (!wasVisible && set.visible && set.hooks.resized) set.hooks.resized();
}

void NavBoxSetActivate(NavBoxSet& set) {
  if (set.ready) return;
  set.ready = 1;
  if (set.hooks.loadIcon) set.hooks.loadIcon();
  if (AreaEmpty(set)) {
    set.arrangePending = set.loaded ? 0 : 1;
  } else if (set.loaded) {
    NavBoxSetRearrange(set, false);
  } else {
    NavBoxSetArrange(set);
  }
  NavBoxSetRepairLinks(set);
  set.loaded = 1;
  set.changed = 1;
}

}  // namespace cumulor
