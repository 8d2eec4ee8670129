// Moving the manual clock while threads work on it.
#pragma once

#include <cstdint>

namespace ce::testing {

// Moves the manual clock forward and waits (in real time) until every thread whose wait or Sleep
// the move ended has returned from it, and then until as many threads wait as before the move or,
// where a woken thread ended or blocked elsewhere, until every other thread of the process sleeps
// (OtherThreadsAsleep). A test that moves the clock again at once then never moves it under a woken
// thread before that thread has done what the move gave it: a time the thread reads right after its
// wait is its deadline's. False when that takes as long as only a hang takes (a thread that never
// stops running). A thread that has not reached its first wait yet (one just started) is none of
// those: the clock runs on past it, and its first deadline is counted from wherever the clock then
// stands. A test waits for such a thread in its wait (by a sign of its own) before it moves time.
bool AdvanceClockSettled(std::uint64_t ms);

}  // namespace ce::testing
