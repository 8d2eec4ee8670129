// Shapes, raster operations, clipping and text on a memory DC, checked on the pixels.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/gdi_surface.h"
#include "tests/platform/gdi/gdi_fixture.h"

using DrawingTest = Canvas;

TEST_F(DrawingTest, RectangleFillsInsideWithBrushAndOutlinesWithPen) {
  HBRUSH red = CreateSolidBrush(kRed);
  HGDIOBJ old = SelectObject(dc, red);
  ASSERT_TRUE(Rectangle(dc, 10, 10, 30, 20));
  EXPECT_EQ(GetPixel(dc, 10, 10), kBlack);  // outline on the inside edge
  EXPECT_EQ(GetPixel(dc, 29, 19), kBlack);
  EXPECT_EQ(GetPixel(dc, 11, 11), kRed);
  EXPECT_EQ(GetPixel(dc, 28, 18), kRed);
  EXPECT_EQ(GetPixel(dc, 30, 15), kWhite);  // right and bottom are exclusive
  EXPECT_EQ(GetPixel(dc, 15, 20), kWhite);
  EXPECT_EQ(CountColor({0, 0, kWidth, kHeight}, kRed), 18 * 8);

  // With the null pen the shape is one pixel smaller to the right and bottom.
  SelectObject(dc, GetStockObject(NULL_PEN));
  Rectangle(dc, 40, 10, 50, 20);
  EXPECT_EQ(CountColor({38, 8, 52, 22}, kRed), 9 * 9);
  SelectObject(dc, old);
  DeleteObject(red);
}

TEST_F(DrawingTest, XorAndNotXorDrawnTwiceLeaveThePixelsAsTheyWere) {
  // A background with several colours, so that a wrong combination shows.
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) SetPixel(dc, x, y, RGB(x * 4, y * 5, (x ^ y) * 3));
  const auto before = Snapshot();
  HPEN pen = CreatePen(PS_SOLID, 3, RGB(0x12, 0xF0, 0x0F));
  HBRUSH brush = CreateSolidBrush(RGB(0x80, 0x40, 0xFF));
  SelectObject(dc, pen);
  SelectObject(dc, brush);
  const POINT poly[] = {{5, 5}, {50, 8}, {40, 40}, {8, 30}};
  for (int rop : {R2_XORPEN, R2_NOTXORPEN, R2_NOT}) {
    SCOPED_TRACE(rop);
    SetROP2(dc, rop);
    MoveToEx(dc, 2, 3, nullptr);
    LineTo(dc, 60, 44);
    Polygon(dc, poly, 4);
    EXPECT_NE(Snapshot(), before);
    MoveToEx(dc, 2, 3, nullptr);
    LineTo(dc, 60, 44);
    Polygon(dc, poly, 4);
    EXPECT_EQ(Snapshot(), before);
  }
  // One XOR pass combines each touched pixel once with the pen colour.
  SetROP2(dc, R2_XORPEN);
  SelectObject(dc, GetStockObject(WHITE_PEN));
  COLORREF under = GetPixel(dc, 20, 40);
  MoveToEx(dc, 10, 40, nullptr);
  LineTo(dc, 30, 40);
  EXPECT_EQ(GetPixel(dc, 20, 40), under ^ 0xFFFFFF);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(pen);
  DeleteObject(brush);
}

TEST_F(DrawingTest, LinesLeaveOutTheirLastPointAndMoveThePosition) {
  MoveToEx(dc, 5, 5, nullptr);
  LineTo(dc, 15, 5);
  EXPECT_EQ(GetPixel(dc, 5, 5), kBlack);
  EXPECT_EQ(GetPixel(dc, 14, 5), kBlack);
  EXPECT_EQ(GetPixel(dc, 15, 5), kWhite);
  POINT p;
  MoveToEx(dc, 0, 0, &p);
  EXPECT_EQ(p.x, 15);
  EXPECT_EQ(p.y, 5);
}

