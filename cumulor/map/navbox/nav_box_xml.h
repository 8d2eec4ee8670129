// The settings element "NavBar": the boxes' places, links and appearance, the set's flags
// "Visible", "AllowDrag" and "Lock", and the size of the map the places were taken on ("Width",
// "Height"; a document without them is read as before, its places taken as they are).
#pragma once

#include "cumulor/app/base/xml_node.h"
#include "cumulor/map/navbox/nav_box_set.h"

namespace cumulor {

// Appends "NavBar" to parent (links repaired first): "NavBoxes" with one "Box" per box that has
// anything to save, then "Visible", "AllowDrag", "Lock", and "Width" and "Height" when the size
// of the map is known.
void NavBoxLayoutSave(NavBoxSet& set, XmlNode& parent);
// Reads a "NavBar" element. Box numbers outside 1..33 are skipped; links to 34 or more read as 0;
// a font role outside the font table reads as the line's default; a style outside 1..3 is not
// taken; places are held within +-100000.
void NavBoxLayoutLoad(NavBoxSet& set, const XmlNode& element);

}  // namespace cumulor
