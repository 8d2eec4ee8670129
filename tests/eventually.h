// Waiting in a test for what another thread or process does: for as long as that takes on the
// busiest machine, so that only a hang runs out of time (and is then reported as the wait that did
// not end, before the test's own limit kills it).
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace test_wait {

// Longer than any step a test waits for takes beside a full load; shorter than a test's own limit.
inline constexpr std::chrono::seconds kHang{60};

// Polls `done` until it holds (true) or kHang has passed (false).
inline bool Eventually(const std::function<bool()>& done,
                       std::chrono::milliseconds step = std::chrono::milliseconds(2)) {
  const auto give_up = std::chrono::steady_clock::now() + kHang;
  while (!done()) {
    if (std::chrono::steady_clock::now() > give_up) return done();
    std::this_thread::sleep_for(step);
  }
  return true;
}

}  // namespace test_wait
