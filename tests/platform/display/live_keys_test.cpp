// The keys typed at the live window reach the focused window as a device's keys: SDL's events,
// pushed as a keyboard gives them (each key press with its text right behind it, on SDL's dummy
// video driver, which needs no display), become the key-downs and key-ups of the device's keys,
// Shift among them, and the message loop's translation gives the characters the keyboard's layout
// typed: capitals, the shifted punctuation, another layout's characters, an input method's text.
#include <gtest/gtest.h>

#include <SDL.h>
#include <stdlib.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "platform/display/display.h"
#include "platform/testing/device_test.h"
#include "platform/window/window.h"

namespace {

std::u16string g_typed;
std::string g_keys;  // "d" key-down, "u" key-up, "c" character, with the key or character code

LRESULT TypedProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == WM_CHAR) {
    g_typed += static_cast<char16_t>(wparam);
    g_keys += "c" + std::to_string(wparam) + " ";
    return 0;
  }
  if (msg == WM_KEYDOWN || msg == WM_KEYUP) g_keys += (msg == WM_KEYDOWN ? "d" : "u") + std::to_string(wparam) + " ";
  return DefWindowProcW(hwnd, msg, wparam, lparam);
}

SDL_Event KeyEvent(Uint32 type, SDL_Keycode sym, SDL_Scancode place) {
  SDL_Event e{};
  e.type = type;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = sym;
  e.key.keysym.scancode = place;
  return e;
}
SDL_Event TextEvent(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
  return e;
}
// Events added at once, as the keyboard's driver queues a key press and its text together.
void Queue(std::initializer_list<SDL_Event> events) {
  std::vector<SDL_Event> list(events);
  ASSERT_EQ(SDL_PeepEvents(list.data(), static_cast<int>(list.size()), SDL_ADDEVENT, 0, 0),
            static_cast<int>(list.size()))
      << SDL_GetError();
}
// A key pressed and let go; its text (empty: it typed none) right behind the press.
void Press(SDL_Keycode sym, SDL_Scancode place, const char* text) {
  if (*text)
    Queue({KeyEvent(SDL_KEYDOWN, sym, place), TextEvent(text)});
  else
    Queue({KeyEvent(SDL_KEYDOWN, sym, place)});
  Queue({KeyEvent(SDL_KEYUP, sym, place)});
}
void Shift(Uint32 type) { Queue({KeyEvent(type, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT)}); }

class LiveKeys : public ce::testing::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_TRUE(ce::display::UseLiveWindow(1));
    WNDCLASSW wc{};
    wc.lpfnWndProc = TypedProc;
    wc.lpszClassName = u"Typed";
    ASSERT_NE(RegisterClassW(&wc), 0);
    window_ = CreateWindowExW(0, u"Typed", u"typed", WS_VISIBLE, 0, 0, 100, 80, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
    SetFocus(window_);
    g_typed.clear();
    g_keys.clear();
  }
  void TearDown() override {
    DestroyWindow(window_);
    UnregisterClassW(u"Typed", nullptr);
    DeviceTest::TearDown();
  }
  // The message loop until `count` characters came (or a minute passed).
  void TypedUntil(std::size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (g_typed.size() < count && std::chrono::steady_clock::now() < deadline) {
      MSG m;
      while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  HWND window_ = nullptr;
};

TEST_F(LiveKeys, AFileNameTypedAtTheLiveWindowKeepsItsCapitalsAndPunctuation) {
  // "Bk1.db: Name_1!?" on a US keyboard, then the keyboard's ",", "-" and the number pad's "." and
  // "-".
  struct Stroke {
    SDL_Keycode sym;
    SDL_Scancode place;
    const char* text;
    bool shift;
  };
  const Stroke strokes[] = {
      {SDLK_b, SDL_SCANCODE_B, "B", true},           {SDLK_k, SDL_SCANCODE_K, "k", false},
      {SDLK_1, SDL_SCANCODE_1, "1", false},          {SDLK_PERIOD, SDL_SCANCODE_PERIOD, ".", false},
      {SDLK_d, SDL_SCANCODE_D, "d", false},          {SDLK_b, SDL_SCANCODE_B, "b", false},
      {SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, ":", true}, {SDLK_SPACE, SDL_SCANCODE_SPACE, " ", false},
      {SDLK_n, SDL_SCANCODE_N, "N", true},           {SDLK_a, SDL_SCANCODE_A, "a", false},
      {SDLK_m, SDL_SCANCODE_M, "m", false},          {SDLK_e, SDL_SCANCODE_E, "e", false},
      {SDLK_MINUS, SDL_SCANCODE_MINUS, "_", true},   {SDLK_1, SDL_SCANCODE_1, "1", false},
      {SDLK_1, SDL_SCANCODE_1, "!", true},           {SDLK_SLASH, SDL_SCANCODE_SLASH, "?", true},
      {SDLK_COMMA, SDL_SCANCODE_COMMA, ",", false},  {SDLK_MINUS, SDL_SCANCODE_MINUS, "-", false},
      {SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, ".", false}, {SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS, "-", false},
  };
  for (const Stroke& s : strokes) {
    if (s.shift) Shift(SDL_KEYDOWN);
    Press(s.sym, s.place, s.text);
    if (s.shift) Shift(SDL_KEYUP);
  }
  const std::u16string expected = u"Bk1.db: Name_1!?,-.-";
  TypedUntil(expected.size());
  EXPECT_EQ(g_typed, expected);
  // As the device sends them: Shift (16) down, "B" (66) down, its character, its key-up, Shift up.
  EXPECT_NE(g_keys.find("d16 d66 c66 u66 u16 d75 c107 u75 "), std::string::npos) << g_keys;
  EXPECT_NE(g_keys.find("d16 d186 c58 u186 u16 "), std::string::npos) << g_keys;  // ":" on VK_OEM_1
}

TEST_F(LiveKeys, OtherLayoutsAndInputMethodsTypeTheirOwnCharacters) {
  // A German keyboard: Shift+"." types ":", the key right of "L" types "ö" (its place: VK_OEM_1),
  // a dead key types nothing. A French one's digit row types "&" unshifted (the key stays "1").
  Shift(SDL_KEYDOWN);
  Press(SDLK_PERIOD, SDL_SCANCODE_PERIOD, ":");
  Shift(SDL_KEYUP);
  Press(0xF6, SDL_SCANCODE_SEMICOLON, "\xC3\xB6");
  Press(SDLK_CARET, SDL_SCANCODE_GRAVE, "");
  Press(SDLK_AMPERSAND, SDL_SCANCODE_1, "&");
  // An input method's text that comes after its key (the key waits for it), and text alone.
  Press(SDLK_e, SDL_SCANCODE_E, "");
  Queue({TextEvent("\xC3\xA9")});
  Queue({TextEvent("\xC3\xA0")});
  const std::u16string expected = u":\u00F6&\u00E9\u00E0";
  TypedUntil(expected.size());
  EXPECT_EQ(g_typed, expected);
  EXPECT_NE(g_keys.find("d190 c58 u190 "), std::string::npos) << g_keys;          // ":" on the "." key
  EXPECT_NE(g_keys.find("d186 c246 u186 "), std::string::npos) << g_keys;         // "ö"
  EXPECT_NE(g_keys.find("d49 c38 u49 "), std::string::npos) << g_keys;            // "&" on "1"
  EXPECT_NE(g_keys.find("d69 u69 d69 c233 u69 "), std::string::npos) << g_keys;   // "é" with "E"
  EXPECT_NE(g_keys.find("d231 c224 u231 "), std::string::npos) << g_keys;         // "à" alone
}

}  // namespace
