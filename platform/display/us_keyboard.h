// What the keys of a US keyboard type: the characters of key-downs that come without the
// keyboard's own (injected keys, key-downs a program posts), and the key of a character.
#pragma once

#include "platform/base/types.h"

namespace ce::display {

// The character the key types, with Shift held or not (0: none).
char16_t UsKeyCharacter(UINT vk, bool shift);
// The key that types the character, shifted or not (0: none).
UINT UsKeyForCharacter(char16_t c);
// The punctuation keys (VK_OEM_*).
bool IsPunctuationKey(UINT vk);

}  // namespace ce::display
