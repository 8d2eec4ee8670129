// A text laid out whole in a box: one row, two rows at the break that leaves the wider row
// narrowest, a smaller font, and only below the legible size the end shortened with "...".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/text/utf.h"
#include "teskautils/TextFit.h"

namespace {

class TextFitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dc_ = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc_, nullptr);
  }
  void TearDown() override { DeleteDC(dc_); }

  static LOGFONTW Face(int height) {
    LOGFONTW face{};
    face.lfHeight = height;
    face.lfWeight = 700;
    const std::u16string name = u"Tahoma";
    std::copy(name.begin(), name.end(), face.lfFaceName);
    return face;
  }
  int Width(const std::u16string& text, int height) {
    const LOGFONTW face = Face(height);
    HFONT font = CreateFontIndirectW(&face);
    HGDIOBJ old = SelectObject(dc_, font);
    SIZE extent{};
    GetTextExtentPoint32W(dc_, text.c_str(), static_cast<int>(text.size()), &extent);
    SelectObject(dc_, old);
    DeleteObject(font);
    return extent.cx;
  }
  int RowHeight(int height) {
    const LOGFONTW face = Face(height);
    HFONT font = CreateFontIndirectW(&face);
    HGDIOBJ old = SelectObject(dc_, font);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc_, &tm);
    SelectObject(dc_, old);
    DeleteObject(font);
    return tm.tmHeight;
  }
  // The rows as drawn.
  std::vector<std::u16string> Fit(const std::u16string& text, const WCHAR* breaks, int start, int min, int width,
                                  int height, TEXTFIT& fit) {
    const LOGFONTW face = Face(start);
    HFONT font = FitTextInBox(dc_, &face, min, text.c_str(), breaks, width, height, &fit);
    EXPECT_NE(font, nullptr);
    DeleteObject(font);
    std::vector<std::u16string> rows;
    for (int row = 0; row < fit.rows; ++row) {
      WCHAR buffer[600];
      FittedRowText(text.c_str(), &fit, row, buffer, 600);
      rows.emplace_back(buffer);
    }
    return rows;
  }

  HDC dc_ = nullptr;
};

