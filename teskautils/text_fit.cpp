// A text laid out whole in a box: one row, two rows, a smaller font, and only past the smallest
// size that is read, the end shortened with "...".
#include "teskautils/TextFit.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/gdi/gdi.h"

namespace {

constexpr std::u16string_view kEllipsis = u"...";

int WidthOf(HDC hdc, std::u16string_view text) {
  if (text.empty()) return 0;
  SIZE extent{};
  GetTextExtentPoint32W(hdc, text.data(), static_cast<int>(text.size()), &extent);
  return static_cast<int>(extent.cx);
}

bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

// A part of the text: where it starts and how long it is.
struct Span {
  std::size_t start = 0;
  std::size_t length = 0;
};

// `span` without the spaces at its two ends.
Span Trimmed(std::u16string_view text, Span span) {
  while (span.length > 0 && IsSpace(text[span.start])) {
    ++span.start;
    --span.length;
  }
  while (span.length > 0 && IsSpace(text[span.start + span.length - 1])) --span.length;
  return span;
}

// Never between the two halves of a character beyond the 16-bit plane.
std::size_t KeptWhole(std::u16string_view text, std::size_t end) {
  if (end > 0 && end < text.size() && text[end - 1] >= 0xD800 && text[end - 1] <= 0xDBFF) --end;
  return end;
}

// The two rows the text may break into at `at`: a space is left out; a character of
// `breaks_after` ends the first row. No break before a dash standing alone (" - "), which would
// start the second row.
bool BreakAt(std::u16string_view text, std::u16string_view breaks_after, std::size_t at, Span& first,
             Span& second) {
  if (IsSpace(text[at])) {
    if (at + 2 < text.size() && text[at + 1] == u'-' && IsSpace(text[at + 2])) return false;
    first = Trimmed(text, Span{0, at});
    second = Trimmed(text, Span{at + 1, text.size() - at - 1});
  } else if (breaks_after.find(text[at]) != std::u16string_view::npos) {
    first = Trimmed(text, Span{0, at + 1});
    second = Trimmed(text, Span{at + 1, text.size() - at - 1});
  } else {
    return false;
  }
  return first.length > 0 && second.length > 0;
}

// The longest start of `span` that, with "..." after it, is no wider than `width`.
Span Shortened(HDC hdc, std::u16string_view text, Span span, int width) {
  std::size_t low = 0, high = span.length;
  while (low < high) {
    const std::size_t mid = (low + high + 1) / 2;
    std::u16string row(text.substr(span.start, mid));
    row += kEllipsis;
    if (WidthOf(hdc, row) <= width) low = mid;
    else high = mid - 1;
  }
  Span kept{span.start, KeptWhole(text, span.start + low) - span.start};
  while (kept.length > 0 && IsSpace(text[kept.start + kept.length - 1])) --kept.length;
  return kept;
}

// The longest start of `span` no wider than `width`, ended at a break where one fits, else at a
// letter; at least one character.
Span LongestFirstRow(HDC hdc, std::u16string_view text, std::u16string_view breaks_after, Span span, int width) {
  Span best{};
  for (std::size_t at = span.start; at < span.start + span.length; ++at) {
    Span first, second;
    if (!BreakAt(text, breaks_after, at, first, second)) continue;
    if (WidthOf(hdc, text.substr(first.start, first.length)) > width) break;
    best = first;
  }
  if (best.length > 0) return best;
  std::size_t low = 1, high = span.length;
  while (low < high) {
    const std::size_t mid = (low + high + 1) / 2;
    if (WidthOf(hdc, text.substr(span.start, mid)) <= width) low = mid;
    else high = mid - 1;
  }
  return Span{span.start, std::max<std::size_t>(KeptWhole(text, span.start + low) - span.start, 1)};
}

void SetRows(TEXTFIT* fit, std::initializer_list<Span> rows, bool whole) {
  fit->rows = 0;
  for (const Span& row : rows) {
    fit->start[fit->rows] = static_cast<int>(row.start);
    fit->length[fit->rows] = static_cast<int>(row.length);
    ++fit->rows;
  }
  fit->whole = whole ? TRUE : FALSE;
}

// The layout at one size, or false when the text needs a smaller one. `last` makes it take this
// size whatever it holds, shortening the text.
bool LayOut(HDC hdc, std::u16string_view text, std::u16string_view breaks_after, int width, int height, int row_height,
            bool last, TEXTFIT* fit) {
  const Span all = Trimmed(text, Span{0, text.size()});
  if (row_height <= height && WidthOf(hdc, text.substr(all.start, all.length)) <= width) {
    SetRows(fit, {all}, true);
    return true;
  }
  const bool two_rows = 2 * row_height <= height;
  if (two_rows) {
    int best = -1;
    Span rows[2];
    for (std::size_t at = all.start; at < all.start + all.length; ++at) {
      Span first, second;
      if (!BreakAt(text, breaks_after, at, first, second)) continue;
      const int wider = std::max(WidthOf(hdc, text.substr(first.start, first.length)),
                                 WidthOf(hdc, text.substr(second.start, second.length)));
      if (wider <= width && (best < 0 || wider < best)) {
        best = wider;
        rows[0] = first;
        rows[1] = second;
      }
    }
    if (best >= 0) {
      SetRows(fit, {rows[0], rows[1]}, true);
      return true;
    }
  }
  if (!last) return false;
  if (!two_rows) {
    SetRows(fit, {Shortened(hdc, text, all, width)}, false);
    return true;
  }
  const Span first = LongestFirstRow(hdc, text, breaks_after, all, width);
  const Span rest = Trimmed(text, Span{first.start + first.length, all.start + all.length - first.start - first.length});
  if (WidthOf(hdc, text.substr(rest.start, rest.length)) <= width) SetRows(fit, {first, rest}, true);
  else SetRows(fit, {first, Shortened(hdc, text, rest, width)}, false);
  return true;
}

}  // namespace

