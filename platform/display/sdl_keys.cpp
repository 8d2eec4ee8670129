#include "platform/display/sdl_keys.h"

#include "platform/display/us_keyboard.h"
#include "platform/display/virtual_keys.h"

namespace ce::display {
namespace {

// The punctuation keys by their place on the keyboard.
struct Place {
  SDL_Scancode scancode;
  UINT vk;
};
constexpr Place kPunctuationPlaces[] = {
    {SDL_SCANCODE_SEMICOLON, VK_OEM_1},     {SDL_SCANCODE_EQUALS, VK_OEM_PLUS},
    {SDL_SCANCODE_COMMA, VK_OEM_COMMA},     {SDL_SCANCODE_MINUS, VK_OEM_MINUS},
    {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD},   {SDL_SCANCODE_SLASH, VK_OEM_2},
    {SDL_SCANCODE_GRAVE, VK_OEM_3},         {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4},
    {SDL_SCANCODE_BACKSLASH, VK_OEM_5},     {SDL_SCANCODE_NONUSHASH, VK_OEM_5},
    {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6},  {SDL_SCANCODE_APOSTROPHE, VK_OEM_7},
    {SDL_SCANCODE_NONUSBACKSLASH, VK_OEM_102},
};

}  // namespace

UINT VirtualKeyFor(const SDL_Keysym& key) {
  const SDL_Keycode k = key.sym;
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<UINT>('A' + (k - SDLK_a));
  // The digit row is '0'..'9' whatever its keys type unshifted (punctuation on some layouts).
  if (key.scancode >= SDL_SCANCODE_1 && key.scancode <= SDL_SCANCODE_9)
    return static_cast<UINT>('1' + (key.scancode - SDL_SCANCODE_1));
  if (key.scancode == SDL_SCANCODE_0) return '0';
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<UINT>('0' + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<UINT>(VK_F1 + (k - SDLK_F1));
  switch (k) {
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_UP: return VK_UP;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_TAB: return VK_TAB;
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_HOME: return VK_HOME;
    case SDLK_END: return VK_END;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_KP_PERIOD: return VK_DECIMAL;
    case SDLK_KP_MINUS: return VK_SUBTRACT;
    // The application buttons on the number pad.
    case SDLK_KP_1: return VK_APP1;
    case SDLK_KP_2: return VK_APP2;
    case SDLK_KP_3: return VK_APP3;
    case SDLK_KP_4: return VK_APP4;
    case SDLK_KP_5: return VK_APP5;
    case SDLK_KP_6: return VK_APP6;
    default: break;
  }
  // A punctuation key: the US keyboard's key for what it types unshifted, where a US keyboard has
  // that character on a punctuation key, else the key at its place.
  if (k > 0 && k < 0x80) {
    const UINT vk = UsKeyForCharacter(static_cast<char16_t>(k));
    if (IsPunctuationKey(vk)) return vk;
  }
  for (const Place& p : kPunctuationPlaces)
    if (key.scancode == p.scancode) return p.vk;
  return 0;
}

bool TypesLayoutCharacter(UINT vk) {
  return (vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9') || vk == VK_SPACE || vk == VK_DECIMAL ||
         vk == VK_SUBTRACT || IsPunctuationKey(vk);
}

UINT VirtualKeyForCharacter(char16_t c) {
  const UINT vk = UsKeyForCharacter(c);
  return vk ? vk : VK_PACKET;
}

}  // namespace ce::display