TEST_F(TextFitTest, OneRowTwoRowsThenASmallerFontThenTheEndShortened) {
  const std::u16string place = u"Oficina de Barcelona - Jornada de mañana";
  const int row16 = RowHeight(16);
  struct Case {
    const char* what;
    std::u16string text;
    const WCHAR* breaks;
    int width, height;
    std::vector<std::u16string> rows;  // expected rows, "..." included
    int size;                          // expected font height, 0: not checked
    bool whole;
  };
  const std::vector<Case> cases = {
      {"fits one row at its size", u"Casa", nullptr, 200, 2 * row16, {u"Casa"}, 16, true},
      {"two rows, the dash kept with the first", place, nullptr, Width(u"Oficina de Barcelona -", 16) + 2, 2 * row16,
       {u"Oficina de Barcelona -", u"Jornada de mañana"}, 16, true},
      {"a colon ends the first row", u"Celda:268435455", u":", Width(u"268435455", 16) + 1, 2 * row16,
       {u"Celda:", u"268435455"}, 16, true},
      {"no break without one asked for: smaller", u"Celda:268435455", nullptr, Width(u"Celda:268435455", 12), 2 * row16,
       {u"Celda:268435455"}, 12, true},
      {"one row too low for two: smaller", place, nullptr, Width(place, 11), row16, {place}, 11, true},
      {"at the legible size the end shortened", place, nullptr, Width(u"Oficina de", 9), RowHeight(9),
       {}, 9, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TEXTFIT fit{};
    const auto rows = Fit(c.text, c.breaks, 16, 9, c.width, c.height, fit);
    if (!c.rows.empty()) {
      ASSERT_EQ(rows.size(), c.rows.size());
      for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(ce::text::ToUtf8(rows[i]), ce::text::ToUtf8(c.rows[i]));
    }
    if (c.size) {
      EXPECT_EQ(fit.height, c.size);
    }
    EXPECT_EQ(fit.whole != FALSE, c.whole);
    EXPECT_LE(fit.rows * fit.rowHeight, c.height);
    // Every row within the width, and the shown letters the text's first ones.
    for (const auto& row : rows) EXPECT_LE(Width(row, fit.height), c.width) << ce::text::ToUtf8(row);
    if (!c.whole) {
      ASSERT_TRUE(rows.back().ends_with(u"...")) << ce::text::ToUtf8(rows.back());
      const std::u16string kept = rows.back().substr(0, rows.back().size() - 3);
      EXPECT_EQ(c.text.rfind(kept, 0), 0u) << ce::text::ToUtf8(kept);
      EXPECT_FALSE(kept.empty());
    }
  }
}

TEST_F(TextFitTest, TheLongestTextFillsTwoRowsFromItsFirstLetter) {
  std::u16string text;
  while (text.size() < 258) text += u"Oficina de Barcelona del distrito de Sant Martí, ";
  text.resize(258);
  const int width = 190, height = 2 * RowHeight(9) + 1;
  TEXTFIT fit{};
  const auto rows = Fit(text, nullptr, 12, 9, width, height, fit);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(fit.height, 9);
  EXPECT_FALSE(fit.whole);
  // The first row ends at a space, the second goes on from the next word and ends in "...".
  EXPECT_EQ(text.rfind(rows[0] + u" ", 0), 0u) << ce::text::ToUtf8(rows[0]);
  ASSERT_TRUE(rows[1].ends_with(u"..."));
  const std::u16string rest = rows[1].substr(0, rows[1].size() - 3);
  EXPECT_EQ(text.find(rest), rows[0].size() + 1) << ce::text::ToUtf8(rest);
  for (const auto& row : rows) EXPECT_LE(Width(row, 9), width) << ce::text::ToUtf8(row);
  // Each row as full as the width allows: one word more would not fit.
  const std::u16string next_word = text.substr(rows[0].size() + 1, text.find(u' ', rows[0].size() + 1) - rows[0].size() - 1);
  EXPECT_GT(Width(rows[0] + u" " + next_word, 9), width);
}

TEST_F(TextFitTest, OddInputsGiveALayoutAndNoOverrun) {
  TEXTFIT fit{};
  // Nothing to lay out: one empty row, whole.
  auto rows = Fit(u"", nullptr, 12, 9, 100, 20, fit);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_TRUE(rows[0].empty());
  EXPECT_TRUE(fit.whole);
  // A box lower than the legible size: the largest size whose row it holds, shortened.
  rows = Fit(u"Oficina de Barcelona", nullptr, 12, 9, 40, RowHeight(6), fit);
  EXPECT_LE(fit.rowHeight, RowHeight(6));
  EXPECT_EQ(fit.rows, 1);
  EXPECT_FALSE(fit.whole);
  // A box of no width: the first letter's place at least, never a negative length.
  rows = Fit(u"Oficina", nullptr, 12, 9, 0, 40, fit);
  for (int row = 0; row < fit.rows; ++row) EXPECT_GE(fit.length[row], 0);
  // A character beyond the 16-bit plane is never cut in two.
  std::u16string pairs;
  for (int i = 0; i < 40; ++i) pairs += u"\U0001F3E0";
  rows = Fit(pairs, nullptr, 12, 9, 60, RowHeight(9), fit);
  ASSERT_EQ(rows.size(), 1u);
  const std::u16string kept = rows[0].substr(0, rows[0].size() - 3);
  EXPECT_EQ(kept.size() % 2, 0u);
  // The row copied into a buffer too small for it is cut and terminated.
  WCHAR small[4];
  EXPECT_EQ(FittedRowText(u"Oficina", &fit, 0, small, 4), 3);
  EXPECT_EQ(small[3], 0);
  EXPECT_EQ(FittedRowText(u"Oficina", &fit, 5, small, 4), 0);
  EXPECT_EQ(FitTextInBox(dc_, nullptr, 9, u"x", nullptr, 10, 10, &fit), nullptr);
}

}  // namespace
