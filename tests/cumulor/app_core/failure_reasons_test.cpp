// What the pilot reads for a failed call's code: words for the device's state (full, read-only,
// too many open files, no memory, busy), where a start or a save said only "(error 4)".
#include <gtest/gtest.h>

#include <string>

#include "cumulor/app/core/save_failures.h"
#include "platform/base/errors.h"
#include "platform/text/utf.h"

namespace {

TEST(FailureReasons, EveryCodeOfTheDevicesStateHasWordsAndOthersKeepTheirNumber) {
  const struct {
    DWORD error;
    const char* reason;  // "" for none
  } cases[] = {
      {ERROR_DISK_FULL, "the device is full"},
      {ERROR_ACCESS_DENIED, "the device's storage cannot be written"},
      {ERROR_TOO_MANY_OPEN_FILES, "too many files are open on the device"},
      {ERROR_NOT_ENOUGH_MEMORY, "the device has no memory left"},
      {ERROR_OUTOFMEMORY, "the device has no memory left"},
      {ERROR_BUSY, "the device is busy (another program holds what was needed)"},
      {ERROR_SHARING_VIOLATION, "the device is busy (another program holds what was needed)"},
      {ERROR_LOCK_VIOLATION, "the device is busy (another program holds what was needed)"},
      {ERROR_FILE_NOT_FOUND, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    EXPECT_EQ(ce::text::ToUtf8(cumulor::StorageErrorReason(c.error)), c.reason);
    const std::string told = ce::text::ToUtf8(cumulor::NotSavedText(u"The task", c.error));
    const std::string expected = *c.reason ? std::string("The task could not be saved: ") + c.reason + "."
                                           : "The task could not be saved (error " + std::to_string(c.error) + ").";
    EXPECT_EQ(told, expected);
  }
}

}  // namespace
