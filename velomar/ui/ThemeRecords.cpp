#include "velomar/ui/ThemeRecords.h"

#include <algorithm>

#include "platform/gdi/gdi.h"
#include "teskautils/TextFit.h"

void ResetPosition(ThemePosition& position) { position = ThemePosition{}; }

void ResetRgb(ThemeRgb& rgb) { rgb = ThemeRgb{}; }

HFONT CreateFontOf(int height, int weight, const std::u16string& face) {
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfQuality = CLEARTYPE_QUALITY;
  const std::size_t n = std::min<std::size_t>(face.size(), LF_FACESIZE - 1);
  std::copy_n(face.data(), n, lf.lfFaceName);
  lf.lfFaceName[n] = 0;
  return CreateFontIndirectW(&lf);
}

HFONT CreateThemeFont(const CFontDescription& font, int default_height) {
  return CreateFontOf(font.m_size >= 0 ? font.m_size : default_height, font.m_weight >= 0 ? font.m_weight : 700,
                      font.m_family.empty() ? u"Tahoma" : font.m_family);
}

HFONT CreateFittingFont(const CFontDescription& font, int default_height, HDC hdc, const std::u16string& text,
                        int room, int& height, bool& fits) {
  const int weight = font.m_weight >= 0 ? font.m_weight : 700;
  const std::u16string face = font.m_family.empty() ? u"Tahoma" : font.m_family;
  height = font.m_size >= 0 ? font.m_size : default_height;
  for (;;) {
    HFONT made = CreateFontOf(height, weight, face);
    HGDIOBJ old = SelectObject(hdc, made);
    SIZE extent{};
    GetTextExtentPoint32W(hdc, text.c_str(), static_cast<int>(text.size()), &extent);
    SelectObject(hdc, old);
    fits = extent.cx <= room;
    if (fits || height <= 1) return made;
    DeleteObject(made);
    --height;
  }
}

namespace {

// The font `font` describes laid out by FitTextInBox.
HFONT Fit(const CFontDescription& font, int default_height, int min_height, HDC hdc, const std::u16string& text,
          const char16_t* breaks_after, int width, int height, TEXTFIT& fit) {
  LOGFONTW face{};
  face.lfHeight = font.m_size >= 0 ? font.m_size : default_height;
  face.lfWeight = font.m_weight >= 0 ? font.m_weight : 700;
  face.lfCharSet = DEFAULT_CHARSET;
  face.lfQuality = CLEARTYPE_QUALITY;
  const std::u16string family = font.m_family.empty() ? u"Tahoma" : font.m_family;
  const std::size_t n = std::min<std::size_t>(family.size(), LF_FACESIZE - 1);
  std::copy_n(family.data(), n, face.lfFaceName);
  face.lfFaceName[n] = 0;
  fit = TEXTFIT{};
  return FitTextInBox(hdc, &face, min_height, text.c_str(), breaks_after, width, height, &fit);
}

// The rows of `fit` as drawn.
std::vector<std::u16string> Rows(const std::u16string& text, const TEXTFIT& fit) {
  std::vector<std::u16string> rows;
  for (int row = 0; row < fit.rows; ++row) {
    std::u16string shown(static_cast<std::size_t>(std::max(fit.length[row], 0)) + 4, u'\0');
    shown.resize(static_cast<std::size_t>(FittedRowText(text.c_str(), &fit, row, shown.data(),
                                                        static_cast<int>(shown.size()))));
    rows.push_back(std::move(shown));
  }
  return rows;
}

}  // namespace

CDrawnLine DrawFittingText(HDC hdc, const CFontDescription& font, int default_height, int min_height,
                           const std::u16string& text, const char16_t* breaks_after, const RECT& room, UINT format) {
  TEXTFIT fit{};
  HFONT made = Fit(font, default_height, min_height, hdc, text, breaks_after, room.right - room.left,
                   room.bottom - room.top, fit);
  HGDIOBJ old = SelectObject(hdc, made);
  DrawFittedText(hdc, text.c_str(), &fit, &room, format);
  SelectObject(hdc, old);
  DeleteObject(made);
  return CDrawnLine{text, room, fit.height, Rows(text, fit), fit.whole != FALSE, fit.rowHeight};
}
