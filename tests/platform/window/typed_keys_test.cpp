// What the keys type. A key-down of the keyboard becomes, through TranslateMessage, WM_CHAR with
// the character the key typed when it was pressed: with Shift held a capital or the shifted
// character of a US keyboard, or the keyboard's own character when one comes with the key (0:
// none), whenever the program takes the message. The messages come as on the device: Shift's
// key-down and key-up around the keys it shifts, each key's WM_CHAR before its key-up. A key-down a
// program posts types the key's unshifted character.
#include <optional>
#include <string>

#include "platform/display/display.h"
#include "tests/platform/window/window_fixture.h"

using TypedKeysTest = WindowTest;

namespace {

using ce::display::InjectInput;
using ce::display::InputEvent;

void Down(UINT vk, std::optional<char16_t> ch = std::nullopt) {
  InputEvent down{InputEvent::kKeyDown, 0, 0, vk};
  down.ch = ch;
  InjectInput(down);
}
void Up(UINT vk) { InjectInput({InputEvent::kKeyUp, 0, 0, vk}); }
void Key(UINT vk, std::optional<char16_t> ch = std::nullopt) {
  Down(vk, ch);
  Up(vk);
}
void Shifted(UINT vk, std::optional<char16_t> ch = std::nullopt) {
  Down(VK_SHIFT);
  Key(vk, ch);
  Up(VK_SHIFT);
}
// Takes, translates and dispatches what waits.
void PumpTranslated() {
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
}

}  // namespace

TEST_F(TypedKeysTest, KeysTypeWhatTheyTypedWhenPressedInTheDevicesOrder) {
  // The keyboard's messages as the window gets them: "d" key-down, "u" key-up, "c" character.
  std::string seen;
  handler() = [&seen](HWND, UINT msg, WPARAM wparam, LPARAM, LRESULT&) {
    if (msg == WM_KEYDOWN || msg == WM_KEYUP) seen += (msg == WM_KEYDOWN ? "d" : "u") + std::to_string(wparam) + " ";
    if (msg == WM_CHAR) seen += "c" + std::to_string(wparam) + " ";
    return false;
  };
  HWND w = Make();
  SetFocus(w);
  // "Bk1.db: Name_1!?" on a US keyboard, every key pressed (and Shift let go) before the program
  // takes the first.
  Shifted('B');
  for (UINT vk : {UINT('K'), UINT('1'), UINT(VK_OEM_PERIOD), UINT('D'), UINT('B')}) Key(vk);
  Shifted(VK_OEM_1);
  Key(VK_SPACE);
  Shifted('N');
  for (UINT vk : {UINT('A'), UINT('M'), UINT('E')}) Key(vk);
  Shifted(VK_OEM_MINUS);
  Key('1');
  Shifted('1');
  Shifted(VK_OEM_2);
  // The keyboard's own characters (a German one's Shift+'.' and its key right of 'L'), and a key
  // that typed nothing (a dead key).
  Shifted(VK_OEM_PERIOD, u':');
  Key(VK_OEM_3, u'\u00F6');
  Key(VK_OEM_6, u'\0');
  PumpTranslated();

  std::u16string typed;
  for (const Received& r : Got(WM_CHAR)) {
    EXPECT_EQ(r.hwnd, w);
    typed += static_cast<char16_t>(r.wparam);
  }
  EXPECT_EQ(typed, u"Bk1.db: Name_1!?:\u00F6");
  EXPECT_EQ(GetKeyState(VK_SHIFT), 0);
  // Shift (16) around "B" (66), its character before its key-up; then "k" (75, typed 107).
  const std::string first = "d16 d66 c66 u66 u16 d75 c107 u75 d49 c49 ";
  EXPECT_EQ(seen.substr(0, first.size()), first);

  // Key-downs a program posts type the keys' unshifted characters.
  PostMessageW(w, WM_KEYDOWN, 'B', 1);
  PostMessageW(w, WM_KEYDOWN, VK_OEM_1, 1);
  PumpTranslated();
  const std::vector<Received> chars = Got(WM_CHAR);
  ASSERT_GE(chars.size(), 2u);
  EXPECT_EQ(chars[chars.size() - 2].wparam, static_cast<WPARAM>(u'b'));
  EXPECT_EQ(chars.back().wparam, static_cast<WPARAM>(u';'));
}
