// Whether a window is painted: a test that takes a screenshot, or reads pixels, waits for this
// (the window's own thread paints it) rather than sleeping.
#pragma once

#include "platform/window/window.h"

namespace ce::testing {

// Whether `hwnd` and every window inside it are painted: no part of them waits to be painted.
inline bool Painted(HWND hwnd) {
  if (GetUpdateRect(hwnd, nullptr, FALSE)) return false;
  for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    if (!Painted(child)) return false;
  return true;
}

}  // namespace ce::testing
