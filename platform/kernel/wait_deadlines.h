// The deadlines of the timed waits in progress, for tests that move the manual clock.
#pragma once

#include <cstddef>

#include "platform/base/types.h"

namespace ce::kernel {

// How many waits or Sleeps have passed their deadline but not yet returned to their thread (a
// thread the clock woke that has not run yet).
std::size_t WaitsPastDeadline();

// Whether the thread `thread` (its GetCurrentThreadId) is blocked in a wait or Sleep that has a
// deadline: a test that moves the clock for one thread's time-out moves it only while that thread
// waits, not while other threads of the process do.
bool InTimedWait(DWORD thread);

}  // namespace ce::kernel
