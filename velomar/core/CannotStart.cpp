#include "velomar/core/CannotStart.h"

#include <atomic>
#include <cstdio>

#include "platform/text/utf.h"

namespace velomar {
namespace {
std::atomic<bool> g_told{false};
}  // namespace

void TellCannotStart(const std::u16string& reason) {
  g_told = true;
  std::string text = ce::text::ToUtf8(reason);
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  // One line: the reason of a box may be set on several.
  for (char& c : text)
    if (c == '\n') c = ' ';
  std::fprintf(stderr, "Velomar cannot start: %s\n", text.c_str());
  std::fflush(stderr);
}

bool CannotStartTold() { return g_told; }

}  // namespace velomar
