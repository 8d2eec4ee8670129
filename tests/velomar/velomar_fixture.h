// A fresh device for each Velomar test: the program is "\Program Files\Velomar\Velomar.exe", the
// installation's settings key "\SOFTWARE\Morvane\Velomar" exists (empty), TeskaUtils is attached to
// this device and records its message boxes, and the manual clock stands still until moved.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "platform/files/module_path.h"
#include "platform/registry/registry.h"
#include "platform/testing/device_test.h"
#include "teskautils/TeskaUtils.h"
#include "teskautils/teskautils_seam.h"
#include "tests/velomar/quiet_clock.h"

namespace velomar_test {

inline constexpr const WCHAR* kSettingsKey = u"\\SOFTWARE\\Morvane\\Velomar";

class VelomarTest : public ce::testing::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    teskautils::seam::DetachLibrary();
    ce::files::SetModulePath(u"\\Program Files\\Velomar\\Velomar.exe");
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kSettingsKey, 0, nullptr, 0, 0, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);
    teskautils::seam::AttachLibrary();
    teskautils::seam::RecordBoxes(true);
    teskautils::seam::TakeShownBoxes();
  }
  void TearDown() override {
    teskautils::seam::DetachLibrary();
    teskautils::seam::TakeShownBoxes();
    DeviceTest::TearDown();
  }

  static void SetSetting(const WCHAR* name, DWORD value) {
    ASSERT_EQ(RegistrySetDWORD(HKEY_LOCAL_MACHINE, kSettingsKey, name, value), S_OK);
  }
  static void SetSetting(const WCHAR* name, const std::u16string& text) {
    ASSERT_EQ(RegistrySetString(HKEY_LOCAL_MACHINE, kSettingsKey, name, text.c_str()), S_OK);
  }

  // Moves the manual clock until `done` holds; false when `limit_ms` of clock time passed first.
  // Each move waits until the process is quiet (its threads back in their waits, or ended) and
  // goes to the earliest deadline of the waits, no further than the limit (`step_ms` while none
  // has a deadline); it then waits until the threads have handled what it gave them before
  // `done` is asked again. The limit counts the clock the program was given, not how slowly the
  // machine ran it, and the program sees every deadline come in its order.
  static bool DriveClockUntil(const std::function<bool()>& done, std::uint64_t limit_ms = 120'000,
                              std::uint64_t step_ms = 20) {
    for (std::uint64_t moved = 0;;) {
      if (done()) return true;
      if (moved >= limit_ms) return false;
      const std::optional<std::uint64_t> by = AdvanceClockToNextDeadline(limit_ms - moved, std::max<std::uint64_t>(step_ms, 1));
      if (!by) return false;
      moved += *by;
    }
  }

  // Runs `stop` on a thread of its own while moving the clock, until it returns.
  static bool StopWhileDriving(const std::function<void()>& stop) {
    std::atomic<bool> stopped{false};
    std::thread stopper([&] {
      stop();
      stopped = true;
    });
    const bool ok = DriveClockUntil([&] { return stopped.load(); });
    stopper.join();  // (when the clock limit passed first this waits on; the test has failed anyway)
    return ok;
  }
};

}  // namespace velomar_test
