// A picture the program or the screen saved (PNG), read back pixel by pixel.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/images.h"

namespace cumulor_test {

class Picture {
 public:
  explicit Picture(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
    bitmap_ = bytes.empty() ? nullptr : ce::gdi::BitmapFromImageData(bytes.data(), bytes.size());
    if (bitmap_) {
      dc_ = CreateCompatibleDC(nullptr);
      old_ = SelectObject(dc_, bitmap_);
    }
  }
  ~Picture() {
    if (!dc_) return;
    SelectObject(dc_, old_);
    DeleteDC(dc_);
    DeleteObject(bitmap_);
  }
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;
  bool Loaded() const { return dc_ != nullptr; }
  COLORREF At(int x, int y) const { return GetPixel(dc_, x, y); }
  // Rows of the area that are black from one of its first four columns on for at least `length`
  // pixels: the title band of a box at the area's left edge (a line is one row).
  int BlackBandRows(const RECT& area, int length) const {
    int rows = 0;
    for (int y = area.top; y < area.bottom; ++y) {
      for (int start = area.left; start < area.left + 4; ++start) {
        int run = 0;
        while (start + run < area.right && At(start + run, y) == RGB(0, 0, 0)) ++run;
        if (run >= length) {
          ++rows;
          break;
        }
      }
    }
    return rows;
  }

 private:
  HBITMAP bitmap_ = nullptr;
  HDC dc_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

}  // namespace cumulor_test