// A one-pixel line takes one pixel per step along its longer axis whichever way it runs: its first
// point drawn, its last left out, and each pixel the exact line's nearest. Clipped, it keeps the
// very pixels that lie inside.
TEST_F(DrawingTest, OnePixelLinesTakeOnePixelPerStepInEveryDirection) {
  const POINT ends[][2] = {{{5, 5}, {40, 5}},   {{40, 5}, {5, 5}},   {{7, 2}, {7, 40}},  {{7, 40}, {7, 2}},
                           {{2, 3}, {60, 44}},  {{60, 44}, {2, 3}},  {{3, 40}, {50, 9}}, {{50, 9}, {3, 40}},
                           {{10, 2}, {22, 45}}, {{22, 45}, {10, 2}}, {{4, 4}, {30, 30}}, {{30, 4}, {4, 30}}};
  for (const auto& e : ends) {
    const POINT a = e[0], b = e[1];
    SCOPED_TRACE(testing::Message() << a.x << "," << a.y << " -> " << b.x << "," << b.y);
    RECT all{0, 0, kWidth, kHeight};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    MoveToEx(dc, a.x, a.y, nullptr);
    LineTo(dc, b.x, b.y);
    const int dx = b.x - a.x, dy = b.y - a.y, steps = std::max(std::abs(dx), std::abs(dy));
    EXPECT_EQ(GetPixel(dc, a.x, a.y), kBlack);
    EXPECT_EQ(GetPixel(dc, b.x, b.y), kWhite);
    EXPECT_EQ(CountColor(all, kBlack), steps);
    for (int i = 0; i < steps; ++i) {
      // The nearest pixel; halfway between two, either.
      const double x = a.x + static_cast<double>(dx) * i / steps, y = a.y + static_cast<double>(dy) * i / steps;
      const auto up = [](double v) { return static_cast<int>(std::floor(v + 0.5)); };
      const auto down = [](double v) { return static_cast<int>(std::ceil(v - 0.5)); };
      EXPECT_TRUE(GetPixel(dc, up(x), up(y)) == kBlack || GetPixel(dc, down(x), down(y)) == kBlack) << i;
    }
    const std::vector<COLORREF> whole = Snapshot();
    // The same line through a clip of two rectangles, one of them cutting it in the middle.
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    HRGN clip = CreateRectRgn(0, 0, 20, 12);
    HRGN second = CreateRectRgn(25, 18, 45, 48);
    CombineRgn(clip, clip, second, RGN_OR);
    SelectClipRgn(dc, clip);
    MoveToEx(dc, a.x, a.y, nullptr);
    LineTo(dc, b.x, b.y);
    SelectClipRgn(dc, nullptr);
    const std::vector<COLORREF> clipped = Snapshot();
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const bool inside = PtInRegion(clip, x, y) != 0;
        ASSERT_EQ(clipped[y * kWidth + x], inside ? whole[y * kWidth + x] : kWhite) << x << "," << y;
      }
    DeleteObject(second);
    DeleteObject(clip);
  }
  // A polyline's lines meet without a gap, its last point left out; a polygon's outline closes.
  RECT all{0, 0, kWidth, kHeight};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  const POINT path[] = {{2, 2}, {20, 2}, {20, 20}, {2, 30}};
  Polyline(dc, path, 4);
  EXPECT_EQ(CountColor(all, kBlack), 18 + 18 + 18);
  EXPECT_EQ(GetPixel(dc, 20, 2), kBlack);
  EXPECT_EQ(GetPixel(dc, 2, 30), kWhite);
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  Polygon(dc, path, 4);
  EXPECT_EQ(GetPixel(dc, 2, 30), kBlack);
  EXPECT_EQ(CountColor(all, kBlack), 18 + 18 + 18 + 28);
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
}

