// Why the program cannot start (or must end before it ran): told on standard error, where the one
// who started it reads its end, whether or not a box could show it to anyone.
#pragma once

#include <string>

namespace velomar {

// Writes "Velomar cannot start: <reason>" to standard error, on one line.
void TellCannotStart(const std::u16string& reason);
// Whether a reason was told in this process (a vaguer one found later is then left out).
bool CannotStartTold();

}  // namespace velomar
