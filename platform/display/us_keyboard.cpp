#include "platform/display/us_keyboard.h"

#include <cstddef>

#include "platform/display/virtual_keys.h"

namespace ce::display {
namespace {

struct Key {
  UINT vk;
  char16_t plain, shifted;
};
constexpr Key kPunctuation[] = {
    {VK_OEM_1, u';', u':'},    {VK_OEM_PLUS, u'=', u'+'}, {VK_OEM_COMMA, u',', u'<'}, {VK_OEM_MINUS, u'-', u'_'},
    {VK_OEM_PERIOD, u'.', u'>'}, {VK_OEM_2, u'/', u'?'},  {VK_OEM_3, u'`', u'~'},     {VK_OEM_4, u'[', u'{'},
    {VK_OEM_5, u'\\', u'|'},   {VK_OEM_6, u']', u'}'},    {VK_OEM_7, u'\'', u'"'},    {VK_OEM_102, u'\\', u'|'},
};
constexpr Key kOthers[] = {
    {VK_SPACE, u' ', u' '}, {VK_RETURN, u'\r', u'\r'}, {VK_BACK, 8, 8},         {VK_TAB, u'\t', u'\t'},
    {VK_ESCAPE, 27, 27},    {VK_DECIMAL, u'.', u'.'},  {VK_SUBTRACT, u'-', u'-'},
};
constexpr char16_t kShiftedDigits[] = u")!@#$%^&*(";

template <std::size_t N>
const Key* Find(const Key (&table)[N], UINT vk) {
  for (const Key& key : table)
    if (key.vk == vk) return &key;
  return nullptr;
}

}  // namespace

char16_t UsKeyCharacter(UINT vk, bool shift) {
  if (vk >= 'A' && vk <= 'Z') return static_cast<char16_t>(shift ? vk : vk - 'A' + 'a');
  if (vk >= '0' && vk <= '9') return shift ? kShiftedDigits[vk - '0'] : static_cast<char16_t>(vk);
  const Key* key = Find(kPunctuation, vk);
  if (!key) key = Find(kOthers, vk);
  return key ? (shift ? key->shifted : key->plain) : 0;
}

UINT UsKeyForCharacter(char16_t c) {
  if (c >= u'a' && c <= u'z') return static_cast<UINT>('A' + (c - u'a'));
  if (c >= u'A' && c <= u'Z') return c;
  if (c >= u'0' && c <= u'9') return c;
  for (UINT d = 0; d < 10; ++d)
    if (c == kShiftedDigits[d]) return '0' + d;
  if (c == u' ') return VK_SPACE;
  for (const Key& key : kPunctuation)
    if (c == key.plain || c == key.shifted) return key.vk;
  return 0;
}

bool IsPunctuationKey(UINT vk) { return Find(kPunctuation, vk) != nullptr; }

}  // namespace ce::display
