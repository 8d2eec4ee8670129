// The own aircraft with its wind arrow, a free wind arrow, and the compass.
#pragma once

#include <cstdint>

#include "platform/gdi/gdi.h"

namespace cumulor {

struct MapView;
struct GpsFix;

// A wind: the direction it blows from (degrees) and its speed (km/h).
struct MapWind {
  std::int16_t direction = 0;
  float speed = 0.0f;
};

// Where the aircraft's wind arrow and its speed text lie on the screen, the aircraft symbol at
// `at`: the text box grown by 10 pixels (what MapDrawGlider returns in `out`), and the arrow's
// shaft as a few boxes along it, so that a shaft across the map takes little of it (no boxes when
// no arrow is drawn, at a speed below 1).
inline constexpr std::int32_t kWindShaftBoxesMax = 6;
struct WindMarks {
  RECT text{};
  RECT shaft[kWindShaftBoxesMax] = {};
  std::int32_t shaftCount = 0;
};
WindMarks MapWindMarks(const MapView& view, POINT at, const MapWind& wind);

// The current aircraft symbol turned by `angle` degrees at the fix (on its altitude stalk when the
// view has one), a ring of radius 20 in `ringBrush` when given, and the wind arrow above it with
// its speed (km/h with `unitKmh`, else knots). `screen` receives the symbol's point, `out` the wind
// text box grown by 10 pixels. Leaves the 1-pixel black pen selected.
void MapDrawGlider(MapView& view, HDC dc, double angle, const GpsFix& fix, POINT* screen, const MapWind& wind,
                   bool unitKmh, RECT* out, HBRUSH ringBrush);
// A wind arrow with its speed at `origin`.
void MapDrawWindArrow(MapView& view, HDC dc, POINT origin, const MapWind& wind, bool unitKmh);
// The north arrow turned by `angle` degrees, in the top-left corner.
void MapDrawCompass(MapView& view, HDC dc, double angle);

}  // namespace cumulor
