// Lines of a solid one-pixel pen, drawn into the pixels as the device draws them: the longer axis
// advances one pixel a step and the other follows the exact line, rounded to the nearest pixel.
// Each line leaves out its last point whichever way it runs, so the lines of a polyline meet
// without a pixel drawn twice. A map is mostly such lines, and stroking them as one-pixel-wide
// polygons costs many times more.
#include <algorithm>
#include <cstdint>

#include "platform/gdi/gdi_objects.h"

namespace ce::gdi {
namespace {

// Floor and ceiling of a / b for b > 0.
long long FloorDiv(long long a, long long b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
long long CeilDiv(long long a, long long b) { return -FloorDiv(-a, b); }

struct Line {
  long long x0, y0;   // the first point, on the target
  long long major;    // steps along the longer axis: the pixels drawn
  long long minor;    // the distance along the other axis
  int sMajor, sMinor; // each axis' direction, +1 or -1
  bool xMajor;
};

// The steps [first, last] whose pixels lie in [lo, hi] on the longer axis (from its start `at`).
void MajorRange(long long at, int s, long long lo, long long hi, long long& first, long long& last) {
  if (s > 0) {
    first = std::max(first, lo - at);
    last = std::min(last, hi - at);
  } else {
    first = std::max(first, at - hi);
    last = std::min(last, at - lo);
  }
}

// Step i moves floor((2 i minor + major) / (2 major)) pixels along the other axis: the exact
// line rounded to the nearest pixel. Narrows [first, last] to the steps whose offset there lies
// in [kLo, kHi].
void MinorRange(const Line& l, long long kLo, long long kHi, long long& first, long long& last) {
  if (l.minor == 0) {
    if (kLo > 0 || kHi < 0) last = first - 1;
    return;
  }
  // offset(i) >= kLo  <=>  i >= (2 major kLo - major) / (2 minor)
  first = std::max(first, CeilDiv(2 * l.major * kLo - l.major, 2 * l.minor));
  // offset(i) <= kHi  <=>  2 i minor + major < 2 major (kHi + 1)
  last = std::min(last, CeilDiv(2 * l.major * (kHi + 1) - l.major, 2 * l.minor) - 1);
}

void DrawLine(const Line& l, const cairo_rectangle_int_t& r, std::uint32_t pixel, cairo_surface_t* s) {
  const long long left = r.x, right = static_cast<long long>(r.x) + r.width - 1;
  const long long top = r.y, bottom = static_cast<long long>(r.y) + r.height - 1;
  long long first = 0, last = l.major - 1;
  const long long majorAt = l.xMajor ? l.x0 : l.y0, minorAt = l.xMajor ? l.y0 : l.x0;
  MajorRange(majorAt, l.sMajor, l.xMajor ? left : top, l.xMajor ? right : bottom, first, last);
  const long long lo = l.xMajor ? top : left, hi = l.xMajor ? bottom : right;
  if (l.sMinor > 0)
    MinorRange(l, lo - minorAt, hi - minorAt, first, last);
  else
    MinorRange(l, minorAt - hi, minorAt - lo, first, last);
  if (first > last) return;
  // The offset along the other axis and what is left of it, carried from step to step.
  const long long twoMajor = 2 * l.major, twoMinor = 2 * l.minor;
  const long long start = 2 * first * l.minor + l.major;
  long long offset = start / twoMajor, rest = start % twoMajor;
  const int stride = cairo_image_surface_get_stride(s) / 4;
  std::uint32_t* data = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s));
  for (long long i = first; i <= last; ++i) {
    const long long a = majorAt + l.sMajor * i, b = minorAt + l.sMinor * offset;
    const long long x = l.xMajor ? a : b, y = l.xMajor ? b : a;
    data[y * stride + x] = pixel;
    rest += twoMinor;
    if (rest >= twoMajor) {
      rest -= twoMajor;
      ++offset;
    }
  }
}

// A point's coordinate pulled in as for any shape, in the width the clipping above computes in
// (its products then stay far inside 64 bits).
long long Far(LONG v) { return FarPoint(v); }

}  // namespace

bool ThinLinesApply(const DC& dc) {
  const Pen* pen = dc.st.pen;
  if (!pen || pen->style != PS_SOLID || pen->width > 1 || dc.st.rop2 != R2_COPYPEN) return false;
  if (!dc.target || !dc.target->surface) return false;
  const cairo_format_t format = cairo_image_surface_get_format(dc.target->surface);
  return format == CAIRO_FORMAT_RGB24 || format == CAIRO_FORMAT_ARGB32;
}

bool DrawThinLines(DC& dc, const POINT* points, int count, bool close) {
  if (count < 2 || !ThinLinesApply(dc)) return false;
  const Pen* pen = dc.st.pen;
  cairo_surface_t* s = dc.target->surface;
  SyncIn(dc.target);
  if (!KeepCopyContext(dc)) return true;
  cairo_surface_flush(s);
  const std::uint32_t pixel = ToPixel(pen->color);
  const int boxes = cairo_region_num_rectangles(dc.cr_clip);
  const int lines = close ? count : count - 1;
  for (int k = 0; k < lines; ++k) {
    const POINT& from = points[k];
    const POINT& to = points[(k + 1) % count];
    Line l{};
    l.x0 = Far(from.x) + dc.origin.x;
    l.y0 = Far(from.y) + dc.origin.y;
    const long long dx = Far(to.x) + dc.origin.x - l.x0, dy = Far(to.y) + dc.origin.y - l.y0;
    l.xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
    const long long along = l.xMajor ? dx : dy, across = l.xMajor ? dy : dx;
    l.major = along < 0 ? -along : along;
    l.minor = across < 0 ? -across : across;
    l.sMajor = along < 0 ? -1 : 1;
    l.sMinor = across < 0 ? -1 : 1;
    if (l.major == 0) continue;  // a point repeated: no line
    for (int b = 0; b < boxes; ++b) {
      cairo_rectangle_int_t r;
      cairo_region_get_rectangle(dc.cr_clip, b, &r);
      DrawLine(l, r, pixel, s);
    }
  }
  cairo_surface_mark_dirty(s);
  SyncOut(dc.target);
  return true;
}

}  // namespace ce::gdi
