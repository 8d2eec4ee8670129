// TeskaUtils: a text laid out whole in a box, for the lines both programs draw in little room
// (Velomar's location panel, title and place line, the Today item's cell and place lines).
//
// The font is made smaller a pixel at a time from the size asked for: at each size the text on one
// row, else on two broken at one of its spaces (or after one of the characters `breaks_after`
// names, which stays at the end of the first row), the break that leaves the wider row narrowest.
// Below `min_height` (the smallest size that is still read) it is not made smaller: the rows are
// filled from the first letter and the last is shortened at its end with "...". A box too low for
// one row of `min_height` takes the largest size whose row it holds.
#pragma once

#include "platform/base/types.h"
#include "platform/gdi/gdi_types.h"

extern "C" {

// How FitTextInBox laid a text out: the font's height, a row's height, one or two rows (each a
// start and a length in the text) and whether every letter is shown (else the last row is drawn
// with "..." after it).
struct TEXTFIT {
  int height;
  int rowHeight;
  int rows;
  int start[2];
  int length[2];
  BOOL whole;
};

// Lays `text` out in `width` x `height` pixels on `hdc` with the font `font` describes (its
// lfHeight, a positive pixel height, the size to start from); returns the font chosen, which the
// caller deletes, and fills `fit`. `breaks_after` may be null.
HFONT FitTextInBox(HDC hdc, const LOGFONTW* font, int min_height, LPCWSTR text, LPCWSTR breaks_after, int width,
                   int height, TEXTFIT* fit);

// Draws the rows of `fit` in `box` with the font selected in `hdc`: each row aligned as `format`
// says across (DT_LEFT, DT_CENTER, DT_RIGHT), the rows together at the top, the middle or the
// bottom of the box (DT_TOP, DT_VCENTER, DT_BOTTOM).
void DrawFittedText(HDC hdc, LPCWSTR text, const TEXTFIT* fit, const RECT* box, UINT format);

// The row `row` of `fit` as drawn, "..." included, into `buffer` of `size` characters (always
// terminated); its length.
int FittedRowText(LPCWSTR text, const TEXTFIT* fit, int row, LPWSTR buffer, int size);
}