// Rectangles of one colour (FillRect with a solid brush, the sides of DrawEdge) are written into
// the pixels: the very pixels Cairo sets when it fills the rectangle through the clip, on a DC
// whose origin is the bitmap's and on one moved on it, for rectangles off the edges, a pixel wide,
// empty, or far out.
TEST_F(DrawingTest, SolidRectanglesSetThePixelsCairoFills) {
  struct Area {
    POINT origin;
    RECT bounds;  // on the bitmap
  };
  const Area areas[] = {{{0, 0}, {0, 0, kWidth, kHeight}}, {{7, 5}, {3, 2, 60, 45}}};
  const RECT rects[] = {{10, 8, 30, 20},  {-5, -6, 12, 9},   {50, 40, 90, 70}, {3, 4, 4, 40},
                        {2, 30, 61, 31},  {20, 20, 20, 30},  {0, 0, 0, 0},     {-3000000, 12, 3000000, 14},
                        {5, -3000000, 6, 3000000}};
  const COLORREF colour = RGB(12, 200, 77);
  for (const Area& area : areas) {
    for (const bool clipped : {false, true}) {
      for (const RECT& r : rects) {
        SCOPED_TRACE(testing::Message() << "origin " << area.origin.x << " clipped " << clipped << " rect " << r.left
                                        << "," << r.top << "," << r.right << "," << r.bottom);
        RECT all{0, 0, kWidth, kHeight};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        HDC on = ce::gdi::CreateSurfaceDC(bitmap, area.origin, area.bounds, nullptr);
        ASSERT_NE(on, nullptr);
        // Two boxes, in DC coordinates.
        HRGN clip = CreateRectRgn(0, 0, 20, 12);
        HRGN second = CreateRectRgn(25, 18, 45, 48);
        CombineRgn(clip, clip, second, RGN_OR);
        if (clipped) SelectClipRgn(on, clip);
        HBRUSH brush = CreateSolidBrush(colour);
        FillRect(on, &r, brush);
        DeleteObject(brush);
        RECT edge = r;
        DrawEdge(on, &edge, EDGE_SUNKEN, BF_RECT);
        DeleteDC(on);

        // The same through Cairo: the fill, then DrawEdge's outer and inner lines of four sides.
        cairo_surface_t* want = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
        cairo_t* cr = cairo_create(want);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        cairo_rectangle(cr, area.bounds.left, area.bounds.top, area.bounds.right - area.bounds.left,
                        area.bounds.bottom - area.bounds.top);
        cairo_clip(cr);
        cairo_translate(cr, area.origin.x, area.origin.y);
        if (clipped) {
          cairo_rectangle(cr, 0, 0, 20, 12);
          cairo_rectangle(cr, 25, 18, 20, 30);
          cairo_clip(cr);
        }
        auto fill = [&](double x, double y, double w, double h, COLORREF c) {
          cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
          cairo_rectangle(cr, x, y, w, h);
          cairo_fill(cr);
        };
        if (r.right > r.left && r.bottom > r.top) fill(r.left, r.top, r.right - r.left, r.bottom - r.top, colour);
        RECT e = r;
        auto line = [&](COLORREF topLeft, COLORREF bottomRight) {
          const double w = static_cast<double>(e.right) - e.left, h = static_cast<double>(e.bottom) - e.top;
          fill(e.left, e.top, 1, h, topLeft);
          fill(e.left, e.top, w, 1, topLeft);
          fill(e.right - 1.0, e.top, 1, h, bottomRight);
          fill(e.left, e.bottom - 1.0, w, 1, bottomRight);
          e = RECT{e.left + 1, e.top + 1, e.right - 1, e.bottom - 1};
        };
        line(GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
        line(GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT));
        cairo_destroy(cr);
        cairo_surface_flush(want);

        std::vector<std::uint32_t> got;
        int width = 0, height = 0;
        ASSERT_TRUE(ce::gdi::CopyBitmapPixels(bitmap, got, width, height));
        ASSERT_EQ(width, kWidth);
        const unsigned char* data = cairo_image_surface_get_data(want);
        const int stride = cairo_image_surface_get_stride(want);
        for (int y = 0; y < kHeight; ++y)
          for (int x = 0; x < kWidth; ++x)
            ASSERT_EQ(got[static_cast<std::size_t>(y) * kWidth + x],
                      reinterpret_cast<const std::uint32_t*>(data + y * stride)[x] & 0xFFFFFFu)
                << x << "," << y;
        cairo_surface_destroy(want);
        DeleteObject(second);
        DeleteObject(clip);
      }
    }
  }
}

TEST_F(DrawingTest, ClipRegionsLimitEveryDrawing) {
  HBRUSH red = CreateSolidBrush(kRed);
  HRGN region = CreateRectRgn(10, 10, 20, 20);
  EXPECT_EQ(SelectClipRgn(dc, region), SIMPLEREGION);
  DeleteObject(region);  // the DC keeps its own copy
  RECT all{0, 0, kWidth, kHeight};
  FillRect(dc, &all, red);
  EXPECT_EQ(CountColor(all, kRed), 100);
  ExcludeClipRect(dc, 10, 10, 15, 20);
  RECT box;
  EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
  EXPECT_EQ(box.left, 15);
  // Pixels are read only where the DC may draw.
  EXPECT_EQ(GetPixel(dc, 17, 12), kRed);
  EXPECT_EQ(GetPixel(dc, 12, 12), CLR_INVALID);
  EXPECT_EQ(GetPixel(dc, 25, 12), CLR_INVALID);
  SelectClipRgn(dc, nullptr);
  IntersectClipRect(dc, 40, 0, 50, 5);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  MoveToEx(dc, 0, 2, nullptr);
  LineTo(dc, kWidth, 2);
  EXPECT_EQ(CountColor({0, 2, kWidth, 3}, kBlack), 10);
  // A saved DC state brings the clip back.
  int saved = SaveDC(dc);
  SelectClipRgn(dc, nullptr);
  RestoreDC(dc, saved);
  EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
  EXPECT_EQ(box.right - box.left, 10);
  DeleteObject(red);
}

