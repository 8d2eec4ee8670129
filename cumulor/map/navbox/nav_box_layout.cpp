// Layout of the boxes. With dragging allowed every box stays where it was put (a box reaching past
// the area's right edge is moved back inside) and every chain is laid out again from its first
// box; without it the boxes flow into rows from the bottom-left corner, 3 pixels between rows,
// passing over the marks of the map the set keeps clear (PlanRows). A
// box whose rect changed lays its chain out again: the boxes docked below it (aligned to the left
// edge, or to the right edge in the area's right half) and the rows docked right of each of them,
// one pixel apart; a row that would pass the area's right edge goes on in a line above.
#include "cumulor/map/navbox/nav_box_layout.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "cumulor/map/navbox/nav_box_links.h"

namespace cumulor {
namespace {

bool Valid(std::int32_t n) { return n >= 1 && n <= kNavBoxLast; }

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

RECT Moved(const RECT& r, std::int32_t dx, std::int32_t dy) {
  return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

SIZE Measure(const NavBoxSet& set, std::int32_t role, const WCHAR* text, std::int32_t length) {
  if (!set.hooks.measure) return SIZE{0, 0};
  return set.hooks.measure(role, text, length);
}

void PlaceRightOf(NavBoxSet& set, std::int32_t left, std::int32_t box) {
  const NavBox& l = set.box[left];
  NavBoxPlace(set.box[box], l.rect.right + 1, l.rect.bottom, true);
}

void PlaceBelow(NavBoxSet& set, std::int32_t upper, std::int32_t box) {
  const NavBox& u = set.box[upper];
  NavBox& b = set.box[box];
  const std::int32_t x = b.rightHalf ? u.rect.right - b.extent.right : u.rect.left;
  NavBoxPlace(b, x, u.rect.bottom + 1 + NavBoxHeight(b), true);
}

// Cuts the box's own right or lower link (a box linked to itself).
void CutOwn(NavBox& b, std::int32_t which) { b.d1[which] = 0; }

}  // namespace

namespace {

// True when a box at `r` would cover no other shown box that has a place and none of the marks
// kept clear, within the area.
bool PlaceIsFree(const NavBoxSet& set, std::int32_t number, const RECT& r) {
  if (r.left < set.area.left || r.top < set.area.top || r.right > set.area.right || r.bottom > set.area.bottom)
    return false;
  for (std::int32_t n = 1; n <= kNavBoxLast; ++n)
    if (n != number && NavBoxShown(set, n) && set.box[n].rect.right != 0 && NavRectsMeet(r, set.box[n].rect))
      return false;
  for (std::int32_t i = 0; i < set.keepClearCount; ++i)
    if (NavRectsMeet(r, set.keepClear[i])) return false;
  return true;
}

}  // namespace

bool NavBoxFindFreePlace(const NavBoxSet& set, std::int32_t number, POINT& place) {
  const NavBox& b = set.box[number];
  const std::int32_t w = set.area.right - set.area.left;
  const std::int32_t h = set.area.bottom - set.area.top;
  const POINT centre{w / 2 - 15, h / 2 - 10};
  const std::int32_t stepX = b.extent.right + 3;
  const std::int32_t stepY = b.extent.bottom + 3;
  const std::int32_t rows = stepY > 0 ? h / stepY + 1 : 1;
  const std::int32_t columns = stepX > 0 ? w / stepX + 1 : 1;
  auto at = [&b](LONG x, LONG y) { return RECT{x, y - b.extent.bottom, x + b.extent.right, y}; };
  // First the places of a grid of the box's size round the centre, so that boxes switched on one
  // after another stand in rows and columns; then any place 3 pixels clear of the others and of
  // the marks, the nearest to the centre first.
  for (std::int32_t i = 0; i < 2 * rows; ++i) {
    const std::int32_t dy = (i + 1) / 2 * (i % 2 ? -1 : 1);
    for (std::int32_t j = 0; j < 2 * columns; ++j) {
      const std::int32_t dx = (j + 1) / 2 * (j % 2 ? -1 : 1);
      const POINT p{centre.x + dx * stepX, centre.y + dy * stepY};
      if (PlaceIsFree(set, number, at(p.x, p.y))) {
        place = p;
        return true;
      }
    }
  }
  constexpr LONG kStep = 2;
  constexpr LONG kGap = 3;
  bool found = false;
  long long nearest = 0;
  for (LONG y = set.area.top + b.extent.bottom; y <= set.area.bottom; y += kStep) {
    for (LONG x = set.area.left; x + b.extent.right <= set.area.right; x += kStep) {
      const long long d = 1LL * (x - centre.x) * (x - centre.x) + 1LL * (y - centre.y) * (y - centre.y);
      if (found && d >= nearest) continue;
      const RECT r = at(x, y);
      // Clear of the others by the gap, which the area's edges may cut.
      const RECT clear{std::max(r.left - kGap, set.area.left), std::max(r.top - kGap, set.area.top),
                       std::min(r.right + kGap, set.area.right), std::min(r.bottom + kGap, set.area.bottom)};
      if (!PlaceIsFree(set, number, clear)) continue;
      found = true;
      nearest = d;
      place = POINT{x, y};
    }
  }
  return found;
}

POINT NavBoxFreePlace(const NavBoxSet& set, std::int32_t number) {
  POINT at{};
  if (NavBoxFindFreePlace(set, number, at)) return at;
  return POINT{(set.area.right - set.area.left) / 2 - 15, (set.area.bottom - set.area.top) / 2 - 10};
}

void NavBoxMeasure(NavBoxSet& set, std::int32_t number) {
  if (!Valid(number)) return;
  NavBox& b = set.box[number];
  const std::int32_t titleRole = b.titleFont ? b.titleFont : kNavBoxTitleFontDefault;
  const std::int32_t valueRole = b.valueFont ? b.valueFont : kNavBoxValueFontDefault;
  const SIZE t = Measure(set, titleRole, b.title, b.titleLength);
  const SIZE v = Measure(set, valueRole, b.value, b.valueLength);
  const SIZE u = Measure(set, kNavBoxUnitFont, b.unit, b.unitLength);
  const std::int32_t textWidth = std::max(t.cx, v.cx);
  b.width = textWidth + 4;
  b.titleHeight = t.cy;
  b.valueHeight = v.cy;
  b.unitHeight = u.cy;
  b.titleExtent = RECT{2, 0, textWidth + 3, t.cy};
  b.valueExtent = RECT{3, t.cy, textWidth + 3, t.cy + v.cy};
  const std::int32_t valueBottom = b.valueExtent.bottom;
  b.unitExtent = RECT{1, valueBottom - 2, textWidth + 3, valueBottom - 2 + u.cy};
  if (b.style == 1 || b.style == 2) {
    b.extent = RECT{0, 0, b.width + 1, valueBottom + 1};
  } else if (b.style >= 3) {
    b.extent = RECT{0, 0, b.width + 1, b.unitExtent.bottom + 1};
  }
  b.titleDirty = 1;
}

bool NavBoxPlace(NavBox& box, std::int32_t x, std::int32_t y, bool forced, std::int32_t limit) {
  if (!forced && x + box.width > limit) return false;
  const std::int32_t dy = y - NavBoxHeight(box);
  box.rect = Moved(box.extent, x, dy);
  box.titleRect = Moved(box.titleExtent, x, dy);
  box.valueRect = Moved(box.valueExtent, x, dy);
  box.unitRect = Moved(box.unitExtent, x, dy);
  return true;
}

void NavBoxLayoutChain(NavBoxSet& set, std::int32_t anchor) {
  if (!Valid(anchor)) return;
  NavBox& a = set.box[anchor];
  a.rightHalf = a.rect.left > (set.area.left + set.area.right) / 2 ? 1 : 0;

  bool seen[kNavBoxCount] = {};
  seen[anchor] = true;
  std::int32_t column[kNavBoxCount];
  std::int32_t count = 0;
  column[count++] = anchor;
  for (std::int32_t x = anchor, steps = 0; steps < kNavBoxLast; ++steps) {
    const std::int32_t d = NavLower(set.box[x]);
    if (d == 0) break;
    if (d == x) {
      CutOwn(set.box[x], 3);
      break;
    }
    if (!Valid(d) || seen[d]) break;
    seen[d] = true;
    set.box[d].rightHalf = a.rightHalf;
    PlaceBelow(set, x, d);
    column[count++] = d;
    x = d;
  }
  for (std::int32_t i = 0; i < count; ++i) {
    // The row goes on above (from its first box's left edge, 3 pixels between the lines) where a
    // box would pass the area's right edge: a value that grew wider keeps every box on the screen.
    const LONG lineLeft = set.box[column[i]].rect.left;
    LONG lineTop = set.box[column[i]].rect.top;
    for (std::int32_t x = column[i], steps = 0; steps < kNavBoxLast; ++steps) {
      const std::int32_t r = NavRight(set.box[x]);
      if (r == 0) break;
      if (r == x) {
        CutOwn(set.box[x], 2);
        break;
      }
      if (!Valid(r) || seen[r]) break;
      seen[r] = true;
      NavBox& b = set.box[r];
      const LONG right = set.box[x].rect.right + 1 + b.extent.right;
      if (right > set.area.right && lineLeft + b.extent.right <= set.area.right) {
        NavBoxPlace(b, lineLeft, lineTop - 3, true);
        lineTop = b.rect.top;
      } else {
        PlaceRightOf(set, x, r);
        lineTop = std::min(lineTop, b.rect.top);
      }
      x = r;
    }
  }
}

namespace {

// Which of the set's marks the rows keep clear of.
enum class RowsClear { kAll, kReadable, kNone };

// Where the rows put each box that is on: its bottom-left corner and rect, whether it was placed at
// all (a box wider than the area keeps its place), whether it found no room and is left off, and
// the box it follows in its row with nothing passed over between them (0 none; only then is it
// docked to that box).
struct RowPlan {
  POINT at[kNavBoxCount] = {};
  RECT rect[kNavBoxCount] = {};
  bool placed[kNavBoxCount] = {};
  bool leftOff[kNavBoxCount] = {};
  std::int32_t follows[kNavBoxCount] = {};
  std::int32_t LeftOffCount() const {
    std::int32_t count = 0;
    for (std::int32_t n = 1; n <= kNavBoxLast; ++n) count += leftOff[n] ? 1 : 0;
    return count;
  }
};

// The shown boxes in the order the rows take them.
struct BoxOrder {
  std::int32_t box[kNavBoxCount] = {};
  std::int32_t count = 0;
};

// By number; or the widest first (of equally wide ones the taller first, then by number), which
// packs a full map tighter: the wide boxes would find no room left among the narrow ones.
BoxOrder ShownBoxes(const NavBoxSet& set, bool widestFirst) {
  BoxOrder order;
  for (std::int32_t n = 1; n <= kNavBoxLast; ++n)
    if (set.on[n]) order.box[order.count++] = n;
  if (widestFirst) {
    std::stable_sort(order.box, order.box + order.count, [&set](std::int32_t a, std::int32_t b) {
      const RECT& ea = set.box[a].extent;
      const RECT& eb = set.box[b].extent;
      return ea.right != eb.right ? ea.right > eb.right : ea.bottom > eb.bottom;
    });
  }
  return order;
}

bool MeetsMark(const NavBoxSet& set, const RECT& r, RowsClear clear, LONG* pastRight = nullptr) {
  bool met = false;
  for (std::int32_t i = 0; clear != RowsClear::kNone && i < set.keepClearCount; ++i) {
    if ((clear == RowsClear::kAll || set.keepReadable[i]) && NavRectsMeet(r, set.keepClear[i])) {
      met = true;
      if (pastRight) *pastRight = std::max<LONG>(*pastRight, set.keepClear[i].right + 1);
    }
  }
  return met;
}

// A place on the area for a box the rows had no room for: meeting no box placed before it and no
// mark of `clear`, the lowest first, then the leftmost. A free place slid down and then left until
// it meets something has its bottom edge on the area's bottom edge or on an obstacle's top edge, and
// its left edge on the area's left edge or on an obstacle's right edge: only those are tried.
bool FreeSpot(const NavBoxSet& set, const RowPlan& plan, std::int32_t number, RowsClear clear, POINT& at) {
  const NavBox& b = set.box[number];
  const LONG height = NavBoxHeight(b);
  const LONG width = b.extent.right;
  std::vector<LONG> bottoms{set.area.bottom};
  std::vector<LONG> lefts{set.area.left};
  auto obstacle = [&](const RECT& r) {
    bottoms.push_back(r.top);
    lefts.push_back(r.right);
  };
  for (std::int32_t i = 0; clear != RowsClear::kNone && i < set.keepClearCount; ++i)
    if (clear == RowsClear::kAll || set.keepReadable[i]) obstacle(set.keepClear[i]);
  for (std::int32_t n = 1; n <= kNavBoxLast; ++n)
    if (plan.placed[n]) obstacle(plan.rect[n]);
  std::sort(bottoms.begin(), bottoms.end(), std::greater<>());
  std::sort(lefts.begin(), lefts.end());
  for (const LONG y : bottoms) {
    if (y > set.area.bottom || y - height < set.area.top) continue;
    for (const LONG x : lefts) {
      if (x < set.area.left) continue;
      if (x + width > set.area.right) break;
      const RECT r{x, y - height, x + width, y};
      if (MeetsMark(set, r, clear)) continue;
      bool free = true;
      for (std::int32_t n = 1; n <= kNavBoxLast && free; ++n) free = !(plan.placed[n] && NavRectsMeet(r, plan.rect[n]));
      if (!free) continue;
      at = POINT{x, y};
      return true;
    }
  }
  return false;
}

// Where a box goes that finds no room clear of the marks of `clear`: nowhere, and the plan fails;
// or nowhere, and the box is left off the map.
enum class NoRoom { kFail, kLeaveOff };

// The rows from the bottom-left corner, 3 pixels between rows, the boxes taken in `order`. Each
// box goes to the lowest row with room left for it (a row that has a row above it takes no box
// taller than the row), right of the row's last box; a box that would cover a mark of `clear` goes
// on right of the mark (the row is then no longer one chain there). When no row has room, a new
// row is begun above the last; a box for which no row has room below the area's top edge goes to
// any free place (FreeSpot), and when there is none as `noRoom` says; false when it finds no place
// so. Every box placed stays on the area.
bool PlanRows(const NavBoxSet& set, const BoxOrder& order, bool dockAsYouGo, RowsClear clear, NoRoom noRoom,
              RowPlan& plan) {
  struct Row {
    LONG bottom;
    LONG height;
    LONG x;             // where the next box may go
    bool joined;        // a box there follows the row's last box with nothing between
    std::int32_t last;  // the row's last box
  };
  constexpr std::int32_t kRowsMax = 2 * kNavBoxCount;
  const RECT& area = set.area;
  Row rows[kRowsMax];
  std::int32_t rowCount = 0;
  rows[rowCount++] = Row{area.bottom, 0, area.left, false, 0};
  // The first place in row `r` at or right of its cursor that covers no mark; false when the row
  // has none.
  auto fit = [&](std::int32_t number, Row& row, LONG& x, bool& joined) {
    const NavBox& b = set.box[number];
    const LONG height = NavBoxHeight(b);
    x = row.x;
    joined = row.joined;
    if (row.bottom - height < area.top) return false;
    for (;;) {
      if (x + b.extent.right > area.right) return false;
      const RECT r{x, row.bottom - height, x + b.extent.right, row.bottom};
      LONG past = x;
      bool met = MeetsMark(set, r, clear, &past);
      // A box put at a free place before (the rows had no room for it then) is passed over too.
      for (std::int32_t m = 1; m <= kNavBoxLast; ++m) {
        if (plan.placed[m] && NavRectsMeet(r, plan.rect[m])) {
          met = true;
          past = std::max<LONG>(past, plan.rect[m].right + 1);
        }
      }
      if (!met) return true;
      x = past;
      joined = false;
    }
  };
  for (std::int32_t n = 1; n <= kNavBoxLast; ++n) {
    plan.placed[n] = false;
    plan.leftOff[n] = false;
    plan.follows[n] = 0;
  }
  for (std::int32_t i = 0; i < order.count; ++i) {
    const std::int32_t n = order.box[i];
    const NavBox& b = set.box[n];
    if (area.left + b.extent.right > area.right) continue;
    const LONG height = NavBoxHeight(b);
    LONG x = 0;
    bool joined = false;
    std::int32_t in = -1;  // the row it goes to
    for (std::int32_t r = 0; r < rowCount && in < 0; ++r) {
      if (r + 1 < rowCount && height > rows[r].height) continue;
      if (fit(n, rows[r], x, joined)) in = r;
    }
    // No row has room: a new one above the last, as often as it takes (a row the marks fill
    // across for this box stays empty, and the next is tried 3 pixels above it).
    while (in < 0 && rowCount < kRowsMax) {
      const Row& last = rows[rowCount - 1];
      const Row above{last.bottom - last.height - 3, 0, area.left, false, 0};
      if (above.bottom - height < area.top) break;
      if (last.height == 0) {
        rows[rowCount - 1] = above;
      } else {
        rows[rowCount++] = above;
      }
      if (fit(n, rows[rowCount - 1], x, joined)) in = rowCount - 1;
    }
    POINT at{x, in >= 0 ? rows[in].bottom : 0};
    if (in < 0 && !FreeSpot(set, plan, n, clear, at)) {
      if (noRoom == NoRoom::kFail) return false;
      plan.leftOff[n] = true;
      continue;
    }
    if (in >= 0) {
      Row& row = rows[in];
      row.height = std::max(row.height, height);
      row.x = x + (dockAsYouGo ? b.extent.right + 1 : b.width + 1);
      plan.follows[n] = joined ? row.last : 0;
      row.joined = true;
      row.last = n;
    }
    plan.at[n] = at;
    plan.rect[n] = RECT{at.x, at.y - height, at.x + b.extent.right, at.y};
    plan.placed[n] = true;
  }
  return true;
}

}  // namespace

namespace {

// Rows clear of the marks of `clear`, the boxes taken by number, or when they do not all fit so,
// the widest first.
bool PlanRowsInEitherOrder(const NavBoxSet& set, bool dockAsYouGo, RowsClear clear, NoRoom noRoom, RowPlan& plan) {
  return PlanRows(set, ShownBoxes(set, false), dockAsYouGo, clear, noRoom, plan) ||
         PlanRows(set, ShownBoxes(set, true), dockAsYouGo, clear, noRoom, plan);
}

// Rows clear of the marks that must stay readable, leaving off the boxes that find no room: of the
// two orders the one that leaves off fewer, by number when they leave off as many.
void PlanRowsLeavingOff(const NavBoxSet& set, bool dockAsYouGo, RowPlan& plan) {
  PlanRows(set, ShownBoxes(set, false), dockAsYouGo, RowsClear::kReadable, NoRoom::kLeaveOff, plan);
  RowPlan widest;
  PlanRows(set, ShownBoxes(set, true), dockAsYouGo, RowsClear::kReadable, NoRoom::kLeaveOff, widest);
  if (widest.LeftOffCount() < plan.LeftOffCount()) plan = widest;
}

}  // namespace

bool NavBoxRowsFitClearOfEveryMark(const NavBoxSet& set) {
  RowPlan plan;
  return PlanRowsInEitherOrder(set, true, RowsClear::kAll, NoRoom::kFail, plan);
}

void NavBoxLayout(NavBoxSet& set, bool dockAsYouGo) {
  const RECT area = set.area;
  // Rows clear of every mark; when the boxes do not all fit so, clear of the marks that must stay
  // readable; a box that does not fit even so is left off the map (the set is then crowded). The
  // rows are planned from the boxes that are on and the marks alone: where the boxes were before
  // and the order they were switched on in play no part.
  RowPlan plan;
  if (!set.allowDrag) {
    if (!PlanRowsInEitherOrder(set, dockAsYouGo, RowsClear::kAll, NoRoom::kFail, plan) &&
        !PlanRowsInEitherOrder(set, dockAsYouGo, RowsClear::kReadable, NoRoom::kFail, plan))
      PlanRowsLeavingOff(set, dockAsYouGo, plan);
    set.crowded = 0;
    for (std::int32_t n = 1; n <= kNavBoxLast; ++n) {
      set.leftOff[n] = set.on[n] && plan.leftOff[n] ? 1 : 0;
      if (!set.leftOff[n]) continue;
      // No place at all: neither the pen nor a saved "NavBar" finds it where it stood before.
      NavBox& b = set.box[n];
      b.rect = b.titleRect = b.valueRect = b.unitRect = RECT{};
      set.crowded = 1;
    }
  }
  // Arranged rows are chained anew once every box has its place (a box may follow one with a
  // higher number).
  const bool chainRows = !set.allowDrag && dockAsYouGo;
  if (chainRows) {
    for (std::int32_t n = 1; n <= kNavBoxLast; ++n)
      if (set.on[n]) NavBoxUndock(set, n, true);
  }
  bool noRoom = false;  // a box never placed found no free place
  for (std::int32_t n = 1; n <= kNavBoxLast; ++n) {
    if (!NavBoxShown(set, n)) continue;
    NavBox& b = set.box[n];
    const RECT before = b.rect;
    if (set.allowDrag && before.right == 0) {
      // Never placed: near the area's centre, clear of the boxes placed, as a box switched on is.
      POINT at{};
      if (!NavBoxFindFreePlace(set, n, at)) {
        noRoom = true;
        at = POINT{(area.right - area.left) / 2 - 15, (area.bottom - area.top) / 2 - 10};
      }
      NavBoxPlace(b, at.x, at.y, true);
    } else if (set.allowDrag) {
      std::int32_t x = b.rect.left;
      const std::int32_t right = x + b.extent.right;
      const bool pastEdge = NavLeft(b) ? right == area.right : right >= area.right;
      if (pastEdge) x = area.right - b.extent.right;
      NavBoxPlace(b, x, b.rect.bottom, true);
    } else if (plan.placed[n]) {
      NavBoxPlace(b, plan.at[n].x, plan.at[n].y, true);
    }
    if (!SameRect(before, b.rect)) NavBoxLayoutChain(set, n);
  }
  if (chainRows) {
    for (std::int32_t n = 1; n <= kNavBoxLast; ++n) {
      if (const std::int32_t left = plan.follows[n]; set.on[n] && plan.placed[n] && left) {
        set.box[left].d1[2] = static_cast<BYTE>(n);
        set.box[n].d2[0] = static_cast<BYTE>(left);
      }
    }
  }
  // Docked boxes follow their chain as measured now (a box whose width changed moves the boxes
  // docked to it), whether or not the chain's first box moved.
  if (set.allowDrag) {
    for (std::int32_t n = 1; n <= kNavBoxLast; ++n)
      if (NavBoxShown(set, n) && !NavLeft(set.box[n]) && !NavUpper(set.box[n])) NavBoxLayoutChain(set, n);
  }
  set.changed = 1;
  // As for a box switched on: when the map holds no free place for it, the boxes go into rows,
  // which take the least room, rather than one covering another.
  if (noRoom && set.ready) NavBoxSetArrange(set);
}

bool NavBoxDockRight(NavBoxSet& set, std::int32_t to, std::int32_t box) {
  if (!Valid(to) || !Valid(box) || NavBoxReaches(set, box, to)) return false;
  NavBox& a = set.box[to];
  NavBox& d = set.box[box];
  if (const std::int32_t old = NavRight(a); Valid(old) && NavLeft(set.box[old]) == to) set.box[old].d2[0] = 0;
  if (const std::int32_t oldLeft = NavLeft(d); Valid(oldLeft) && NavRight(set.box[oldLeft]) == box)
    set.box[oldLeft].d1[2] = 0;
  a.d1[2] = static_cast<BYTE>(box);
  d.d2[0] = static_cast<BYTE>(to);
  PlaceRightOf(set, to, box);
  NavBoxLayoutChain(set, box);
  return true;
}

bool NavBoxDockBelow(NavBoxSet& set, std::int32_t to, std::int32_t box) {
  if (!Valid(to) || !Valid(box) || NavBoxReaches(set, box, to)) return false;
  NavBox& a = set.box[to];
  NavBox& d = set.box[box];
  if (const std::int32_t old = NavLower(a); Valid(old) && NavUpper(set.box[old]) == to) set.box[old].d2[1] = 0;
  if (const std::int32_t oldUpper = NavUpper(d); Valid(oldUpper) && NavLower(set.box[oldUpper]) == box)
    set.box[oldUpper].d1[3] = 0;
  a.d1[3] = static_cast<BYTE>(box);
  d.d2[1] = static_cast<BYTE>(to);
  PlaceBelow(set, to, box);
  NavBoxLayoutChain(set, box);
  return true;
}

void NavBoxDrop(NavBoxSet& set, std::int32_t box) {
  if (!Valid(box)) return;
  for (std::int32_t n = 1; n <= kNavBoxLast; ++n) {
    if (n == box || !NavBoxShown(set, n)) continue;
    const RECT d = set.box[box].rect;
    const NavBox& b = set.box[n];
    const RECT i{std::max(d.left, b.rect.left), std::max(d.top, b.rect.top), std::min(d.right, b.rect.right),
                 std::min(d.bottom, b.rect.bottom)};
    if (i.left >= i.right || i.top >= i.bottom) continue;
    // A box of a row or column takes the dropped box at its end (unless that closes a cycle:
    // then this box is passed over).
    if (NavRight(b) || NavLeft(b)) {
      if (NavBoxDockRight(set, NavBoxRowEnd(set, n), box)) break;
      continue;
    }
    if (NavLower(b) || NavUpper(b)) {
      if (NavBoxDockBelow(set, NavBoxColumnEnd(set, n), box)) break;
      continue;
    }
    // A free box: the edge it is met on the longest decides; a box dropped wholly inside it
    // meets no edge and goes to its right.
    const std::int32_t w = i.right - i.left;
    const std::int32_t h = i.bottom - i.top;
    const std::int32_t overlap[4] = {i.left == b.rect.left ? h : 0, i.top == b.rect.top ? w : 0,
                                     i.right == b.rect.right ? h : 0, i.bottom == b.rect.bottom ? w : 0};
    std::int32_t edge = 2;
    std::int32_t longest = 0;
    for (std::int32_t k = 0; k < 4; ++k) {
      if (overlap[k] > longest) {
        longest = overlap[k];
        edge = k;
      }
    }
    if (edge == 0 || edge == 2) {
      if (set.area.right - b.rect.right > set.box[box].width) NavBoxDockRight(set, NavBoxRowEnd(set, n), box);
    } else {
      NavBoxDockBelow(set, NavBoxColumnEnd(set, n), box);
    }
  }
  // The chain the box now hangs in, from its first box, so that a box dropped near its old place
  // without leaving its row goes back into line.
  NavBoxLayoutChain(set, NavBoxChainRoot(set, box));
}

}  // namespace cumulor
