#include "velomar/ui/ThemeRecords.h"

#include <algorithm>

#include "platform/gdi/gdi.h"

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