TEST_F(DrawingTest, TextDrawsInItsColourInsideTheRectangleAndMeasures) {
  LOGFONTW lf{};
  lf.lfHeight = -16;
  lf.lfWeight = FW_BOLD;
  std::u16string face = u"Tahoma";
  face.copy(lf.lfFaceName, face.size());
  HFONT font = CreateFontIndirectW(&lf);
  ASSERT_NE(font, nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  SetTextColor(dc, kRed);
  SetBkMode(dc, TRANSPARENT);
  RECT r{4, 4, 60, 24};
  int height = DrawTextW(dc, u"Hello", -1, &r, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
  EXPECT_GT(height, 0);
  EXPECT_GT(CountColor(r, kRed), 10);
  EXPECT_EQ(CountColor({0, 26, kWidth, kHeight}, kRed), 0);

  SIZE one, two;
  ASSERT_TRUE(GetTextExtentPoint32W(dc, u"Hello", 5, &one));
  ASSERT_TRUE(GetTextExtentPoint32W(dc, u"HelloHello", 10, &two));
  EXPECT_NEAR(two.cx, 2 * one.cx, 2);
  TEXTMETRICW tm;
  ASSERT_TRUE(GetTextMetricsW(dc, &tm));
  EXPECT_EQ(one.cy, tm.tmHeight);
  EXPECT_GE(tm.tmHeight, 16);
  EXPECT_EQ(tm.tmWeight, FW_BOLD);

  // Ellipsis: the text is cut to the width with "..." and draws nothing past it.
  RECT narrow{0, 30, 20, 46};
  DrawTextW(dc, u"A long caption", -1, &narrow, DT_SINGLELINE | DT_END_ELLIPSIS);
  EXPECT_EQ(CountColor({20, 30, kWidth, 46}, kRed), 0);
  RECT calc{0, 0, 200, 0};
  DrawTextW(dc, u"two\nlines", -1, &calc, DT_CALCRECT);
  EXPECT_EQ(calc.bottom, 2 * tm.tmHeight);
  SelectObject(dc, old);
  DeleteObject(font);
}

TEST_F(DrawingTest, OpaqueTextFillsItsCellWithTheBackgroundColour) {
  SetBkColor(dc, RGB(0, 0, 255));
  SetBkMode(dc, OPAQUE);
  TextOutW(dc, 2, 2, u"ii", 2);
  EXPECT_EQ(GetPixel(dc, 2, 2), RGB(0, 0, 255));
  SetTextAlign(dc, TA_RIGHT);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, kRed);
  TextOutW(dc, 60, 30, u"WW", 2);
  EXPECT_GT(CountColor({30, 30, 60, 48}, kRed), 0);
  EXPECT_EQ(CountColor({60, 30, kWidth, 48}, kRed), 0);
}

TEST_F(DrawingTest, EscapementTurnsTheText) {
  LOGFONTW lf{};
  lf.lfHeight = -14;
  lf.lfEscapement = 900;  // a quarter turn, reading upwards
  HFONT up = CreateFontIndirectW(&lf);
  SelectObject(dc, up);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, kRed);
  TextOutW(dc, 20, 46, u"WWWW", 4);
  // The text runs up from (20, 46): tall and narrow, to the right of x = 20.
  int top = kHeight, left = kWidth, right = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (GetPixel(dc, x, y) != kWhite) top = std::min(top, y), left = std::min(left, x), right = std::max(right, x);
  EXPECT_LT(top, 20);
  EXPECT_GE(left, 19);
  EXPECT_LT(right - left, 20);
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(up);
}

