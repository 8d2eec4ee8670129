// The Today applet that the theme dialog starts and then looks for in steps of the device's clock:
// the clock is moved by another thread, only while the dialog's thread waits out a step and once
// the applet is up in front, however long that takes on a loaded machine.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/applets/today_applet.h"
#include "platform/kernel/threads.h"
#include "platform/kernel/wait_deadlines.h"
#include "platform/testing/settled_clock.h"
#include "platform/window/window.h"
#include "tests/eventually.h"

namespace dialogs_test {

// The Today applet when it is in front, null otherwise. It takes the foreground only once it shows
// its filled list.
inline HWND TodayAppletInFront() {
  HWND front = GetForegroundWindow();
  WCHAR name[64] = {};
  if (front == nullptr || GetClassNameW(front, name, 64) == 0) return nullptr;
  return std::u16string(name) == ce::applets::kTodayAppletClass ? front : nullptr;
}

// Runs `work` on this thread while another thread moves the clock in steps of 50 ms, each once
// what it woke has run. An applet that never comes up is given up after a hang's time: the clock
// then moves anyway and the dialog runs out of steps. Answers the applet seen in front while the
// clock moved, or null.
inline HWND WithClockWhileAppletLoads(const std::function<void()>& work) {
  std::atomic<bool> done{false};
  std::atomic<HWND> seen{nullptr};
  const DWORD work_thread = GetCurrentThreadId();
  std::thread clock([&] {
    const auto give_up = std::chrono::steady_clock::now() + test_wait::kHang;
    while (!done) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      if (!ce::kernel::InTimedWait(work_thread)) continue;
      const HWND applet = TodayAppletInFront();
      if (applet == nullptr && std::chrono::steady_clock::now() < give_up) continue;
      if (applet != nullptr) seen = applet;
      ASSERT_TRUE(ce::testing::AdvanceClockSettled(50));
    }
  });
  work();
  done = true;
  clock.join();
  return seen;
}

}  // namespace dialogs_test
