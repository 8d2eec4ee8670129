// The keyboard at the live window as the device's keys: SDL's keys as virtual keys, and which of
// them type the character SDL's text gives for them.
#pragma once

#include <SDL.h>

#include "platform/base/types.h"

namespace ce::display {

// The virtual key of an SDL key (0: none of the device's). Letters follow the keyboard's layout,
// the digit row and the punctuation keys their place on the keyboard.
UINT VirtualKeyFor(const SDL_Keysym& key);
// Keys that type what the keyboard's layout gives (letters, digits, space, punctuation): their
// character is SDL's text for the key press, and a press without text types nothing.
bool TypesLayoutCharacter(UINT vk);
// The key a character that came without a key press is sent with (an input method's text).
UINT VirtualKeyForCharacter(char16_t c);

}  // namespace ce::display
