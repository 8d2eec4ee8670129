// The process-wide image caches of the buttons (UI thread only): file name -> bitmap, and
// (file name, size) -> resized bitmap. Entries stay until the program's exit releases them.
#include <vector>

#include "platform/gdi/gdi.h"
#include "teskautils/TeskaUtils.h"
#include "velomar/core/Config.h"
#include "velomar/ui/ButtonOwnDrawImage.h"
#include "velomar/ui/ImageCacheSeam.h"
#include "velomar/ui/ShellCalls.h"
#include "velomar/ui/Skin.h"

namespace {

struct FileCache {
  std::vector<std::u16string> names;
  std::vector<HBITMAP> bitmaps;
};
FileCache& Files() {
  static FileCache cache;
  return cache;
}
std::vector<CBitmapCacheEntry>& Scaled() {
  static std::vector<CBitmapCacheEntry> cache;
  return cache;
}
int g_fileLoads = 0;

HBITMAP LoadFile(const std::u16string& path) {
  ++g_fileLoads;
  return velomar::ui::ShellLoadImageFile(path.c_str());
}

// A new bitmap of `cx` x `cy` holding `bitmap` (whose measures are `info`) stretched to fill it,
// pixel for pixel (a key colour stays exact); 0 when it cannot be made. `bitmap` is left as it is.
HBITMAP Stretched(HBITMAP bitmap, const BITMAP& info, int cx, int cy) {
  HBITMAP stretched = CreateBitmap(cx, cy, info.bmPlanes, info.bmBitsPixel, nullptr);
  if (!stretched) return nullptr;
  HDC screen = GetDC(nullptr);
  HDC src = CreateCompatibleDC(screen);
  HDC dst = CreateCompatibleDC(screen);
  HGDIOBJ old_src = SelectObject(src, bitmap);
  HGDIOBJ old_dst = SelectObject(dst, stretched);
  StretchBlt(dst, 0, 0, cx, cy, src, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
  SelectObject(src, old_src);
  SelectObject(dst, old_dst);
  DeleteDC(src);
  DeleteDC(dst);
  ReleaseDC(nullptr, screen);
  return stretched;
}

// `bitmap` at `scale` times its size; the bitmap itself when the scale is 1 or the copy cannot be
// made, which then replaces it.
HBITMAP Enlarged(HBITMAP bitmap, int scale) {
  BITMAP info{};
  if (!bitmap || scale <= 1 || GetObjectW(bitmap, sizeof(info), &info) == 0) return bitmap;
  HBITMAP large = Stretched(bitmap, info, info.bmWidth * scale, info.bmHeight * scale);
  if (!large) return bitmap;
  DeleteObject(bitmap);
  return large;
}

}  // namespace

HBITMAP CButtonOwnDrawImage::LoadImage(const std::u16string& file) {
  FileCache& cache = Files();
  for (std::size_t i = 0; i < cache.names.size(); ++i) {
    if (cache.names[i] == file) return cache.bitmaps[i];
  }
  const std::u16string folder = CSkin::CurrentThemeFolder();
  HBITMAP bitmap = LoadFile(folder + file);
  if (!bitmap) bitmap = LoadFile(folder + u"question.png");
  // Pictures of a folder drawn at more than its own size (the square one at 480 x 480) are kept at
  // the size they are drawn at, as the skin's measures are read.
  bitmap = Enlarged(bitmap, CSkin::SkinScale());
  // The fallback (or 0) is kept under the requested name: the file is not looked for again.
  cache.names.push_back(file);
  cache.bitmaps.push_back(bitmap);
  return bitmap;
}

HBITMAP CButtonOwnDrawImage::GetImage(const std::u16string& file, int cx, int cy) {
  std::vector<CBitmapCacheEntry>& scaled = Scaled();
  const CBitmapCacheEntry wanted(nullptr, cx, cy, file);
  for (const CBitmapCacheEntry& entry : scaled) {
    if (entry == wanted) return entry.m_bitmap;
  }
  HBITMAP loaded = LoadImage(file);
  BITMAP info{};
  if (!loaded || GetObjectW(loaded, sizeof(info), &info) == 0) return loaded;
  if ((info.bmWidth == cx && info.bmHeight == cy) || cx <= 0 || cy <= 0) return loaded;
  HBITMAP resized = Stretched(loaded, info, cx, cy);
  if (!resized) return loaded;
  scaled.emplace_back(resized, cx, cy, file);
  return resized;
}

void CButtonOwnDrawImage::ReleaseImageCaches() {
  FileCache& cache = Files();
  for (HBITMAP bitmap : cache.bitmaps) {
    if (bitmap) DeleteObject(bitmap);
  }
  cache.names.clear();
  cache.bitmaps.clear();
  for (const CBitmapCacheEntry& entry : Scaled()) DeleteObject(entry.m_bitmap);
  Scaled().clear();
}

namespace velomar::seam {
int ImageFileLoads() { return g_fileLoads; }
std::size_t ScaledImageCount() { return Scaled().size(); }
void ClearImageCaches() {
  CButtonOwnDrawImage::ReleaseImageCaches();
  g_fileLoads = 0;
}
}  // namespace velomar::seam
