// Mutexes the device's processes share.
#pragma once

#include "platform/base/types.h"

namespace ce::kernel {

// A named mutex that every process of the device shares, as named mutexes are on the device (those
// of CreateMutexW are the process's own). Not owned when made; waited for (WaitForSingleObject,
// WaitForMultipleObjects), released (ReleaseMutex) and closed (CloseHandle) as any mutex, and
// recursive like them. A process or thread that ends owning it abandons it: the next owner, in any
// process, gets WAIT_ABANDONED. Null with the last error set for an empty name
// (ERROR_INVALID_PARAMETER), one too long (ERROR_INVALID_NAME) or a device folder with no place
// for it.
HANDLE CreateDeviceMutex(LPCWSTR name);

}  // namespace ce::kernel
