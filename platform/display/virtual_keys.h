// Virtual key codes of the device's keys and keyboard.
#pragma once

#define VK_LBUTTON 0x01
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_DELETE 0x2E
#define VK_SUBTRACT 0x6D  // the number pad's '-'
#define VK_DECIMAL 0x6E   // the number pad's '.'
#define VK_F1 0x70
#define VK_F2 0x71
#define VK_F3 0x72
#define VK_F4 0x73
#define VK_F5 0x74
#define VK_F6 0x75
#define VK_F7 0x76
#define VK_F8 0x77
#define VK_F9 0x78
#define VK_F10 0x79
#define VK_F11 0x7A
#define VK_F12 0x7B
// The punctuation keys of a keyboard (named by what they type on a US keyboard; the characters
// come from the keyboard's layout).
#define VK_OEM_1 0xBA       // ';' ':'
#define VK_OEM_PLUS 0xBB    // '=' '+'
#define VK_OEM_COMMA 0xBC   // ',' '<'
#define VK_OEM_MINUS 0xBD   // '-' '_'
#define VK_OEM_PERIOD 0xBE  // '.' '>'
#define VK_OEM_2 0xBF       // '/' '?'
#define VK_OEM_3 0xC0       // '`' '~'
#define VK_OEM_4 0xDB       // '[' '{'
#define VK_OEM_5 0xDC       // backslash, '|'
#define VK_OEM_6 0xDD       // ']' '}'
#define VK_OEM_7 0xDE       // apostrophe, '"'
#define VK_OEM_102 0xE2     // the key beside the left Shift on 102-key keyboards
#define VK_PACKET 0xE7      // a character that came without a key of its own (an input method's)
// The handheld's application buttons.
#define VK_APP1 0xC1
#define VK_APP2 0xC2
#define VK_APP3 0xC3
#define VK_APP4 0xC4
#define VK_APP5 0xC5
#define VK_APP6 0xC6
