// The state broker: a change of a watched state value reaches the listeners when it comes, also
// after a quiet spell in which the broker's read of its queue timed out.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>

#include "platform/kernel/threads.h"
#include "platform/kernel/wait_deadlines.h"
#include "platform/registry/registry.h"
#include "tests/eventually.h"
#include "tests/velomar/managers/manager_fixture.h"
#include "velomar/core/managers/Broker.h"

namespace {

constexpr const WCHAR* kStateKey = u"System\\State\\Hardware";

// Counts the calls and keeps the thread they come on (the broker's reader).
class Counting : public IBrokerListener {
 public:
  void OnStateChanged(DWORD) override {
    m_thread.store(GetCurrentThreadId());
    m_calls.fetch_add(1);
  }
  int Calls() const { return m_calls.load(); }
  DWORD Thread() const { return m_thread.load(); }

 private:
  std::atomic<int> m_calls{0};
  std::atomic<DWORD> m_thread{0};
};

class BrokerTest : public velomar_test::ManagerTest {};

// Whether the thread `reader` waits in a timed wait, and no wait the clock ended is still to return
// to its thread: what the last move of the clock gave the reader, it has done.
bool ReaderWaitsAgain(DWORD reader) {
  return test_wait::Eventually(
      [reader] { return ce::kernel::WaitsPastDeadline() == 0 && ce::kernel::InTimedWait(reader); });
}

// The broker starts with a pause of 2 s and reads its queue 5 s at a time (on the test's clock).
// The clock is moved past a whole read, step by step, each step once the reader waits again: the
// read timed out, and the clock then stands. A change written now must reach the listener with no
// more of the clock's time passing. (A reader that paused after a read that timed out held such a
// change back until the clock moved on by its pause.)
TEST_F(BrokerTest, AChangeAfterAQuietSpellReachesTheListenersWithoutAPause) {
  ASSERT_EQ(RegistrySetDWORD(HKEY_LOCAL_MACHINE, kStateKey, u"Wifi", 0), S_OK);
  Counting listener;
  CBroker broker;
  broker.AddListener(&listener);
  HREGNOTIFY registration = nullptr;
  ASSERT_EQ(broker.RegisterNotification(HKEY_LOCAL_MACHINE, kStateKey, u"Wifi", 0xFFFFFFFFu, &registration, 0), S_OK);
  // A change made while the reader pauses at its start (or has not started yet) is read once the
  // pause is over; its call tells which thread reads.
  ASSERT_EQ(RegistrySetDWORD(HKEY_LOCAL_MACHINE, kStateKey, u"Wifi", 1), S_OK);
  ASSERT_TRUE(test_wait::Eventually([&] {
    if (listener.Calls() > 0) return true;
    AdvanceClock(20);
    return false;
  }));
  const DWORD reader = listener.Thread();
  ASSERT_TRUE(ReaderWaitsAgain(reader));  // in its next read
  for (std::uint64_t moved = 0; moved < 5'500; moved += 20) {
    AdvanceClock(20);
    ASSERT_TRUE(ReaderWaitsAgain(reader)) << "at " << moved + 20 << " ms";
  }
  const int before = listener.Calls();
  ASSERT_EQ(RegistrySetDWORD(HKEY_LOCAL_MACHINE, kStateKey, u"Wifi", 0), S_OK);
  EXPECT_TRUE(test_wait::Eventually([&] { return listener.Calls() > before; })) << "the change waited for the clock";
  broker.RemoveListener(&listener);
  RegistryCloseNotification(registration);
}

}  // namespace
