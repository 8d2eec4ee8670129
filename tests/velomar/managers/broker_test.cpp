// The state broker: a change of a watched state value reaches the listeners when it comes, also
// after a quiet spell in which the broker's read of its queue timed out.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

#include "platform/registry/registry.h"
#include "tests/velomar/managers/manager_fixture.h"
#include "velomar/core/managers/Broker.h"

namespace {

constexpr const WCHAR* kStateKey = u"System\\State\\Hardware";

class Counting : public IBrokerListener {
 public:
  void OnStateChanged(DWORD) override { m_calls.fetch_add(1); }
  int Calls() const { return m_calls.load(); }

 private:
  std::atomic<int> m_calls{0};
};

class BrokerTest : public velomar_test::ManagerTest {};

// The broker starts with a pause of 2 s and reads its queue 5 s at a time (on the test's clock).
// The clock is moved past the first read's end and then stands: a change written now must reach
// the listener with no more of the clock's time passing. (A reader that paused after a read that
// timed out held such a change back until the clock moved on by its pause.)
TEST_F(BrokerTest, AChangeAfterAQuietSpellReachesTheListenersWithoutAPause) {
  ASSERT_EQ(RegistrySetDWORD(HKEY_LOCAL_MACHINE, kStateKey, u"Wifi", 0), S_OK);
  Counting listener;
  CBroker broker;
  broker.AddListener(&listener);
  HREGNOTIFY registration = nullptr;
  ASSERT_EQ(broker.RegisterNotification(HKEY_LOCAL_MACHINE, kStateKey, u"Wifi", 0xFFFFFFFFu, &registration, 0), S_OK);
  // First the start-up pause and one whole read that timed out; then, after a change was read, one
  // more read that timed out.
  for (const std::uint64_t quiet : {7'500, 5'500}) {
    SCOPED_TRACE(quiet);
    DriveClockUntil([] { return false; }, quiet, 20);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the reader settles where it waits
    const int before = listener.Calls();
    ASSERT_EQ(RegistrySetDWORD(HKEY_LOCAL_MACHINE, kStateKey, u"Wifi", quiet == 7'500 ? 1 : 0), S_OK);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (listener.Calls() == before && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GT(listener.Calls(), before) << "the change waited for the clock";
  }
  broker.RemoveListener(&listener);
  RegistryCloseNotification(registration);
}

}  // namespace
