// Whether a thread of this process is blocked in the host's kernel (asleep on a lock, a read, a
// wait), read from /proc: a test that means to act on a thread while it waits inside a call waits
// for that, rather than sleeping and hoping the thread got there.
#pragma once

#include <sys/types.h>
#include <unistd.h>  // gettid, for the thread to tell its id

#include "platform/testing/host_threads.h"

namespace ce::testing {

// `tid` is the thread's host id (gettid on that thread).
inline bool HostThreadBlocked(pid_t tid) { return HostThreadState(getpid(), tid) == 'S'; }

}  // namespace ce::testing
