// Measuring, placing and laying out the navigation boxes: rows from the bottom-left corner, chains
// of docked boxes, docking and the drop of a dragged box onto others.
#pragma once

#include <cstdint>

#include "cumulor/map/navbox/nav_box_set.h"

namespace cumulor {

inline std::int32_t NavBoxHeight(const NavBox& b) { return b.extent.bottom; }
inline std::int32_t NavBoxWidth(const NavBox& b) { return b.width; }
// True when the two rects share a pixel.
inline bool NavRectsMeet(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The texts' extents in their fonts (title role 3 and value role 4 when 0, the unit role 11).
void NavBoxMeasure(NavBoxSet& set, std::int32_t number);
// Puts the box with its bottom-left corner at (x, y). Unless forced, refused (false, nothing
// changes) when x + width passes `limit`.
bool NavBoxPlace(NavBox& box, std::int32_t x, std::int32_t y, bool forced, std::int32_t limit = 0);
// Where a box that was never placed goes (its bottom-left corner): the first place near the
// area's centre where it meets no other shown box that has a place and none of the set's marks
// kept clear: the centre, then places a box's height (and 3 pixels) above and below it, each also
// a box's width (and 3 pixels) to the left and to the right, nearest first; when none of those is
// free, the free place nearest the centre 3 pixels clear of the others and of the marks. False
// when the area holds no such place.
bool NavBoxFindFreePlace(const NavBoxSet& set, std::int32_t number, POINT& place);
// The same, the area's centre when there is no free place.
POINT NavBoxFreePlace(const NavBoxSet& set, std::int32_t number);
// Whether the shown boxes, as measured, fit into arranged rows clear of every mark of the set.
bool NavBoxRowsFitClearOfEveryMark(const NavBoxSet& set);
// Every shown box 1..33 in order; see the module notes in the source. Marks the set changed.
void NavBoxLayout(NavBoxSet& set, bool dockAsYouGo);
// The anchor's column (lower links) below it and the row (right links) of each box of it.
void NavBoxLayoutChain(NavBoxSet& set, std::int32_t anchor);
// Docking `box` to the right of / below `to`. Refused (false) when `to` hangs in the box's own
// chain, which would close a cycle.
bool NavBoxDockRight(NavBoxSet& set, std::int32_t to, std::int32_t box);
bool NavBoxDockBelow(NavBoxSet& set, std::int32_t to, std::int32_t box);
// The drop of a dragged box onto the boxes its rect meets (docking by overlap).
void NavBoxDrop(NavBoxSet& set, std::int32_t box);

}  // namespace cumulor
