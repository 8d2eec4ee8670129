// The navigation boxes without a window: layout of a fresh set, drags by the pen onto rows and
// free boxes, taps on the button boxes, the "NavBar" element written and read back, and damaged
// "NavBar" elements that must leave a consistent set.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "cumulor/app/base/xml_node.h"
#include "cumulor/map/navbox/nav_box_layout.h"
#include "cumulor/map/navbox/nav_box_links.h"
#include "cumulor/map/navbox/nav_box_pen.h"
#include "cumulor/map/navbox/nav_box_set.h"
#include "cumulor/map/navbox/nav_box_xml.h"

namespace cumulor {
namespace {

constexpr RECT kArea{0, 0, 480, 640};

// Text measured at a fixed width per character and a fixed height per font role.
SIZE FakeMeasure(std::int32_t role, const WCHAR*, std::int32_t length) {
  switch (role) {
    case 3: return SIZE{7 * length, 14};
    case 4: return SIZE{10 * length, 20};
    case 11: return SIZE{5 * length, 10};
    default: return SIZE{8 * length, 16};
  }
}

struct Events {
  int starts = 0;
  int radials = 0;
  int appearance = -1;
  int outlines = 0;
  bool startAllowed = true;
  int dialogActive = 0;
};

std::unique_ptr<NavBoxSet> NewSet(Events* events = nullptr) {
  auto set = std::make_unique<NavBoxSet>();
  NavBoxSetInit(*set);
  set->hooks.measure = FakeMeasure;
  if (events) {
    set->hooks.startAllowed = [events] { return events->startAllowed; };
    set->hooks.startTap = [events] { ++events->starts; };
    set->hooks.radialTap = [events] { ++events->radials; };
    set->hooks.appearance = [events](std::int32_t box) { events->appearance = box; };
    set->hooks.outline = [events](const RECT&) { ++events->outlines; };
    set->hooks.dialogActive = [events](bool on) { events->dialogActive = on ? 1 : 0; };
  }
  NavBoxSetResize(*set, kArea, nullptr, false);
  return set;
}

POINT Centre(const NavBox& b) { return POINT{(b.rect.left + b.rect.right) / 2, (b.rect.top + b.rect.bottom) / 2}; }

// Drags box n by (dx, dy) with a move half-way; the pen-up's result.
bool Drag(NavBoxSet& set, std::int32_t n, std::int32_t dx, std::int32_t dy) {
  const POINT c = Centre(set.box[n]);
  if (!NavBoxPenDown(set, c.x, c.y)) return false;
  NavBoxPenMove(set, c.x + dx / 2, c.y + dy / 2);
  return NavBoxPenUp(set, c.x + dx, c.y + dy);
}

// Drags box n so that its bottom-left corner lands on (left, bottom).
void DragTo(NavBoxSet& set, std::int32_t n, std::int32_t left, std::int32_t bottom) {
  Drag(set, n, left - set.box[n].rect.left, bottom - set.box[n].rect.bottom);
}

// The links and the rects of the shown boxes, for comparing sets.
std::string Describe(const NavBoxSet& set) {
  std::string out;
  for (std::int32_t n = 1; n <= kNavBoxLast; ++n) {
    if (!set.on[n]) continue;
    const NavBox& b = set.box[n];
    out += std::to_string(n) + ":(" + std::to_string(b.rect.left) + "," + std::to_string(b.rect.top) + "," +
           std::to_string(b.rect.right) + "," + std::to_string(b.rect.bottom) + ") r" +
           std::to_string(NavRight(b)) + " d" + std::to_string(NavLower(b)) + " l" + std::to_string(NavLeft(b)) +
           " u" + std::to_string(NavUpper(b)) + "\n";
  }
  return out;
}

// Saved as "NavBar" and read into a fresh set that is then activated.
std::unique_ptr<NavBoxSet> SaveAndLoad(NavBoxSet& set) {
  XmlNode parent("Settings");
  NavBoxLayoutSave(set, parent);
  auto loaded = NewSet();
  NavBoxLayoutLoad(*loaded, *parent.FindChild("NavBar"));
  NavBoxSetActivate(*loaded);
  return loaded;
}

// Every invariant of the links: mutual, never to a box that is off (right and lower), never to
// itself, numbers within the slots, rows and columns ending.
void ExpectConsistent(const NavBoxSet& set) {
  for (std::int32_t n = 1; n <= kNavBoxLast; ++n) {
    const NavBox& b = set.box[n];
    SCOPED_TRACE(n);
    for (std::int32_t link : {NavRight(b), NavLower(b), NavLeft(b), NavUpper(b)}) {
      EXPECT_LT(link, kNavBoxCount);
      EXPECT_NE(link, n);
    }
    if (NavRight(b)) {
      EXPECT_EQ(NavLeft(set.box[NavRight(b)]), n);
      EXPECT_TRUE(set.on[NavRight(b)]);
    }
    if (NavLower(b)) {
      EXPECT_EQ(NavUpper(set.box[NavLower(b)]), n);
      EXPECT_TRUE(set.on[NavLower(b)]);
    }
    if (NavLeft(b)) {
      EXPECT_EQ(NavRight(set.box[NavLeft(b)]), n);
    }
    if (NavUpper(b)) {
      EXPECT_EQ(NavLower(set.box[NavUpper(b)]), n);
    }
    for (std::int32_t x = n, steps = 0; NavRight(set.box[x]); x = NavRight(set.box[x])) {
      ASSERT_LT(++steps, kNavBoxLast);
    }
    for (std::int32_t x = n, steps = 0; NavLower(set.box[x]); x = NavLower(set.box[x])) {
      ASSERT_LT(++steps, kNavBoxLast);
    }
  }
}

void ExpectRightOf(const NavBoxSet& set, std::int32_t left, std::int32_t right) {
  EXPECT_EQ(NavRight(set.box[left]), right);
  EXPECT_EQ(NavLeft(set.box[right]), left);
  EXPECT_EQ(set.box[right].rect.left, set.box[left].rect.right + 1);
  EXPECT_EQ(set.box[right].rect.bottom, set.box[left].rect.bottom);
}

TEST(NavBoxSet, FreshInstallationChainsBoxes1To3And21FromTheBottomLeft) {
  auto set = NewSet();
  NavBoxSetActivate(*set);
  EXPECT_EQ(set->box[1].rect.left, 0);
  EXPECT_EQ(set->box[1].rect.bottom, 640);
  ExpectRightOf(*set, 1, 2);
  ExpectRightOf(*set, 2, 3);
  ExpectRightOf(*set, 3, 21);
  EXPECT_EQ(NavRight(set->box[21]), 0);
  EXPECT_EQ(NavLeft(set->box[1]), 0);
  for (std::int32_t n = 4; n <= kNavBoxLast; ++n) {
    if (n != 21) {
      EXPECT_FALSE(set->on[n]) << n;
    }
  }
  // Box 1: "NxtTurpoint" (77) over "000" (30), three lines: 14 + 20, the unit line 10 from 2 up.
  EXPECT_EQ(set->box[1].rect.right, 82);
  EXPECT_EQ(set->box[1].rect.top, 640 - 43);
  EXPECT_EQ(Describe(*SaveAndLoad(*set)), Describe(*set));
}

// Activated before the map window had its size: nothing is placed until the first size, which then
// arranges the fresh set; a saved set read back waits the same way and keeps its places.
TEST(NavBoxSet, AnActivationBeforeTheFirstSizeWaitsForIt) {
  auto set = std::make_unique<NavBoxSet>();
  NavBoxSetInit(*set);
  set->hooks.measure = FakeMeasure;
  NavBoxSetActivate(*set);
  NavBoxSetOn(*set, 9, true);
  for (std::int32_t n : {1, 2, 3, 9, 21}) EXPECT_EQ(set->box[n].rect.right, 0) << n;
  NavBoxSetResize(*set, kArea, nullptr, false);
  EXPECT_EQ(set->box[1].rect.left, 0);
  EXPECT_EQ(set->box[1].rect.bottom, kArea.bottom);
  ExpectRightOf(*set, 1, 2);
  ExpectRightOf(*set, 3, 9);
  ExpectRightOf(*set, 9, 21);

  XmlNode parent("Settings");
  NavBoxLayoutSave(*set, parent);
  auto loaded = std::make_unique<NavBoxSet>();
  NavBoxSetInit(*loaded);
  loaded->hooks.measure = FakeMeasure;
  NavBoxLayoutLoad(*loaded, *parent.FindChild("NavBar"));
  NavBoxSetActivate(*loaded);
  NavBoxSetResize(*loaded, kArea, nullptr, false);
  EXPECT_EQ(Describe(*loaded), Describe(*set));
}

TEST(NavBoxSet, ArrangedRowsBreakAtTheRightEdgeAndStayChainedPerRow) {
  auto set = NewSet();
  for (std::int32_t n = 1; n <= 12; ++n) set->on[n] = 1;
  NavBoxSetActivate(*set);
  ExpectConsistent(*set);
  std::int32_t rows = 1;
  for (std::int32_t n = 1; n <= 12; ++n) {
    if (!set->on[n]) continue;
    const NavBox& b = set->box[n];
    EXPECT_LE(b.rect.right, kArea.right) << n;
    if (NavLeft(b) == 0 && n != 1) {
      ++rows;
      EXPECT_EQ(b.rect.left, 0) << n;  // a new row starts at the left edge, above the last
      EXPECT_LT(b.rect.bottom, set->box[1].rect.top) << n;
    }
  }
  EXPECT_GE(rows, 2);
}

bool Meet(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Sixteen boxes arranged around the marks of the map: the rows pass over every mark while there is
// room, over the readable ones alone when the others leave none, and when not even that is left
// (crowded) the boxes that find no room are left off: the others still never meet one another nor
// a readable mark.
TEST(NavBoxSet, ArrangedRowsPassOverTheMarksKeptClear) {
  struct Mark {
    RECT rect;
    std::uint8_t readable;
  };
  struct Case {
    const char* name;
    std::vector<Mark> marks;
    bool softCovered;  // the marks that need not stay readable may be covered
    bool crowded;
  };
  const Case cases[] = {
      {"room beside every mark",
       {{{0, 560, 120, 640}, 1}, {{200, 450, 280, 530}, 0}, {{380, 0, 480, 200}, 1}, {{0, 0, 150, 150}, 1}},
       false,
       false},
      {"room beside the readable marks only",
       {{{0, 0, 480, 500}, 0}, {{0, 560, 100, 640}, 1}, {{300, 500, 340, 640}, 1}},
       true,
       false},
      {"no room beside the readable marks", {{{0, 0, 480, 560}, 1}, {{200, 560, 220, 640}, 1}}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto set = NewSet();
    std::vector<RECT> rects;
    std::vector<std::uint8_t> readable;
    for (const Mark& m : c.marks) {
      rects.push_back(m.rect);
      readable.push_back(m.readable);
    }
    NavBoxSetKeepClear(*set, rects.data(), static_cast<std::int32_t>(rects.size()), readable.data());
    for (std::int32_t n = 1; n <= 16; ++n) set->on[n] = 1;
    NavBoxSetActivate(*set);
    ExpectConsistent(*set);
    EXPECT_EQ(set->crowded, c.crowded ? 1 : 0);
    std::int32_t leftOff = 0;
    for (std::int32_t n = 1; n <= 16; ++n) {
      const RECT& b = set->box[n].rect;
      SCOPED_TRACE(n);
      if (set->leftOff[n]) {
        ++leftOff;
        continue;
      }
      for (std::int32_t m = n + 1; m <= 16; ++m) EXPECT_FALSE(NavBoxShown(*set, m) && Meet(b, set->box[m].rect)) << m;
      for (const Mark& m : c.marks) {
        if (m.readable) {
          EXPECT_FALSE(Meet(b, m.rect)) << m.rect.left << "," << m.rect.top;
        }
      }
      if (c.crowded) continue;
      EXPECT_GE(b.left, kArea.left);
      EXPECT_GE(b.top, kArea.top);
      EXPECT_LE(b.right, kArea.right);
      EXPECT_LE(b.bottom, kArea.bottom);
      for (const Mark& m : c.marks) {
        if (m.readable || !c.softCovered) {
          EXPECT_FALSE(Meet(b, m.rect)) << m.rect.left << "," << m.rect.top;
        }
      }
      // A box docked right of another stands right beside it: a row is chained only where
      // nothing was passed over.
      if (const std::int32_t left = NavLeft(set->box[n])) ExpectRightOf(*set, left, n);
    }
    EXPECT_EQ(leftOff > 0, c.crowded);
  }
}

// A full map: boxes that do not fit into rows taken by number fit when the widest go first, and
// of a set with more boxes than the map holds the ones that find no room are left off (crowded):
// the others stay on the map, meeting neither the readable mark nor one another. A left-off box is
// neither drawn nor tapped, and comes back when a box switched off leaves room.
TEST(NavBoxSet, AFullMapTakesTheWidestBoxesFirstAndKeepsEveryBoxOnIt) {
  struct Case {
    const char* name;
    RECT mark;                    // readable: leaves a strip along the bottom edge
    std::vector<int> valueChars;  // per box 1.. the value's characters, 35 pixels each
    std::int32_t leftOff;         // boxes the map has no room for
  };
  const Case cases[] = {
      // By number the two small boxes share the first row, and the second wide one finds no room.
      {"two rows when the wide boxes go first", {0, 0, 480, 540}, {3, 3, 10, 10}, 0},
      {"a third wide box is left off", {0, 0, 480, 540}, {3, 3, 10, 10, 10}, 1},
      // One 351 x 43 box a row: 13 rows 3 pixels apart, and one more in the room left above them.
      {"more boxes than the map holds", {0, 0, 0, 0}, std::vector<int>(20, 10), 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto set = NewSet();
    set->hooks.measure = [](std::int32_t role, const WCHAR*, std::int32_t length) {
      return role == 4 ? SIZE{35 * length, 20} : SIZE{0, role == 3 ? 14 : 10};
    };
    const std::uint8_t readable = 1;
    NavBoxSetKeepClear(*set, &c.mark, 1, &readable);
    for (std::int32_t n = 1; n <= kNavBoxLast; ++n) set->on[n] = 0;
    const std::int32_t count = static_cast<std::int32_t>(c.valueChars.size());
    for (std::int32_t n = 1; n <= count; ++n) {
      set->on[n] = 1;
      const std::u16string value(static_cast<std::size_t>(c.valueChars[n - 1]), u'8');
      NavBoxSetTexts(*set, n, u"", value.c_str(), u" ");
    }
    NavBoxSetActivate(*set);
    ExpectConsistent(*set);
    EXPECT_EQ(set->crowded, c.leftOff > 0 ? 1 : 0);
    // The boxes left off, checking the shown ones.
    auto shownClear = [&] {
      std::int32_t leftOff = 0;
      for (std::int32_t n = 1; n <= count; ++n) {
        SCOPED_TRACE(n);
        if (!set->on[n]) continue;
        if (!NavBoxShown(*set, n)) {
          ++leftOff;
          continue;
        }
        const RECT& b = set->box[n].rect;
        EXPECT_GE(b.left, kArea.left);
        EXPECT_GE(b.top, kArea.top);
        EXPECT_LE(b.right, kArea.right);
        EXPECT_LE(b.bottom, kArea.bottom);
        EXPECT_FALSE(Meet(b, c.mark));
        for (std::int32_t m = n + 1; m <= count; ++m) EXPECT_FALSE(NavBoxShown(*set, m) && Meet(b, set->box[m].rect)) << m;
      }
      return leftOff;
    };
    EXPECT_EQ(shownClear(), c.leftOff);
    if (c.leftOff == 0) continue;
    // The pen finds no left-off box, even where it stood before.
    std::int32_t off = 1;
    while (NavBoxShown(*set, off)) ++off;
    if (set->box[off].rect.right != 0) {
      const POINT inside = Centre(set->box[off]);
      NavBoxPenDown(*set, inside.x, inside.y);
      EXPECT_NE(set->dragged, off);
      NavBoxPenUp(*set, inside.x, inside.y);
    }
    {
      // Saved and read back: every box that is on is shown again, none meeting another.
      XmlNode parent("Settings");
      NavBoxLayoutSave(*set, parent);
      auto loaded = NewSet();
      loaded->hooks.measure = set->hooks.measure;
      NavBoxLayoutLoad(*loaded, *parent.FindChild("NavBar"));
      for (std::int32_t n = 1; n <= count; ++n) {
        const std::u16string value(static_cast<std::size_t>(c.valueChars[n - 1]), u'8');
        NavBoxSetTexts(*loaded, n, u"", value.c_str(), u" ");
      }
      NavBoxSetActivate(*loaded);
      ExpectConsistent(*loaded);
      for (std::int32_t n = 1; n <= count; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(loaded->on[n], 1);
        for (std::int32_t m = n + 1; m <= count && NavBoxShown(*loaded, n); ++m)
          EXPECT_FALSE(NavBoxShown(*loaded, m) && Meet(loaded->box[n].rect, loaded->box[m].rect)) << m;
      }
    }
    // A wide box switched off leaves room for one left off.
    std::int32_t wide = 1;
    while (!NavBoxShown(*set, wide) || c.valueChars[wide - 1] < 10) ++wide;
    NavBoxSetOn(*set, wide, false);
    ExpectConsistent(*set);
    EXPECT_EQ(shownClear(), c.leftOff - 1);
    EXPECT_EQ(set->crowded, c.leftOff > 1 ? 1 : 0);
  }
}

// Every box switched on one after another, in several orders, under a window over the top left and
// beside a glide box, both of which must stay readable: no shown box ever meets either of them or
// another box, and the boxes that find no room are left off. When the window closes, the boxes are
// arranged anew around what is left, the same whatever order they came in.
TEST(NavBoxSet, BoxesSwitchedOnInAnyOrderLeaveTheReadableMarksClear) {
  constexpr RECT kWindow{0, 0, 320, 400};
  constexpr RECT kGlide{380, 120, 480, 300};
  std::vector<std::int32_t> ascending;
  for (std::int32_t n = 4; n <= kNavBoxLast; ++n)
    if (n != kNavBoxStart) ascending.push_back(n);
  const std::vector<std::int32_t> descending(ascending.rbegin(), ascending.rend());
  std::vector<std::int32_t> shuffled = ascending;
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(86));
  struct Order {
    const char* name;
    const std::vector<std::int32_t>& boxes;
  };
  const Order orders[] = {{"ascending", ascending}, {"descending", descending}, {"shuffled", shuffled}};
  const std::uint8_t readable[2] = {1, 1};
  auto shownClear = [](const NavBoxSet& set, const std::vector<RECT>& marks) {
    std::string layout;
    for (std::int32_t n = 1; n <= kNavBoxLast; ++n) {
      if (!set.on[n]) continue;
      if (!NavBoxShown(set, n)) {
        layout += std::to_string(n) + " left off\n";
        continue;
      }
      const RECT& b = set.box[n].rect;
      SCOPED_TRACE(n);
      EXPECT_GE(b.left, kArea.left);
      EXPECT_GE(b.top, kArea.top);
      EXPECT_LE(b.right, kArea.right);
      EXPECT_LE(b.bottom, kArea.bottom);
      for (const RECT& m : marks) EXPECT_FALSE(Meet(b, m)) << m.left << "," << m.top;
      for (std::int32_t m = n + 1; m <= kNavBoxLast; ++m) EXPECT_FALSE(NavBoxShown(set, m) && Meet(b, set.box[m].rect)) << m;
      layout += std::to_string(n) + " at " + std::to_string(b.left) + "," + std::to_string(b.bottom) + "\n";
    }
    return layout;
  };
  std::string first;
  for (const Order& order : orders) {
    SCOPED_TRACE(order.name);
    auto set = NewSet();
    for (std::int32_t n = 1; n <= kNavBoxLast; ++n) NavBoxSetValue(*set, n, u"88888888");  // 84 pixels wide
    NavBoxSetActivate(*set);
    const RECT marks[2] = {kWindow, kGlide};
    NavBoxSetKeepClear(*set, marks, 2, readable);
    for (const std::int32_t n : order.boxes) {
      NavBoxSetOn(*set, n, true);
      NavBoxSetKeepClear(*set, marks, 2, readable);  // the next frame
      SCOPED_TRACE(n);
      shownClear(*set, {kWindow, kGlide});
    }
    ExpectConsistent(*set);
    ASSERT_EQ(set->crowded, 1);
    // The window closes.
    const RECT after[2] = {RECT{}, kGlide};
    NavBoxSetKeepClear(*set, after, 2, readable);
    ExpectConsistent(*set);
    const std::string layout = shownClear(*set, {kGlide});
    if (first.empty()) first = layout;
    EXPECT_EQ(layout, first);
  }
}

// A row the pen put along the top edge whose value grows past the right edge would go on in a
// line above, off the map: the set is arranged instead.
TEST(NavBoxSet, ARowAtTheTopThatGrowsStaysOnTheMap) {
  auto set = NewSet();
  set->hooks.measure = [](std::int32_t role, const WCHAR*, std::int32_t length) {
    return role == 4 ? SIZE{35 * length, 20} : SIZE{0, role == 3 ? 14 : 10};
  };
  for (std::int32_t n : {1, 2, 3, 21}) NavBoxSetTexts(*set, n, u"", u"888", u" ");
  NavBoxSetActivate(*set);
  ASSERT_EQ(NavRight(set->box[1]), 2);
  DragTo(*set, 1, 0, NavBoxHeight(set->box[1]));
  ASSERT_EQ(set->box[1].rect.top, 0);
  ASSERT_EQ(NavRight(set->box[1]), 2);
  NavBoxSetValue(*set, 3, u"888888");
  EXPECT_TRUE(NavBoxSetFitTexts(*set));
  ExpectConsistent(*set);
  for (std::int32_t n : {1, 2, 3, 21}) {
    const RECT& b = set->box[n].rect;
    SCOPED_TRACE(n);
    EXPECT_GE(b.left, kArea.left);
    EXPECT_GE(b.top, kArea.top);
    EXPECT_LE(b.right, kArea.right);
    EXPECT_LE(b.bottom, kArea.bottom);
    for (std::int32_t m : {1, 2, 3, 21}) EXPECT_TRUE(m == n || !Meet(b, set->box[m].rect)) << m;
  }
}

// Marks handed to the set again at the next frame, one in a new place or newly shown: a box that
// a mark came to lie under moves (a free box to a free place, a row by arranging the set), a box
// the pen left over a mark stays there, and a box switched on again at a place a mark has taken
// meanwhile goes elsewhere.
TEST(NavBoxSet, ABoxAMarkComesToLieUnderMoves) {
  constexpr RECT kWindow{0, 300, 300, 640};  // over the bottom-left corner: the first row
  struct Case {
    const char* name;
    std::int32_t box;    // the box looked at
    bool dragged;        // the pen put it over the mark before the mark was handed again
    bool switchedOff;    // it was off while the mark came, and is then switched on again
    std::uint8_t readable;
    bool moves;
  };
  const Case cases[] = {
      {"a free box under a window that opens", 5, false, false, 1, true},
      {"a free box under a mark that need not stay readable", 5, false, false, 0, true},
      {"a box of the row under a window that opens", 2, false, false, 1, true},
      {"a box the pen put over the window", 5, true, false, 1, false},
      {"a box switched on again where the window opened", 5, false, true, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto set = NewSet();
    NavBoxSetActivate(*set);
    NavBoxSetOn(*set, 5, true);
    DragTo(*set, 5, 100, 500);
    // The marks of the first frame: the window in its slot, not shown yet.
    const RECT none{};
    const std::uint8_t readable[2] = {0, c.readable};
    RECT marks[2] = {RECT{400, 0, 480, 40}, none};
    NavBoxSetKeepClear(*set, marks, 2, readable);
    ASSERT_EQ(set->box[5].rect.left, 100);
    if (c.switchedOff) NavBoxSetOn(*set, c.box, false);
    marks[1] = kWindow;
    if (c.dragged) {
      NavBoxSetKeepClear(*set, marks, 2, readable);  // the window is there ...
      DragTo(*set, c.box, 150, 450);                 // ... and the pen puts the box over it
    }
    const RECT before = set->box[c.box].rect;
    NavBoxSetKeepClear(*set, marks, 2, readable);
    if (c.switchedOff) NavBoxSetOn(*set, c.box, true);
    ExpectConsistent(*set);
    const RECT& after = set->box[c.box].rect;
    EXPECT_EQ(Meet(after, kWindow), !c.moves) << after.left << "," << after.bottom;
    if (!c.moves) {
      EXPECT_EQ(after.left, before.left);
      EXPECT_EQ(after.bottom, before.bottom);
    }
    for (std::int32_t n = 1; n <= kNavBoxLast; ++n) {
      for (std::int32_t m = n + 1; m <= kNavBoxLast; ++m)
        EXPECT_FALSE(set->on[n] && set->on[m] && Meet(set->box[n].rect, set->box[m].rect)) << n << " meets " << m;
    }
    // Handing the same marks again moves nothing.
    const std::string settled = Describe(*set);
    NavBoxSetKeepClear(*set, marks, 2, readable);
    EXPECT_EQ(Describe(*set), settled);
  }
}

// A box that its row moved over a mark when the first box of the row grew is taken off it, whether
// the mark must stay readable or not, while the rows have room beside every mark.
TEST(NavBoxSet, ABoxItsRowMovesOntoAMarkIsTakenOffIt) {
  for (const std::uint8_t readable : {std::uint8_t{0}, std::uint8_t{1}}) {
    SCOPED_TRACE(readable ? "a mark that must stay readable" : "a mark that need not stay readable");
    auto set = NewSet();
    NavBoxSetActivate(*set);
    ASSERT_EQ(NavRight(set->box[3]), 21);
    // The mark just right of the row's end, as the wind text beside the aircraft is.
    const RECT& last = set->box[21].rect;
    const RECT mark{last.right + 4, last.top, last.right + 54, last.top + 28};
    NavBoxSetKeepClear(*set, &mark, 1, &readable);
    ASSERT_FALSE(Meet(set->box[21].rect, mark));
    const LONG rowTop = set->box[1].rect.top;
    NavBoxSetValue(*set, 1, u"0000000000");  // 70 pixels wider: the row moves box 21 onto the mark
    EXPECT_TRUE(NavBoxSetFitTexts(*set));
    ExpectConsistent(*set);
    for (std::int32_t n = 1; n <= kNavBoxLast; ++n) {
      if (!set->on[n]) continue;
      SCOPED_TRACE(n);
      EXPECT_FALSE(Meet(set->box[n].rect, mark));
      for (std::int32_t m = n + 1; m <= kNavBoxLast; ++m) EXPECT_FALSE(set->on[m] && Meet(set->box[n].rect, set->box[m].rect)) << m;
    }
    // The next frame hands the same mark again: nothing moves.
    const std::string settled = Describe(*set);
    NavBoxSetKeepClear(*set, &mark, 1, &readable);
    EXPECT_FALSE(NavBoxSetFitTexts(*set));
    EXPECT_EQ(Describe(*set), settled);
    EXPECT_EQ(set->box[1].rect.bottom, kArea.bottom) << "row top was " << rowTop;
  }
}

// A dragged box, read back from rects and links, then again after "NavBar" was saved and read.
TEST(NavBoxSet, DragsReadBackTheSameAfterSaveAndLoad) {
  struct Case {
    const char* name;
    void (*run)(NavBoxSet& set);
    void (*check)(const NavBoxSet& set);
  };
  const Case cases[] = {
      {"onto a row: appended at its end",
       [](NavBoxSet& set) {
         NavBoxSetOn(set, 5, true);
         DragTo(set, 5, set.box[2].rect.left + 5, set.box[2].rect.bottom - 5);
       },
       [](const NavBoxSet& set) { ExpectRightOf(set, 21, 5); }},
      {"onto a free box's right edge with room: docked right of it",
       [](NavBoxSet& set) {
         NavBoxSetOn(set, 6, true);
         DragTo(set, 6, 100, 300);
         NavBoxSetOn(set, 7, true);
         DragTo(set, 7, set.box[6].rect.right - 5, set.box[6].rect.bottom - 3);
       },
       [](const NavBoxSet& set) { ExpectRightOf(set, 6, 7); }},
      {"onto a free box's right edge without room: stays free",
       [](NavBoxSet& set) {
         NavBoxSetOn(set, 6, true);
         DragTo(set, 6, kArea.right - set.box[6].extent.right - 10, 300);
         NavBoxSetOn(set, 7, true);
         DragTo(set, 7, set.box[6].rect.right - 20, set.box[6].rect.bottom - 3);
       },
       [](const NavBoxSet& set) {
         EXPECT_EQ(NavRight(set.box[6]), 0);
         EXPECT_EQ(NavLeft(set.box[7]), 0);
         EXPECT_EQ(set.box[7].rect.bottom, set.box[6].rect.bottom - 3);
       }},
      {"onto a free box's top edge: docked below it",
       [](NavBoxSet& set) {
         NavBoxSetOn(set, 6, true);
         DragTo(set, 6, 100, 300);
         NavBoxSetOn(set, 7, true);
         DragTo(set, 7, set.box[6].rect.left + 2, set.box[6].rect.top + 4);
       },
       [](const NavBoxSet& set) {
         EXPECT_EQ(NavLower(set.box[6]), 7);
         EXPECT_EQ(NavUpper(set.box[7]), 6);
         EXPECT_EQ(set.box[7].rect.top, set.box[6].rect.bottom + 1);
         EXPECT_EQ(set.box[7].rect.left, set.box[6].rect.left);
       }},
      {"by less than 10 pixels: links kept, back in line",
       [](NavBoxSet& set) { Drag(set, 2, -9, 9); },
       [](const NavBoxSet& set) {
         ExpectRightOf(set, 1, 2);
         ExpectRightOf(set, 2, 3);
       }},
      {"out of a row: the row closes up behind the links",
       [](NavBoxSet& set) { DragTo(set, 2, 200, 200); },
       [](const NavBoxSet& set) {
         EXPECT_EQ(NavRight(set.box[1]), 0);
         ExpectRightOf(set, 2, 3);
         ExpectRightOf(set, 3, 21);
         EXPECT_EQ(set.box[2].rect.left, 200);
         EXPECT_EQ(set.box[2].rect.bottom, 200);
       }},
      {"by less than 10 pixels onto its right neighbour: no cycle, links kept",
       [](NavBoxSet& set) { Drag(set, 2, 9, 0); },
       [](const NavBoxSet& set) {
         ExpectRightOf(set, 1, 2);
         ExpectRightOf(set, 2, 3);
         ExpectRightOf(set, 3, 21);
         EXPECT_EQ(NavRight(set.box[21]), 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto set = NewSet();
    NavBoxSetActivate(*set);
    c.run(*set);
    ExpectConsistent(*set);
    c.check(*set);
    auto loaded = SaveAndLoad(*set);
    ExpectConsistent(*loaded);
    c.check(*loaded);
    EXPECT_EQ(Describe(*loaded), Describe(*set));
  }
}

TEST(NavBoxSet, LockStopsDraggingButTheButtonBoxesStillAct) {
  Events events;
  auto set = NewSet(&events);
  NavBoxSetActivate(*set);
  NavBoxSetOn(*set, kNavBoxRadial, true);
  set->lock = 1;
  const std::string before = Describe(*set);

  EXPECT_FALSE(Drag(*set, 2, 100, -100));  // the pen is the map's
  EXPECT_FALSE(Drag(*set, 2, 100, -100));  // and twice: nothing was armed by the first
  EXPECT_TRUE(Drag(*set, kNavBoxStart, 50, -50));
  EXPECT_TRUE(Drag(*set, kNavBoxRadial, 50, -50));
  EXPECT_EQ(events.starts, 1);
  EXPECT_EQ(events.radials, 1);
  EXPECT_EQ(events.outlines, 0);
  EXPECT_EQ(set->buttonCountdown, 0);
  EXPECT_EQ(Describe(*set), before);
  EXPECT_EQ(events.dialogActive, 0);

  events.startAllowed = false;
  EXPECT_TRUE(Drag(*set, kNavBoxStart, 0, 0));
  EXPECT_EQ(events.starts, 1);

  auto loaded = SaveAndLoad(*set);
  EXPECT_EQ(loaded->lock, 1);
  EXPECT_EQ(Describe(*loaded), before);
}

TEST(NavBoxSet, AFreeDropShowsTheAppearanceButtonForTwoDraws) {
  Events events;
  auto set = NewSet(&events);
  NavBoxSetActivate(*set);
  // A tap on the start box without moving acts as its button, and drags nothing.
  EXPECT_TRUE(Drag(*set, kNavBoxStart, 3, 0));
  EXPECT_EQ(events.starts, 1);
  EXPECT_EQ(set->buttonCountdown, 3);  // box 21 ends its row
  set->buttonCountdown = 0;

  NavBoxSetOn(*set, 9, true);
  DragTo(*set, 9, 300, 200);
  EXPECT_EQ(set->buttonCountdown, 3);
  EXPECT_EQ(events.dialogActive, 0);
  const RECT b = set->buttonRect;
  EXPECT_EQ(b.right - b.left, 32);
  EXPECT_EQ((b.left + b.right) / 2, 240);
  EXPECT_TRUE(NavBoxPenDown(*set, b.left + 5, b.top + 5));
  EXPECT_EQ(events.appearance, 9);
  EXPECT_EQ(set->buttonCountdown, 0);
  EXPECT_EQ(events.dialogActive, 1);
}

TEST(NavBoxSet, SwitchingOffAMiddleBoxEndsTheRowOnItsLeft) {
  auto set = NewSet();
  NavBoxSetActivate(*set);
  const RECT third = set->box[3].rect;
  NavBoxSetOn(*set, 2, false);
  NavBoxSetRearrange(*set, false);
  ExpectConsistent(*set);
  EXPECT_EQ(NavRight(set->box[1]), 0);
  EXPECT_EQ(set->box[3].rect.left, third.left);
  EXPECT_EQ(set->box[3].rect.bottom, third.bottom);
  ExpectRightOf(*set, 3, 21);
}

// A box on by default that was switched off before it was ever placed stays off after a save and
// a load (it has nothing else to write).
TEST(NavBoxSet, ADefaultBoxSwitchedOffStaysOff) {
  auto set = NewSet();
  NavBoxSetOn(*set, 2, false);
  NavBoxSetOn(*set, 21, false);
  XmlNode parent("Settings");
  NavBoxLayoutSave(*set, parent);
  auto loaded = NewSet();
  NavBoxLayoutLoad(*loaded, *parent.FindChild("NavBar"));
  EXPECT_FALSE(loaded->on[2]);
  EXPECT_FALSE(loaded->on[21]);
  EXPECT_TRUE(loaded->on[1]);
  EXPECT_TRUE(loaded->on[3]);
}

std::unique_ptr<XmlNode> Bar(const std::vector<std::string>& boxes, const char* extra = "") {
  auto bar = std::make_unique<XmlNode>("NavBar");
  XmlNode* list = bar->AddChild("NavBoxes");
  for (const std::string& spec : boxes) {
    // "nr;Name=value;Name=value..."
    XmlNode* box = list->AddChild("Box");
    std::size_t start = 0;
    std::size_t end = spec.find(';');
    box->AddAttribute("nr", spec.substr(0, end).c_str());
    while (end != std::string::npos) {
      start = end + 1;
      end = spec.find(';', start);
      const std::string item = spec.substr(start, end - start);
      const std::size_t eq = item.find('=');
      box->AddChildString(item.substr(0, eq).c_str(), item.substr(eq + 1).c_str());
    }
  }
  if (*extra) bar->AddChildString("Lock", extra);
  return bar;
}

// Places saved on a map of one size and read on another: in proportion (the map's size is saved
// beside them), kept whole on the map; a "NavBar" without the size (as older documents are) keeps
// its places as they are.
TEST(NavBoxSet, PlacesSavedOnAnotherMapSizeComeBackInProportion) {
  constexpr RECT kSmall{0, 0, 240, 320};
  auto small = std::make_unique<NavBoxSet>();
  NavBoxSetInit(*small);
  small->hooks.measure = FakeMeasure;
  NavBoxSetResize(*small, kSmall, nullptr, false);
  NavBoxSetActivate(*small);
  DragTo(*small, kNavBoxStart, 120, 100);
  DragTo(*small, 1, 12, 200);
  XmlNode parent("Settings");
  NavBoxLayoutSave(*small, parent);
  const XmlNode* bar = parent.FindChild("NavBar");
  ASSERT_NE(bar, nullptr);
  std::int32_t width = 0, height = 0;
  ASSERT_TRUE(bar->FindChild("Width") && bar->FindChild("Width")->GetInt(width));
  ASSERT_TRUE(bar->FindChild("Height") && bar->FindChild("Height")->GetInt(height));
  EXPECT_EQ(width, 240);
  EXPECT_EQ(height, 320);

  auto large = NewSet();  // 480 x 640
  NavBoxLayoutLoad(*large, *bar);
  NavBoxSetActivate(*large);
  ExpectConsistent(*large);
  EXPECT_EQ(large->box[kNavBoxStart].rect.left, 240);
  EXPECT_EQ(large->box[kNavBoxStart].rect.bottom, 200);
  EXPECT_EQ(large->box[1].rect.left, 24);
  EXPECT_EQ(large->box[1].rect.bottom, 400);
  ExpectRightOf(*large, 1, 2);

  // Back to the small map from near the large one's top edge: the box stays whole on the map.
  NavBoxSetOn(*large, 9, true);
  DragTo(*large, 9, 300, large->box[9].extent.bottom + 2);
  XmlNode fromLarge("Settings");
  NavBoxLayoutSave(*large, fromLarge);
  auto back = std::make_unique<NavBoxSet>();
  NavBoxSetInit(*back);
  back->hooks.measure = FakeMeasure;
  NavBoxSetResize(*back, kSmall, nullptr, false);
  NavBoxLayoutLoad(*back, *fromLarge.FindChild("NavBar"));
  NavBoxSetActivate(*back);
  EXPECT_EQ(back->box[9].rect.left, 150);
  EXPECT_EQ(back->box[9].rect.top, 0);
  EXPECT_EQ(back->box[kNavBoxStart].rect.left, 120);
  EXPECT_EQ(back->box[kNavBoxStart].rect.bottom, 100);

  // Saved again before it was laid out, a set keeps the size its places belong to.
  auto unplaced = std::make_unique<NavBoxSet>();
  NavBoxSetInit(*unplaced);
  NavBoxLayoutLoad(*unplaced, *bar);
  XmlNode again("Settings");
  NavBoxLayoutSave(*unplaced, again);
  ASSERT_TRUE(again.FindChild("NavBar")->FindChild("Width")->GetInt(width));
  EXPECT_EQ(width, 240);

  // Without the size: the same pixels, as before.
  XmlNode old("Settings");
  XmlNode* oldBar = old.AddChild("NavBar");
  XmlNode* box = oldBar->AddChild("NavBoxes")->AddChild("Box");
  box->AddAttribute("nr", "21");
  box->AddChildInt("On", 1);
  box->AddChildInt("X", 120);
  box->AddChildInt("Y", 100);
  auto read = NewSet();
  NavBoxLayoutLoad(*read, *oldBar);
  NavBoxSetActivate(*read);
  EXPECT_EQ(read->box[kNavBoxStart].rect.left, 120);
  EXPECT_EQ(read->box[kNavBoxStart].rect.bottom, 100);
}

TEST(NavBoxSet, DamagedNavBarValuesAreReadSound) {
  auto set = NewSet();
  auto bar = Bar({"1;On=1;X=0;Y=600;D1=4,0,0,2,200;F1=99;F2=-4;L=9",
                  "2;On=1;X=-400;Y=500;D2=4,1,0,0,0;D1=4,0,0,1,0",  // 1 -> 2 -> 1: a cycle
                  "-3;On=1", "34;On=1", "0;On=1", "5;On=1;X=2000000000;Y=-2000000000;D1=4,0,0,5,5",
                  "6;On=1;X=10;Y=100;D1=4,9,9,300,4;Rgb=255"},
                 "7");
  NavBoxLayoutLoad(*set, *bar);
  const NavBox& b1 = set->box[1];
  EXPECT_EQ(NavLower(b1), 0);                    // 200 names no box
  EXPECT_EQ(b1.titleFont, kNavBoxTitleFontDefault);
  EXPECT_EQ(b1.valueFont, kNavBoxValueFontDefault);
  EXPECT_EQ(b1.style, kNavBoxStyleDefault);
  EXPECT_EQ(NavLower(set->box[5]), 0);           // itself
  EXPECT_EQ(NavRight(set->box[5]), 0);
  EXPECT_EQ(NavRight(set->box[6]), 0);           // 300 stops the parse: the rest stays 0
  EXPECT_EQ(set->box[6].colour, 255u);
  EXPECT_FALSE(set->on[4]);
  EXPECT_FALSE(set->on[0]);
  EXPECT_EQ(set->lock, 1);
  NavBoxSetActivate(*set);
  ExpectConsistent(*set);
  // Saved places below -150 come back as 0.
  XmlNode parent("Settings");
  NavBoxLayoutSave(*set, parent);
  auto again = NewSet();
  NavBoxLayoutLoad(*again, *parent.FindChild("NavBar"));
  NavBoxSetActivate(*again);
  ExpectConsistent(*again);
  EXPECT_GE(again->box[5].rect.left, 0);
  EXPECT_LE(again->box[5].rect.right, kArea.right);
}

TEST(NavBoxSet, RepairCutsTheLinkThatClosesACycle) {
  auto set = NewSet();
  for (std::int32_t n : {4, 5, 6}) set->on[n] = 1;
  // 4 -> 5 -> 6 -> 4 to the right, mutual all round.
  set->box[4].d1[2] = 5, set->box[5].d2[0] = 4;
  set->box[5].d1[2] = 6, set->box[6].d2[0] = 5;
  set->box[6].d1[2] = 4, set->box[4].d2[0] = 6;
  // 4 below 5 below 4.
  set->box[4].d1[3] = 5, set->box[5].d2[1] = 4;
  set->box[5].d1[3] = 4, set->box[4].d2[1] = 5;
  NavBoxSetRepairLinks(*set);
  ExpectConsistent(*set);
  EXPECT_EQ(NavRight(set->box[4]), 5);
  EXPECT_EQ(NavRight(set->box[5]), 6);
  EXPECT_EQ(NavRight(set->box[6]), 0);
  EXPECT_EQ(NavLower(set->box[4]), 5);
  EXPECT_EQ(NavLower(set->box[5]), 0);
}

TEST(NavBoxSet, FuzzedNavBarLeavesTheSetConsistent) {
  std::mt19937 random(20261210);
  auto byte = [&](int max) { return std::to_string(std::uniform_int_distribution<int>(0, max)(random)); };
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    std::vector<std::string> boxes;
    const int count = std::uniform_int_distribution<int>(0, 40)(random);
    for (int i = 0; i < count; ++i) {
      // Mostly small box numbers so that links meet, with some out of range.
      std::string spec = std::to_string(std::uniform_int_distribution<int>(-2, 36)(random));
      spec += ";On=" + byte(1);
      if (random() % 2) spec += ";X=" + std::to_string(int(random() % 900) - 300);
      if (random() % 2) spec += ";Y=" + std::to_string(int(random() % 900) - 100);
      const int linkMax = random() % 4 ? 8 : 255;
      if (random() % 3) spec += ";D1=" + std::string(random() % 5 ? "4" : byte(6)) + ",0,0," + byte(linkMax) + "," + byte(linkMax);
      if (random() % 3) spec += ";D2=4," + byte(linkMax) + "," + byte(linkMax) + ",0,0";
      if (random() % 4 == 0) spec += ";L=" + byte(5);
      if (random() % 4 == 0) spec += ";F1=" + byte(40);
      if (random() % 4 == 0) spec += ";F2=" + byte(40);
      boxes.push_back(spec);
    }
    auto set = NewSet();
    set->allowDrag = random() % 4 ? 1 : 0;
    NavBoxLayoutLoad(*set, *Bar(boxes));
    NavBoxSetActivate(*set);
    ExpectConsistent(*set);
    // A few drags over the result, then a save and a load.
    for (int d = 0; d < 4; ++d) {
      const std::int32_t n = std::uniform_int_distribution<int>(1, kNavBoxLast)(random);
      if (set->on[n]) Drag(*set, n, int(random() % 400) - 200, int(random() % 400) - 200);
    }
    NavBoxSetRearrange(*set, false);
    ExpectConsistent(*set);
    auto loaded = SaveAndLoad(*set);
    ExpectConsistent(*loaded);
    if (HasFailure()) break;
  }
}

}  // namespace
}  // namespace cumulor
