// The small records a theme element is read into: a position, a colour, a font, a text line, an
// image and a named text. Every integer field holds -1 for a value the theme does not give; each
// user of a record applies its own default for such a field.
#pragma once

#include <string>
#include <vector>

#include "platform/base/types.h"

// x, y, cx (width), cy (height), from the attributes of the same names.
struct ThemePosition {
  int x = -1;
  int y = -1;
  int cx = -1;
  int cy = -1;
};
void ResetPosition(ThemePosition& position);

// r, g, b, from the attributes of the same names. A colour is given when r is not negative.
struct ThemeRgb {
  int r = -1;
  int g = -1;
  int b = -1;
};
void ResetRgb(ThemeRgb& rgb);
inline bool IsGiven(const ThemeRgb& rgb) { return rgb.r >= 0; }
// The colour value from the low byte of each component.
inline COLORREF ToColorRef(const ThemeRgb& rgb) {
  return static_cast<COLORREF>((rgb.r & 0xFF) | ((rgb.g & 0xFF) << 8) | ((rgb.b & 0xFF) << 16));
}

// A font: height, weight (700 bold; attribute "fontbold" read as a number), face and colour.
class CFontDescription {
 public:
  CFontDescription() = default;
  virtual ~CFontDescription() = default;
  CFontDescription(const CFontDescription&) = default;
  CFontDescription& operator=(const CFontDescription&) = default;

  int m_size = -1;
  int m_weight = -1;
  std::u16string m_family;
  ThemeRgb m_rgb;
};

// A new font of `height`, `weight` and `face` (ClearType, the default character set); the caller
// deletes it.
HFONT CreateFontOf(int height, int weight, const std::u16string& face);
// The font `font` describes, with `default_height`, bold and Tahoma for what it does not give.
HFONT CreateThemeFont(const CFontDescription& font, int default_height);
// The font of CreateThemeFont made smaller, a pixel at a time, until `text` on one line is no wider
// than `room` on `hdc` (never below 1 pixel); `height` gets the height chosen and `fits` whether the
// text then fits. The caller deletes the font.
HFONT CreateFittingFont(const CFontDescription& font, int default_height, HDC hdc, const std::u16string& text,
                        int room, int& height, bool& fits);

// The smallest text height, in pixels on the 96-dpi screens (twice it on the 192-dpi ones), that
// is still read: three quarters of the skin's 12-pixel texts. A line is made no smaller than that;
// past it, its end is shortened with "...".
inline constexpr int kLegibleTextHeight = 9;

// How a line was last drawn: its text, its room, the font's height, the rows it was drawn on, and
// whether every letter was; a row's height.
struct CDrawnLine {
  std::u16string text;
  RECT room{};
  int height = 0;
  std::vector<std::u16string> rows;
  bool whole = false;
  int rowHeight = 0;
};
// Draws `text` in `room` laid out by TeskaUtils' FitTextInBox (one row, else two broken at a
// space or after a character of `breaks_after`, made smaller down to `min_height`, only there
// shortened at its end), each row across as `format` says (DT_LEFT, DT_CENTER) and the rows at the
// top, middle or bottom of the room (DT_TOP, DT_VCENTER, DT_BOTTOM), in the text colour already
// set; the font is put back.
CDrawnLine DrawFittingText(HDC hdc, const CFontDescription& font, int default_height, int min_height,
                           const std::u16string& text, const char16_t* breaks_after, const RECT& room, UINT format);

// A line of text: where (a rectangle) and in which font.
class CTextState {
 public:
  CTextState() = default;
  ~CTextState() = default;

  ThemePosition m_position;
  CFontDescription m_font;
};

// A placed text: for an image, the file name, its placement inside its owner and its
// transparent colour (not given = the colour of the image's pixel (1, 1)).
struct CTextHolder {
  ThemePosition m_position;
  std::u16string m_text;
  ThemeRgb m_rgb;
};

// A named text of a button or bar: id, rectangle and font.
class CButtonText {
 public:
  CButtonText() = default;
  virtual ~CButtonText() = default;
  CButtonText(const CButtonText&) = default;
  CButtonText& operator=(const CButtonText&) = default;

  std::u16string m_id;
  ThemePosition m_position;
  CFontDescription m_font;
};
