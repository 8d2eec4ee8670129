// What the pilot is told when a file could not be written: the reason of the error, and the
// sentence that names what was not saved.
#pragma once

#include <string>

#include "platform/base/types.h"

namespace cumulor {

// Why writing (or starting) failed, for the user: "the device is full", "the device's storage
// cannot be written", too many files open, no memory left, the device busy; empty for other
// errors.
std::u16string StorageErrorReason(DWORD error);

// "<what> could not be saved: <reason>." (or "... (error N)." where the reason is not known).
std::u16string NotSavedText(const std::u16string& what, DWORD error);

}  // namespace cumulor
