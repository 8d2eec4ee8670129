#include "cumulor/map/draw/map_aircraft.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "cumulor/map/draw/map_draw_util.h"
#include "cumulor/map/draw/map_palette.h"
#include "cumulor/map/symbols/map_symbols.h"
#include "cumulor/map/view/map_fonts.h"
#include "cumulor/nav/gps/gps_fix.h"
#include "platform/text/format.h"

namespace cumulor {

using mapdraw::Line;
using mapdraw::Project;
using mapdraw::Selection;
using mapdraw::ShadowText;

namespace {

constexpr double kDegToRad = 0.017453292519943295;
constexpr double kKnotsPerKmh = 0.5399568034557235;

// x' = x cos - y sin, y' = x sin + y cos, then moved to `at`.
POINT Turn(double x, double y, double c, double s, POINT at) {
  return POINT{static_cast<LONG>(x * c - y * s) + at.x, static_cast<LONG>(x * s + y * c) + at.y};
}

std::u16string SpeedText(float speed, bool unitKmh) {
  const double v = unitKmh ? speed : speed * kKnotsPerKmh;
  const double t = std::clamp(v, -1.0e9, 1.0e9);
  return ce::text::Format(u"%d", static_cast<int>(t));
}

// The wind arrow of the aircraft symbol, in the arrow's own frame (y up the wind from the symbol,
// negative): the shaft from `near` to `far`, `half` pixels either side at its far end, the
// speed text's point at `text`.
struct WindArrowShape {
  LONG speed = 0;  // km/h, truncated
  double near = 0, far = 0, notch = 0, half = 0, text = 0;
};

WindArrowShape ArrowShape(const MapView& view, const MapWind& wind) {
  WindArrowShape a;
  a.speed = static_cast<LONG>(std::clamp(static_cast<double>(wind.speed), -1.0e6, 1.0e6));
  const double s = static_cast<double>(a.speed);
  if (view.largeScreen != 0) {
    a.near = -30;
    a.far = -30 - 2.0 * s;
    a.notch = -27 - 2.0 * s;
    a.half = 8;
    a.text = -48 - 2.0 * s;
  } else {
    a.near = -15;
    a.far = -15.0 - s;
    a.notch = -12.0 - s;
    a.half = 4;
    a.text = -25.0 - s;
  }
  return a;
}

RECT TextBoxAt(POINT textAt) { return RECT{textAt.x - 15, textAt.y - 4, textAt.x + 15, textAt.y + 4}; }

}  // namespace

WindMarks MapWindMarks(const MapView& view, POINT at, const MapWind& wind) {
  const WindArrowShape a = ArrowShape(view, wind);
  const double angle = wind.direction * kDegToRad;
  const double c = std::cos(angle);
  const double sn = std::sin(angle);
  WindMarks marks;
  const RECT text = TextBoxAt(Turn(0, a.text, c, sn, at));
  marks.text = RECT{text.left - 10, text.top - 10, text.right + 10, text.bottom + 10};
  if (a.speed == 0) return marks;
  // Pieces of about three times the arrow's width: a diagonal shaft's boxes take little beside it.
  const double length = std::abs(a.far - a.near);
  const double piece = 6 * a.half;
  const std::int32_t count =
      static_cast<std::int32_t>(std::clamp(std::ceil(length / piece), 1.0, static_cast<double>(kWindShaftBoxesMax)));
  // Wide enough for the white copy drawn a pixel right and down, and the whole pixels the
  // polygon fills at its edges.
  const double half = a.half + 2;
  const double from = std::max(a.near, std::max(a.far, a.notch)) + 2;
  const double to = std::min(a.near, std::min(a.far, a.notch)) - 2;
  for (std::int32_t i = 0; i < count; ++i) {
    const double y0 = from + (to - from) * i / count;
    const double y1 = from + (to - from) * (i + 1) / count;
    RECT box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (const double x : {-half, half})
      for (const double y : {y0, y1}) {
        const POINT p = Turn(x, y, c, sn, at);
        box.left = std::min(box.left, p.x);
        box.top = std::min(box.top, p.y);
        box.right = std::max(box.right, p.x + 2);
        box.bottom = std::max(box.bottom, p.y + 2);
      }
    marks.shaft[marks.shaftCount++] = box;
  }
  return marks;
}

void MapDrawGlider(MapView& view, HDC dc, double angle, const GpsFix& fix, POINT* screen, const MapWind& wind,
                   bool unitKmh, RECT* out, HBRUSH ringBrush) {
  const MapPalette& p = MapPens();
  POINT at = Project(view, fix.position);
  if (view.altitudeStalk) {
    const LONG length = std::max(0, (fix.pressureAltitude - view.stalkBase) / 60);
    Line(dc, at.x, at.y, at.x, at.y - length);
    at.y -= length;
  }
  if (screen) *screen = at;
  {
    Selection sel(dc);
    if (ringBrush) {
      sel.Pen(p.nullPen);
      sel.Brush(ringBrush);
      Ellipse(dc, at.x - 20, at.y - 20, at.x + 20, at.y + 20);
    }
    const int symbol = MapSymbolCurrent();
    MapSymbolTransform(symbol, angle, at);
    std::int32_t count = 0;
    const POINT* outline = MapSymbolScreenPoints(symbol, &count);
    if (count > 1) {
      if (symbol == 0) {
        sel.Pen(view.largeScreen ? p.white[6] : p.white[4]);
        Polyline(dc, outline, count);
        sel.Pen(MapSymbolPen(symbol));
        Polyline(dc, outline, count);
      } else {
        sel.Pen(p.white[2]);
        Polyline(dc, outline, count);
        sel.Pen(MapSymbolPen(symbol));
        sel.Brush(MapSymbolBrush(symbol));
        Polygon(dc, outline, count);
      }
    }
  }
  SelectObject(dc, p.black[1]);

  const WindArrowShape shape = ArrowShape(view, wind);
  const double a = wind.direction * kDegToRad;
  const double c = std::cos(a);
  const double sn = std::sin(a);
  const bool hi = view.largeScreen != 0;
  const RECT textBox = TextBoxAt(Turn(0, shape.text, c, sn, at));
  if (shape.speed != 0) {
    const POINT arrow[4] = {Turn(0, shape.near, c, sn, at), Turn(-shape.half, shape.far, c, sn, at),
                            Turn(0, shape.notch, c, sn, at), Turn(shape.half, shape.far, c, sn, at)};
    Selection sel(dc);
    POINT shadow[4];
    for (int i = 0; i < 4; ++i) shadow[i] = POINT{arrow[i].x + 1, arrow[i].y + 1};
    sel.Brush(p.stockWhite);
    Polygon(dc, shadow, 4);
    sel.Brush(p.stockBlack);
    Polygon(dc, arrow, 4);
    if (hi) sel.Font(MapFont(5));
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    ShadowText(dc, SpeedText(wind.speed, unitKmh), textBox, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
    SetBkMode(dc, oldMode);
  }
  if (out) *out = RECT{textBox.left - 10, textBox.top - 10, textBox.right + 10, textBox.bottom + 10};
}

void MapDrawWindArrow(MapView& /*view*/, HDC dc, POINT origin, const MapWind& wind, bool unitKmh) {
  const MapPalette& p = MapPens();
  const double a = wind.direction * kDegToRad;
  const double c = std::cos(a);
  const double sn = std::sin(a);
  const double s = static_cast<LONG>(std::clamp(static_cast<double>(wind.speed), -1.0e6, 1.0e6));
  const POINT arrow[5] = {Turn(0, 0, c, sn, origin), Turn(-6, -10, c, sn, origin), Turn(0, s, c, sn, origin),
                          Turn(6, -10, c, sn, origin), Turn(0, 0, c, sn, origin)};
  const POINT textAt = Turn(0, -18, c, sn, origin);
  Selection sel(dc);
  sel.Pen(p.white[3]);
  Polyline(dc, arrow, 5);
  sel.Pen(p.black[1]);
  sel.Brush(p.stockBlack);
  Polygon(dc, arrow, 5);
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  ShadowText(dc, SpeedText(wind.speed, unitKmh), RECT{textAt.x - 20, textAt.y - 4, textAt.x + 20, textAt.y + 4},
             DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
  SetBkMode(dc, oldMode);
}

void MapDrawCompass(MapView& view, HDC dc, double angle) {
  const MapPalette& p = MapPens();
  const bool hi = view.largeScreen != 0;
  const LONG k = hi ? 2 : 1;
  const POINT centre{view.screen.left + (hi ? 80 : 55), view.screen.top + (hi ? 40 : 20)};
  const double a = angle * kDegToRad;
  const double c = std::cos(a);
  const double s = std::sin(a);
  const POINT base[5] = {{0, 6}, {-9, 15}, {0, -21}, {9, 15}, {0, 6}};
  POINT arrow[5];
  for (int i = 0; i < 5; ++i) {
    const double x = base[i].x * k;
    const double y = base[i].y * k;
    arrow[i] = POINT{static_cast<LONG>(x * c - y * s) + centre.x, static_cast<LONG>(y * c + x * s) + centre.y};
  }
  Selection sel(dc);
  sel.Pen(p.black[1]);
  Polyline(dc, arrow, 5);
  const LONG h = 2 * k;
  const POINT letter[4] = {{centre.x - h, centre.y + h}, {centre.x - h, centre.y - h}, {centre.x + h, centre.y + h},
                           {centre.x + h, centre.y - h}};
  Polyline(dc, letter, 4);
}

}  // namespace cumulor
