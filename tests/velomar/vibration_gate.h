// The clock held around the phone's vibrations: while a gate lives, a test moves its clock only
// when the process is quiet and no vibrating thread is awake between switching the vibrator on and its sleep, or between
// its sleep's end and switching the vibrator off. A vibration's start and its sleep's deadline
// then stand on the same clock value, and its end is stamped with the clock of the move that ended
// the sleep: the stamps' distance is the sleep's length, up to one move, however slowly the
// machine runs the vibrating thread.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <mutex>
#include <set>
#include <thread>

#include "platform/kernel/threads.h"
#include "platform/kernel/wait_deadlines.h"
#include "tests/eventually.h"
#include "tests/velomar/quiet_clock.h"
#include "velomar/core/Vibration.h"

namespace velomar_test {

class VibrationGate {
 public:
  VibrationGate() { velomar::seam::SetVibrationObserver(&Observe); }
  ~VibrationGate() { velomar::seam::SetVibrationObserver(nullptr); }
  VibrationGate(const VibrationGate&) = delete;
  VibrationGate& operator=(const VibrationGate&) = delete;

  // Moves the clock `ms` forward once the process is quiet and every vibrating thread sleeps,
  // then waits until it is quiet again. False (with a failure) when that has not come within the
  // limit only a hang reaches.
  static bool AdvanceClockQuiet(std::uint64_t ms) {
    const auto give_up = std::chrono::steady_clock::now() + test_wait::kHang;
    for (;;) {
      if (!AwaitQuiet("before a clock move")) return false;
      {
        // Held, no vibration can switch the vibrator on: one that has not yet switched it on
        // does it after the move, and its sleep begins after it too. (Let go before the wait for
        // quiet: a thread the move woke may start a vibration.)
        std::unique_lock<std::mutex> hold(Starting());
        if (AllAsleep()) {
          ce::kernel::AdvanceManualClock(ms);
          hold.unlock();
          return AwaitQuiet("after a clock move");
        }
      }
      if (std::chrono::steady_clock::now() > give_up) {
        ADD_FAILURE() << "a vibrating thread did not come to its sleep or its end";
        return false;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
  }

 private:
  static std::mutex& Starting() {
    static std::mutex starting;  // held by a vibrating thread from before its start to its sleep
    return starting;
  }
  static std::mutex& Lock() {
    static std::mutex lock;
    return lock;
  }
  static std::set<DWORD>& Vibrating() {
    static std::set<DWORD> threads;  // under Lock()
    return threads;
  }
  static bool& HoldsStarting() {
    thread_local bool holds = false;
    return holds;
  }
  static bool AllAsleep() {
    std::lock_guard<std::mutex> lock(Lock());
    for (DWORD thread : Vibrating())
      if (!ce::kernel::InTimedWait(thread)) return false;
    return true;
  }
  static void Observe(velomar::seam::VibrationStep step) {
    switch (step) {
      case velomar::seam::VibrationStep::kStarting: {
        Starting().lock();
        HoldsStarting() = true;
        std::lock_guard<std::mutex> lock(Lock());
        Vibrating().insert(GetCurrentThreadId());
        break;
      }
      case velomar::seam::VibrationStep::kSleeping:
        HoldsStarting() = false;
        Starting().unlock();
        break;
      case velomar::seam::VibrationStep::kEnded: {
        if (HoldsStarting()) {  // ended before its sleep
          HoldsStarting() = false;
          Starting().unlock();
        }
        std::lock_guard<std::mutex> lock(Lock());
        Vibrating().erase(GetCurrentThreadId());
        break;
      }
    }
  }
};

}  // namespace velomar_test
