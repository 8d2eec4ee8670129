// Whether something in this process still reads the device model on its own, through the model's
// change watch, when nobody asked it to.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/device/device_watch.h"
#include "platform/kernel/device_folder.h"
#include "tests/eventually.h"

namespace ce::testing {

// Waits for a round of the change watch that begins after this call (false only after a hang's
// time). A round calls its subscribers in the order they came, so once the probe, the newest, is
// called, every earlier subscriber has read the model as it is now and done what a change asks of
// it (posted its message, called its callback).
inline bool AwaitWatchRound() {
  std::atomic<bool> called{false};
  const ce::device::WatchId probe = ce::device::Subscribe([&] { called = true; });
  const bool made = test_wait::Eventually([&] { return called.load(); });
  ce::device::Unsubscribe(probe);
  return made;
}

// Moves the process to a new, empty device folder inside `device`, lets one full round of the
// change watch run there and tells whether a model ("hardware.db") appeared in it; the process is
// on `device` again afterwards. A round calls every subscriber in the order they came, so the
// probe's first call comes after every earlier subscriber has read the new folder's model.
inline bool WatchOpensAFreshModel(const std::filesystem::path& device) {
  std::filesystem::path fresh;
  for (int n = 1; std::filesystem::exists(fresh = device / ("fresh-" + std::to_string(n))); ++n) {
  }
  std::filesystem::create_directories(fresh);
  ce::SetDeviceFolder(fresh);
  std::atomic<bool> called{false};
  const ce::device::WatchId probe = ce::device::Subscribe([&] { called = true; });
  // The watch calls its subscribers at least once a second.
  test_wait::Eventually([&] { return called.load(); });
  ce::device::Unsubscribe(probe);
  const bool opened = std::filesystem::exists(fresh / "hardware.db");
  ce::SetDeviceFolder(device);
  EXPECT_TRUE(called.load()) << "the change watch made no round";
  return opened;
}

}  // namespace ce::testing
