#include "cumulor/app/core/save_failures.h"

#include "platform/base/errors.h"
#include "platform/text/format.h"

namespace cumulor {

std::u16string StorageErrorReason(DWORD error) {
  switch (error) {
    case ERROR_DISK_FULL: return u"the device is full";
    case ERROR_ACCESS_DENIED: return u"the device's storage cannot be written";
    case ERROR_TOO_MANY_OPEN_FILES: return u"too many files are open on the device";
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return u"the device has no memory left";
    case ERROR_BUSY:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return u"the device is busy (another program holds what was needed)";
    default: return {};
  }
}

std::u16string NotSavedText(const std::u16string& what, DWORD error) {
  const std::u16string reason = StorageErrorReason(error);
  if (reason.empty()) return what + ce::text::Format(u" could not be saved (error %u).", static_cast<unsigned>(error));
  return what + u" could not be saved: " + reason + u".";
}

}  // namespace cumulor