TEST_F(DrawingTest, WhatOneDrawingSetsDoesNotReachTheNext) {
  // A five-pointed star: its centre is inside it twice, so the fill mode decides it; its arms
  // are filled either way.
  const POINT star[5] = {{32, 4}, {44, 40}, {13, 18}, {51, 18}, {20, 40}};
  HBRUSH red = CreateSolidBrush(kRed);
  HGDIOBJ old_brush = SelectObject(dc, red);
  HGDIOBJ old_pen = SelectObject(dc, GetStockObject(NULL_PEN));
  const RECT all{0, 0, kWidth, kHeight};
  const struct {
    int mode;
    COLORREF centre;
  } fills[] = {{ALTERNATE, kWhite}, {WINDING, kRed}, {ALTERNATE, kWhite}, {WINDING, kRed}};
  for (const auto& f : fills) {
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetPolyFillMode(dc, f.mode);
    Polygon(dc, star, 5);
    EXPECT_EQ(GetPixel(dc, 32, 24), f.centre) << f.mode;
    EXPECT_EQ(GetPixel(dc, 32, 10), kRed) << f.mode;
  }
  SelectObject(dc, old_pen);
  SelectObject(dc, old_brush);
  DeleteObject(red);

  // A text clipped to its rectangle and a turned text, then a straight one: the last one is
  // neither clipped nor turned.
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SetBkMode(dc, TRANSPARENT);
  RECT corner{0, 0, 4, 4};
  DrawTextW(dc, u"WWWW", 4, &corner, 0);
  LOGFONTW lf{};
  lf.lfHeight = -12;
  lf.lfEscapement = 900;
  HFONT up = CreateFontIndirectW(&lf);
  HGDIOBJ old_font = SelectObject(dc, up);
  TextOutW(dc, 2, 46, u"W", 1);
  SelectObject(dc, old_font);
  DeleteObject(up);
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  TextOutW(dc, 30, 20, u"WWW", 3);
  int top = kHeight, bottom = 0, left = kWidth, right = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (GetPixel(dc, x, y) != kWhite) {
        top = std::min(top, y), bottom = std::max(bottom, y);
        left = std::min(left, x), right = std::max(right, x);
      }
  ASSERT_LT(left, right) << "no text drawn";
  EXPECT_GE(left, 30);
  EXPECT_GE(top, 20);
  EXPECT_GT(right - left, 2 * (bottom - top));  // wide, not tall
}

// Ellipses drawn from the curves and outlines kept by size come out pixel for pixel as those whose
// arc is worked out and stroked each time: every size up to 24 pixels, round and flattened, at
// neighbouring places and across every edge of the surface, with pens of odd and even widths (solid,
// dashed) and with none, in copy and XOR mode, and through a clip region.
TEST_F(DrawingTest, EllipsesFromKeptCurvesMatchThoseWorkedOutEachTime) {
  HBRUSH red = CreateSolidBrush(kRed);
  HGDIOBJ old_brush = SelectObject(dc, red);
  auto draw_all = [&] {
    RECT all{0, 0, kWidth, kHeight};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    HRGN clip = CreateRectRgn(5, 7, kWidth - 9, kHeight - 4);
    for (int pass = 0; pass < 3; ++pass) {
      SetROP2(dc, pass == 1 ? R2_XORPEN : R2_COPYPEN);
      SelectClipRgn(dc, pass == 2 ? clip : nullptr);
      for (int size = 1; size <= 24; ++size) {
        const int x = (size * 7 + pass * 5) % (kWidth - 26), y = (size * 5 + pass * 3) % (kHeight - 26);
        Ellipse(dc, x, y, x + size, y + size);
        Ellipse(dc, x + 1, y + 2, x + 1 + size + 3, y + 2 + size);
        Ellipse(dc, x + 2, y + 1, x + 2 + size, y + 1 + size / 2 + 1);
        // Across the left and top, and the right and bottom edges.
        Ellipse(dc, -size / 2 - 1, y, size / 2 + size % 3, y + size);
        Ellipse(dc, x, -size / 2, x + size + 1, size / 2 + 2);
        Ellipse(dc, kWidth - size / 2, kHeight - size / 3 - 1, kWidth - size / 2 + size, kHeight - size / 3 + size);
      }
    }
    SetROP2(dc, R2_COPYPEN);
    SelectClipRgn(dc, nullptr);
    DeleteObject(clip);
    return Snapshot();
  };
  for (int width : {0, 1, 2, 3, 4, 5, -1}) {
    SCOPED_TRACE(width);
    HPEN pen = width == 0   ? static_cast<HPEN>(GetStockObject(NULL_PEN))
               : width < 0 ? CreatePen(PS_DASH, 1, kBlack)
                           : CreatePen(PS_SOLID, width, kBlack);
    HGDIOBJ old_pen = SelectObject(dc, pen);
    ce::gdi::KeepEllipseShapes(false);
    const std::vector<COLORREF> worked_out = draw_all();
    ce::gdi::KeepEllipseShapes(true);
    const std::vector<COLORREF> first = draw_all();
    const std::vector<COLORREF> again = draw_all();  // every size kept by now
    EXPECT_EQ(std::count(worked_out.begin(), worked_out.end(), kWhite) < kWidth * kHeight / 2, true);
    EXPECT_EQ(worked_out, first);
    EXPECT_EQ(worked_out, again);
    SelectObject(dc, old_pen);
    if (width != 0) DeleteObject(pen);
  }
  SelectObject(dc, old_brush);
  DeleteObject(red);
}

