// What the host's kernel shows of a thread's state (/proc): a test that must act while a thread
// sleeps inside a call, or only once every other thread has come to rest, reads it here rather
// than sleeping and hoping the thread got there.
#pragma once

#include <sys/types.h>

namespace ce::testing {

// The state letter of thread `tid` of process `pid` ('R' running or ready to run, 'S' asleep,
// 'D' in an uninterruptible wait such as the disk's, 'T' stopped, 'Z' ended and not yet waited
// for...); a process's own letter is its first thread's (`tid` == `pid`). '\0' when there is none
// to read: the thread is gone, or its file holds no state.
char HostThreadState(pid_t pid, pid_t tid);

// Whether every thread of this process but the caller sleeps now (asleep or stopped): none runs,
// is ready to run, or is in an uninterruptible wait. Threads that have ended do not count. A
// thread woken while the list is read shows in the next look, so the list is read twice. False
// when the list cannot be read.
bool OtherThreadsAsleep();

}  // namespace ce::testing