extern "C" HFONT FitTextInBox(HDC hdc, const LOGFONTW* font, int min_height, LPCWSTR text, LPCWSTR breaks_after,
                              int width, int height, TEXTFIT* fit) {
  if (hdc == nullptr || font == nullptr || fit == nullptr) return nullptr;
  const std::u16string_view shown = text ? std::u16string_view(text) : std::u16string_view();
  const std::u16string_view breaks = breaks_after ? std::u16string_view(breaks_after) : std::u16string_view();
  LOGFONTW face = *font;
  const int start = std::max<int>(face.lfHeight, 1);
  const int floor = std::clamp(min_height, 1, start);
  for (int size = start;; --size) {
    face.lfHeight = size;
    HFONT made = CreateFontIndirectW(&face);
    HGDIOBJ old = SelectObject(hdc, made);
    TEXTMETRICW tm{};
    GetTextMetricsW(hdc, &tm);
    *fit = TEXTFIT{};
    fit->height = size;
    fit->rowHeight = tm.tmHeight;
    // At the smallest size that is read, or, in a box too low for it, at the first size whose row
    // the box holds.
    const bool last = size <= 1 || (size <= floor && tm.tmHeight <= height);
    const bool done = LayOut(hdc, shown, breaks, width, height, tm.tmHeight, last, fit);
    SelectObject(hdc, old);
    if (done) return made;
    DeleteObject(made);
  }
}

extern "C" int FittedRowText(LPCWSTR text, const TEXTFIT* fit, int row, LPWSTR buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  buffer[0] = 0;
  if (text == nullptr || fit == nullptr || row < 0 || row >= fit->rows || row > 1) return 0;
  const std::u16string_view all(text);
  const std::size_t start = std::min<std::size_t>(static_cast<std::size_t>(std::max(fit->start[row], 0)), all.size());
  std::u16string out(all.substr(start, static_cast<std::size_t>(std::max(fit->length[row], 0))));
  if (!fit->whole && row == fit->rows - 1) out += kEllipsis;
  const std::size_t n = std::min<std::size_t>(out.size(), static_cast<std::size_t>(size) - 1);
  std::copy_n(out.data(), n, buffer);
  buffer[n] = 0;
  return static_cast<int>(n);
}

extern "C" void DrawFittedText(HDC hdc, LPCWSTR text, const TEXTFIT* fit, const RECT* box, UINT format) {
  if (hdc == nullptr || text == nullptr || fit == nullptr || box == nullptr || fit->rows <= 0) return;
  const int rows = std::min(fit->rows, 2);
  const int block = rows * fit->rowHeight;
  int top = box->top;
  if (format & DT_BOTTOM) top = box->bottom - block;
  else if (format & DT_VCENTER) top = box->top + (box->bottom - box->top - block) / 2;
  const UINT across = format & (DT_CENTER | DT_RIGHT);
  for (int row = 0; row < rows; ++row) {
    std::u16string line(static_cast<std::size_t>(std::max(fit->length[row], 0)) + kEllipsis.size() + 1, u'\0');
    line.resize(static_cast<std::size_t>(FittedRowText(text, fit, row, line.data(), static_cast<int>(line.size()))));
    RECT at{box->left, top + row * fit->rowHeight, box->right, top + (row + 1) * fit->rowHeight};
    DrawTextW(hdc, line.c_str(), -1, &at, across | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
  }
}
