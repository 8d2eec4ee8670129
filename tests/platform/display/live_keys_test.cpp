// The keys typed at the live window reach the focused window as its characters: SDL's key events
// (pushed as the keyboard would give them, on SDL's dummy video driver, which needs no display)
// become WM_KEYDOWN, and the message loop's translation the characters of a file name, its "."
// among them.
#include <gtest/gtest.h>

#include <SDL.h>
#include <stdlib.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/display/display.h"
#include "platform/testing/device_test.h"
#include "platform/window/window.h"

namespace {

std::u16string g_typed;

LRESULT TypedProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == WM_CHAR) {
    g_typed += static_cast<char16_t>(wparam);
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wparam, lparam);
}

void Press(SDL_Keycode key) {
  for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
}

class LiveKeys : public ce::testing::DeviceTest {};

TEST_F(LiveKeys, AFileNameTypedAtTheLiveWindowKeepsItsPunctuation) {
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  ASSERT_TRUE(ce::display::UseLiveWindow(1));
  WNDCLASSW wc{};
  wc.lpfnWndProc = TypedProc;
  wc.lpszClassName = u"Typed";
  ASSERT_NE(RegisterClassW(&wc), 0);
  HWND window = CreateWindowExW(0, u"Typed", u"typed", WS_VISIBLE, 0, 0, 100, 80, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  SetFocus(window);
  g_typed.clear();
  // "bk1.db", then the other punctuation: the keyboard's "," and "-", the number pad's "." and "-".
  for (const SDL_Keycode key : {SDLK_b, SDLK_k, SDLK_1, SDLK_PERIOD, SDLK_d, SDLK_b, SDLK_COMMA, SDLK_MINUS,
                                SDLK_KP_PERIOD, SDLK_KP_MINUS})
    Press(key);
  const std::u16string expected = u"bk1.db,-.-";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (g_typed.size() < expected.size() && std::chrono::steady_clock::now() < deadline) {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(g_typed, expected);
  DestroyWindow(window);
  UnregisterClassW(u"Typed", nullptr);
}

}  // namespace