// A pattern brush's tile lies from the brush origin on, whole and repeated, wherever a shape is
// filled with it: a tile of an odd size and all different colours, in copy mode and in XOR mode
// over black, and across more than one fill (the later fills reuse what the first prepared).
TEST_F(DrawingTest, PatternBrushTilesFromTheBrushOrigin) {
  constexpr int kTw = 3, kTh = 5;
  std::uint32_t bits[kTw * kTh];
  for (int i = 0; i < kTw * kTh; ++i) bits[i] = 0x101010u * static_cast<std::uint32_t>(i + 1) ^ 0x0000F0u * (i & 1);
  HBITMAP tile = CreateBitmap(kTw, kTh, 1, 32, bits);
  HBRUSH brush = CreatePatternBrush(tile);
  ASSERT_NE(brush, nullptr);
  SelectObject(dc, brush);
  SelectObject(dc, GetStockObject(NULL_PEN));
  SetBrushOrgEx(dc, 2, 4, nullptr);
  auto expected = [&](int x, int y) {
    const std::uint32_t p = bits[((y - 4) % kTh + kTh) % kTh * kTw + ((x - 2) % kTw + kTw) % kTw];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  };
  for (int rop : {R2_COPYPEN, R2_XORPEN, R2_COPYPEN}) {
    SCOPED_TRACE(rop);
    RECT all{0, 0, kWidth, kHeight};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    SetROP2(dc, rop);
    const POINT poly[] = {{-10, -10}, {kWidth + 10, -10}, {kWidth + 10, kHeight + 10}, {-10, kHeight + 10}};
    Polygon(dc, poly, 4);
    SetROP2(dc, R2_COPYPEN);
    int wrong = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) wrong += GetPixel(dc, x, y) != expected(x, y);
    EXPECT_EQ(wrong, 0);
  }
  SetBrushOrgEx(dc, 0, 0, nullptr);
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  SelectObject(dc, GetStockObject(BLACK_PEN));
  DeleteObject(brush);
  DeleteObject(tile);
}

TEST_F(DrawingTest, PieFillsItsWedgeCounterClockwise) {
  HBRUSH red = CreateSolidBrush(kRed);
  SelectObject(dc, red);
  SelectObject(dc, GetStockObject(NULL_PEN));
  // From the right (3 o'clock) to the top (12 o'clock): the upper right quarter.
  Pie(dc, 0, 0, 40, 40, 40, 20, 20, 0);
  EXPECT_EQ(GetPixel(dc, 30, 10), kRed);
  EXPECT_EQ(GetPixel(dc, 10, 10), kWhite);
  EXPECT_EQ(GetPixel(dc, 30, 30), kWhite);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  Arc(dc, 0, 0, 40, 40, 0, 20, 40, 20);  // the lower half of the circle's outline
  EXPECT_EQ(CountColor({0, 21, 40, 40}, kBlack) > 0, true);
  EXPECT_EQ(CountColor({0, 0, 40, 19}, kBlack), 0);
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(red);
}

