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
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/kernel/threads.h"
#include "platform/kernel/wait_deadlines.h"
#include "tests/eventually.h"
#include "tests/velomar/quiet_clock.h"
#include "velomar/core/Vibration.h"

namespace velomar_test {

class VibrationGate {
 public:
  // (A vibration left from before, whose steps went partly to no observer, is forgotten.)
  VibrationGate() {
    {
      std::lock_guard<std::mutex> lock(Lock());
      Vibrating().clear();
    }
    velomar::seam::SetVibrationObserver(&Observe);
  }
  ~VibrationGate() { velomar::seam::SetVibrationObserver(nullptr); }
  VibrationGate(const VibrationGate&) = delete;
  VibrationGate& operator=(const VibrationGate&) = delete;

  // Moves the clock `ms` forward once the process is quiet and every vibrating thread sleeps,
  // then waits until it is quiet again. False (with a failure) when that has not come within the
  // limit only a hang reaches.
  static bool AdvanceClockQuiet(std::uint64_t ms) {
    const auto give_up = std::chrono::steady_clock::now() + test_wait::kHang;
    for (;;) {
      const std::optional<ce::kernel::WaitsView> quiet = AwaitQuiet("before a clock move");
      if (!quiet) return false;
      {
        // Held over the move, no vibration can begin: one that has not yet been told begins after
        // the move, switching the vibrator on and sleeping after it too. (Let go before the wait
        // for quiet: a thread the move woke may begin a vibration.)
        std::unique_lock<std::mutex> hold(Lock());
        if (AllAsleepLocked() && ce::kernel::AdvanceManualClockIfUnchanged(*quiet, ms)) {
          hold.unlock();
          return AwaitQuiet("after a clock move").has_value();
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
  enum class Phase { kStarting, kSleeping };
  static std::mutex& Lock() {
    static std::mutex lock;
    return lock;
  }
  // The vibrating threads, by their step; under Lock().
  static std::map<DWORD, Phase>& Vibrating() {
    static std::map<DWORD, Phase> threads;
    return threads;
  }
  // Whether no vibrating thread is on its way to its sleep, and every one past it is blocked in
  // it (not yet returned from a sleep the clock ended, or on the way to switch the vibrator off).
  static bool AllAsleepLocked() {
    for (const auto& [thread, phase] : Vibrating())
      if (phase == Phase::kStarting || !ce::kernel::InTimedWait(thread)) return false;
    return true;
  }
  static void Observe(velomar::seam::VibrationStep step) {
    std::lock_guard<std::mutex> lock(Lock());
    const DWORD me = GetCurrentThreadId();
    switch (step) {
      case velomar::seam::VibrationStep::kStarting:
        Vibrating()[me] = Phase::kStarting;
        break;
      case velomar::seam::VibrationStep::kSleeping:
        // (A vibration whose start came before this gate is none of its business.)
        if (auto it = Vibrating().find(me); it != Vibrating().end()) it->second = Phase::kSleeping;
        break;
      case velomar::seam::VibrationStep::kEnded:
        Vibrating().erase(me);
        break;
    }
  }
};

}  // namespace velomar_test
