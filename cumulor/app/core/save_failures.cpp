#include "cumulor/app/core/save_failures.h"

#include "platform/base/errors.h"
#include "platform/text/format.h"

namespace cumulor {

std::u16string StorageErrorReason(DWORD error) {
  switch (error) {
    case ERROR_DISK_FULL: return u"the device is full";
    case ERROR_ACCESS_DENIED: return u"the device's storage cannot be written";
    default: return {};
  }
}

std::u16string NotSavedText(const std::u16string& what, DWORD error) {
  const std::u16string reason = StorageErrorReason(error);
  if (reason.empty()) return what + ce::text::Format(u" could not be saved (error %u).", static_cast<unsigned>(error));
  return what + u" could not be saved: " + reason + u".";
}

}  // namespace cumulor