TEST_F(DrawingTest, FontFacesMapToInstalledFamilies) {
  LOGFONTW lf{};
  lf.lfHeight = 20;  // cell height
  std::u16string face = u"Courier New";
  face.copy(lf.lfFaceName, face.size());
  HFONT mono = CreateFontIndirectW(&lf);
  SelectObject(dc, mono);
  SIZE narrow, wide;
  GetTextExtentPoint32W(dc, u"iiii", 4, &narrow);
  GetTextExtentPoint32W(dc, u"WWWW", 4, &wide);
  EXPECT_EQ(narrow.cx, wide.cx);  // a fixed-pitch face
  EXPECT_NEAR(narrow.cy, 20, 1);
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(mono);

  // A given width is honoured.
  LOGFONTW narrow_font{};
  narrow_font.lfHeight = 26;
  narrow_font.lfWidth = 9;
  narrow_font.lfWeight = FW_HEAVY;
  HFONT condensed = CreateFontIndirectW(&narrow_font);
  SelectObject(dc, condensed);
  TEXTMETRICW tm;
  GetTextMetricsW(dc, &tm);
  EXPECT_NEAR(tm.tmAveCharWidth, 9, 1);
  EXPECT_NEAR(tm.tmHeight, 26, 1);
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(condensed);

  // The device's faces are listed, never the host's families behind them.
  auto faces = [&](LPCWSTR face) {
    std::vector<std::u16string> names;
    EnumFontsW(dc, face, [](const LOGFONTW* lf, const TEXTMETRICW* tm, DWORD, LPARAM out) {
      EXPECT_GT(tm->tmHeight, 0);
      reinterpret_cast<std::vector<std::u16string>*>(out)->emplace_back(lf->lfFaceName);
      return 1;
    }, reinterpret_cast<LPARAM>(&names));
    return names;
  };
  EXPECT_EQ(faces(nullptr), (std::vector<std::u16string>{u"Courier New", u"Tahoma"}));
  EXPECT_EQ(faces(u"tahoma"), (std::vector<std::u16string>{u"Tahoma"}));
  EXPECT_TRUE(faces(u"DejaVu Sans").empty());
}

TEST_F(DrawingTest, DeletingASelectedObjectWaitsUntilItIsDeselected) {
  HBRUSH red = CreateSolidBrush(kRed);
  SelectObject(dc, red);
  EXPECT_TRUE(DeleteObject(red));
  RECT r{0, 0, 4, 4};
  Rectangle(dc, 0, 0, 4, 4);
  EXPECT_EQ(GetPixel(dc, 1, 1), kRed);
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(GetObjectType(red), 0u);  // gone now
  EXPECT_EQ(SelectObject(dc, red), nullptr);
  EXPECT_EQ(FillRect(dc, &r, red), 0);
  EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_BRUSH)));  // stock objects stay
  EXPECT_EQ(GetObjectType(GetStockObject(BLACK_BRUSH)), static_cast<DWORD>(OBJ_BRUSH));
}

TEST_F(DrawingTest, PatternBrushFromDibTilesFromTheBrushOrigin) {
  // 8 x 8 one byte a pixel, index 0 black, index 1 the colour, alternating rows.
  struct {
    BITMAPINFOHEADER h;
    RGBQUAD colors[2];
    BYTE pixels[64];
  } dib{};
  dib.h = {sizeof(BITMAPINFOHEADER), 8, 8, 1, 8, BI_RGB, 0, 0, 0, 2, 0};
  dib.colors[1] = {0, 255, 255, 0};  // yellow
  for (int y = 0; y < 8; ++y)  // bottom-up: image row y is memory row 7 - y
    for (int x = 0; x < 8; ++x) dib.pixels[(7 - y) * 8 + x] = static_cast<BYTE>((x + y) % 2 == 0);
  HBRUSH checker = CreateDIBPatternBrushPt(&dib, DIB_RGB_COLORS);
  ASSERT_NE(checker, nullptr);
  RECT r{0, 0, 16, 16};
  FillRect(dc, &r, checker);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 0));
  EXPECT_EQ(GetPixel(dc, 1, 0), kBlack);
  EXPECT_EQ(GetPixel(dc, 9, 1), RGB(255, 255, 0));
  DeleteObject(checker);
}

