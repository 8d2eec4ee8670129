// What a waypoint import's caller adds to the import's closing message: the caller's step that
// runs once the import is complete (the imported file put aside) and the line it has to tell.
#pragma once

#include <functional>
#include <string>

namespace cumulor {

// Runs after the import is complete and before its closing message; a text it returns ends that
// message on a line of its own (or is shown alone when the import has no closing message).
using ImportClosing = std::function<std::u16string()>;

// Runs `closing` and shows `message` with the closing's text; nothing when both are empty.
// Returns 1, the result of a complete import.
int CloseImport(const ImportClosing& closing, std::u16string message);

}  // namespace cumulor
