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

HFONT CreateFittingBlock(const CFontDescription& font, int default_height, HDC hdc, const std::u16string& text,
                         int width, int height, CFittedText& fitted) {
  const int weight = font.m_weight >= 0 ? font.m_weight : 700;
  const std::u16string face = font.m_family.empty() ? u"Tahoma" : font.m_family;
  const auto width_of = [hdc](const std::u16string& row) {
    SIZE extent{};
    GetTextExtentPoint32W(hdc, row.c_str(), static_cast<int>(row.size()), &extent);
    return static_cast<int>(extent.cx);
  };
  for (int size = font.m_size >= 0 ? font.m_size : default_height;; --size) {
    HFONT made = CreateFontOf(size, weight, face);
    HGDIOBJ old = SelectObject(hdc, made);
    TEXTMETRICW tm{};
    GetTextMetricsW(hdc, &tm);
    fitted = CFittedText{};
    fitted.height = size;
    fitted.rowHeight = tm.tmHeight;
    if (width_of(text) <= width && tm.tmHeight <= height) {
      fitted.rows = {text};
      fitted.fits = true;
    } else if (2 * tm.tmHeight <= height) {
      int best = -1;
      for (std::size_t at = text.find_first_of(u" :"); at != std::u16string::npos;
           at = text.find_first_of(u" :", at + 1)) {
        // A space is left out, a colon ends the first row.
        const std::size_t end = text[at] == u':' ? at + 1 : at;
        std::u16string first = text.substr(0, end), second = text.substr(at + 1);
        while (!first.empty() && first.back() == u' ') first.pop_back();
        while (!second.empty() && second.front() == u' ') second.erase(0, 1);
        if (first.empty() || second.empty()) continue;
        const int wider = std::max(width_of(first), width_of(second));
        if (wider <= width && (best < 0 || wider < best)) {
          best = wider;
          fitted.rows = {first, second};
        }
      }
      fitted.fits = best >= 0;
    }
    SelectObject(hdc, old);
    if (fitted.fits || size <= 1) {
      if (fitted.rows.empty()) fitted.rows = {text};
      return made;
    }
    DeleteObject(made);
  }
}
