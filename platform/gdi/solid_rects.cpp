// Rectangles of one solid colour in copy mode, written straight into the pixels: the very pixels
// Cairo sets when it fills a rectangle of whole pixels without antialiasing, without the path, the
// source pattern and the compositor it makes for each one. The boxes of a screen, their raised
// edges (a line of four one-pixel sides each) and a map's background are such rectangles.
#include <algorithm>
#include <cstdint>

#include "platform/gdi/gdi_objects.h"

namespace ce::gdi {

namespace {

// Beyond this distance from the target's origin the fill is left to Cairo, whose fixed-point
// coordinates give out there: the two ways then meet only where both are exact.
constexpr long long kFarthest = 1 << 22;

}  // namespace

bool FillSolidRect(DC& dc, long long x, long long y, long long w, long long h, COLORREF color) {
  if (!dc.target || !dc.target->surface) return false;
  cairo_surface_t* s = dc.target->surface;
  const cairo_format_t format = cairo_image_surface_get_format(s);
  if (format != CAIRO_FORMAT_RGB24 && format != CAIRO_FORMAT_ARGB32) return false;
  // A negative extent takes the pixels on the other side of the corner, as Cairo's rectangle does.
  long long left = std::min(x, x + w) + dc.origin.x, right = std::max(x, x + w) + dc.origin.x;
  long long top = std::min(y, y + h) + dc.origin.y, bottom = std::max(y, y + h) + dc.origin.y;
  for (const long long v : {left, right, top, bottom})
    if (v < -kFarthest || v > kFarthest) return false;
  SyncIn(dc.target);
  if (left == right || top == bottom || !KeepCopyContext(dc)) return true;
  cairo_surface_flush(s);
  const std::uint32_t pixel = ToPixel(color);
  const int stride = cairo_image_surface_get_stride(s) / 4;
  std::uint32_t* data = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s));
  const int boxes = cairo_region_num_rectangles(dc.cr_clip);
  for (int b = 0; b < boxes; ++b) {
    cairo_rectangle_int_t r;
    cairo_region_get_rectangle(dc.cr_clip, b, &r);
    const long long x0 = std::max<long long>(left, r.x), x1 = std::min<long long>(right, r.x + r.width);
    const long long y0 = std::max<long long>(top, r.y), y1 = std::min<long long>(bottom, r.y + r.height);
    if (x0 >= x1 || y0 >= y1) continue;
    for (long long row = y0; row < y1; ++row) std::fill(data + row * stride + x0, data + row * stride + x1, pixel);
  }
  cairo_surface_mark_dirty(s);
  SyncOut(dc.target);
  return true;
}

}  // namespace ce::gdi