TEST_F(DrawingTest, RecorderListsTheCallsMadeOnTheDC) {
  ce::gdi::CallRecorder recorder;
  ce::gdi::AttachRecorder(dc, &recorder);
  Rectangle(dc, 1, 2, 3, 4);
  TextOutW(dc, 5, 6, u"Hi", 2);
  MoveToEx(dc, 0, 0, nullptr);
  LineTo(dc, 9, 9);
  ce::gdi::AttachRecorder(dc, nullptr);
  Rectangle(dc, 0, 0, 1, 1);
  ASSERT_EQ(recorder.calls.size(), 3u);
  EXPECT_EQ(recorder.calls[0], "Rectangle(1,2,3,4)");
  EXPECT_EQ(recorder.calls[1], "TextOutW(5,6,\"Hi\")");
  EXPECT_EQ(recorder.Count("LineTo"), 1);
  EXPECT_TRUE(recorder.points.empty());
  // Asked to, it keeps the points of polylines and polygons in call order.
  recorder.Clear();
  recorder.keepPoints = true;
  ce::gdi::AttachRecorder(dc, &recorder);
  const POINT line[] = {{1, 1}, {5, 1}, {5, 7}};
  const POINT area[] = {{2, 2}, {9, 2}, {9, 9}, {2, 9}};
  Polyline(dc, line, 3);
  Polygon(dc, area, 4);
  ce::gdi::AttachRecorder(dc, nullptr);
  ASSERT_EQ(recorder.points.size(), 2u);
  EXPECT_EQ(recorder.calls[1], "Polygon(4)");
  EXPECT_EQ(recorder.points[0].size(), 3u);
  EXPECT_EQ(recorder.points[1][2].x, 9);
  EXPECT_EQ(recorder.points[1][3].y, 9);
  // And how each call drew: the pen and brush then selected, FillRect's own brush, the font's
  // height and a DrawTextW's rectangle.
  recorder.Clear();
  ce::gdi::AttachRecorder(dc, &recorder);
  std::uint32_t bits[4] = {0xFF0000u, 0x00FF00u, 0x0000FFu, 0xFFFFFFu};
  HBITMAP tile = CreateBitmap(2, 2, 1, 32, bits);
  HBRUSH pattern = CreatePatternBrush(tile);
  HPEN dashed = CreatePen(PS_DASH, 1, kBlack);
  HPEN wide = CreatePen(PS_SOLID, 3, kBlack);
  LOGFONTW lf{};
  lf.lfHeight = -20;
  HFONT font = CreateFontIndirectW(&lf);
  HGDIOBJ oldBrush = SelectObject(dc, pattern);
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
  HGDIOBJ oldFont = SelectObject(dc, font);
  Polygon(dc, area, 4);
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  SelectObject(dc, dashed);
  Polygon(dc, area, 4);
  SelectObject(dc, wide);
  Polyline(dc, line, 3);
  const RECT r{1, 2, 30, 40};
  FillRect(dc, &r, pattern);
  RECT box{3, 4, 50, 60};
  DrawTextW(dc, u"Hi", 2, &box, DT_LEFT | DT_TOP | DT_NOCLIP);
  ce::gdi::AttachRecorder(dc, nullptr);
  SelectObject(dc, oldFont);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  ASSERT_EQ(recorder.styles.size(), 5u);
  ASSERT_EQ(recorder.points.size(), 3u);
  const auto& s = recorder.styles;
  EXPECT_EQ(s[0].brushStyle, BS_PATTERN);
  EXPECT_EQ(s[0].penStyle, PS_NULL);
  EXPECT_EQ(s[0].penWidth, 0);
  EXPECT_EQ(s[1].brushStyle, BS_NULL);
  EXPECT_EQ(s[1].penStyle, PS_DASH);
  EXPECT_EQ(s[1].penWidth, 1);
  EXPECT_EQ(s[2].penStyle, PS_SOLID);
  EXPECT_EQ(s[2].penWidth, 3);
  EXPECT_EQ(s[3].brushStyle, BS_PATTERN);  // FillRect's own brush, not the DC's hollow one
  EXPECT_EQ(s[4].fontHeight, 20);
  EXPECT_EQ(s[4].box.left, 3);
  EXPECT_EQ(s[4].box.bottom, 60);
  DeleteObject(font);
  DeleteObject(wide);
  DeleteObject(dashed);
  DeleteObject(pattern);
  DeleteObject(tile);
}

TEST_F(DrawingTest, BadHandlesAndArgumentsFailCleanly) {
  EXPECT_FALSE(Rectangle(nullptr, 0, 0, 1, 1));
  EXPECT_FALSE(Polygon(dc, nullptr, 3));
  EXPECT_FALSE(Polyline(dc, nullptr, 0));
  EXPECT_EQ(GetPixel(dc, -1, 0), CLR_INVALID);
  EXPECT_EQ(GetPixel(dc, kWidth, 0), CLR_INVALID);
  EXPECT_EQ(SetPixel(dc, 0, kHeight, kRed), CLR_INVALID);
  EXPECT_EQ(SelectObject(dc, reinterpret_cast<HGDIOBJ>(0x1234)), nullptr);
  EXPECT_FALSE(DeleteObject(reinterpret_cast<HGDIOBJ>(0x1234)));
  EXPECT_EQ(CreatePen(99, 1, 0), nullptr);
  // Far-away coordinates draw what falls on the bitmap and nothing else.
  POINT far[] = {{-2000000000, 5}, {2000000000, 5}};
  EXPECT_TRUE(Polyline(dc, far, 2));
  EXPECT_EQ(CountColor({0, 5, kWidth, 6}, kBlack), kWidth);
}
