// The phone manager's status after the radio changes it asked for: read back from the radio once
// each change has ended, not left to the device's notification of it.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <tuple>

#include "platform/device/device.h"
#include "platform/kernel/wait_deadlines.h"
#include "platform/testing/settled_clock.h"
#include "platform/window/window.h"
#include "tests/eventually.h"
#include "tests/velomar/managers/manager_fixture.h"
#include "tests/velomar/managers/status_recorder.h"
#include "velomar/core/managers/Broker.h"
#include "velomar/core/managers/MobilePhoneMgr.h"

namespace {

// No state broker: the device's notifications of the radio never reach the manager, as when an
// "off" and the "on" right behind it fall between two looks of the registry's watcher.
class PhoneStatusTest : public velomar_test::ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    SetSetting(u"mgr_config", std::u16string(u"2222222222"));
  }
  // Moves the manual clock 50 ms every 5 ms of real time, each move settled, until `done` holds
  // (at most 5 minutes of the clock).
  static bool DriveUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 6000; ++i) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      if (!ce::testing::AdvanceClockSettled(50)) return false;
    }
    return done();
  }
  // The worker has run the change (its request made, its status read) and pauses after it, while
  // the manual clock stands: the device has not answered yet.
  static bool ChangeAsked(CMobilePhoneMgr& phone) {
    return test_wait::Eventually([&] { return ce::kernel::InTimedWait(phone.GetWorkerThreadId()); });
  }
  int Logged(const std::u16string& resume) {
    CEventRecord record;
    int found = 0;
    for (int i = 0; Log()->GetRecord(i, record); ++i) found += record.GetResume() == resume ? 1 : 0;
    return found;
  }
};

TEST_F(PhoneStatusTest, EachChangeIsReadBackFromTheRadioOnceItEnded) {
  ASSERT_EQ(CBroker::GetBroker(), nullptr);
  ce::device::SetInt("sim.state", SIM_LOCKEDSTATE_READY);
  ce::device::SetInt("radio.power", 1);
  // The device answers after the manager's reading that follows its request.
  ASSERT_TRUE(ce::device::ScriptDelay("line.equipment", 300));
  CMobilePhoneMgr phone;
  ASSERT_TRUE(phone.SetPin(u"1234"));  // the device's: each radio-on unlocks the SIM
  phone.Initialize();
  phone.RefreshStatus(1);
  ASSERT_EQ(phone.GetStatus(), 0);
  velomar_test::StatusRecorder listener;
  phone.AddStatusListener(&listener);

  const struct {
    int wish;  // 1 off, 0 on
    const char16_t* logged;
  } changes[] = {{1, u"Phone: Radio off"}, {0, u"Phone: Radio on"}, {1, u"Phone: Radio off"}, {0, u"Phone: Radio on"}};
  for (const auto& change : changes) {
    SCOPED_TRACE(change.wish);
    ASSERT_TRUE(DriveUntil([&] { return !phone.IsBusy(); }));
    const int logged_before = Logged(change.logged);
    const std::size_t calls_before = listener.Calls().size();
    phone.SetStatus(change.wish, 0, 0, 0);
    ASSERT_TRUE(ChangeAsked(phone));
    ASSERT_TRUE(DriveUntil([&] { return phone.GetStatus() == change.wish; }))
        << "radio power " << ce::device::GetInt("radio.power");
    EXPECT_EQ(ce::device::GetInt("radio.power"), change.wish == 0 ? 1 : 0);
    // Told as any change of status is: in the event log and to the listeners.
    EXPECT_TRUE(DriveUntil([&] { return Logged(change.logged) > logged_before; }));
    EXPECT_TRUE(DriveUntil([&] {
      const auto calls = listener.Calls();
      for (std::size_t i = calls_before; i < calls.size(); ++i)
        if (calls[i] == std::make_tuple(change.wish, static_cast<int>(MGR_PHONE), 0)) return true;
      return false;
    }));
  }
  phone.RemoveStatusListener(&listener);
  StopWhileDriving([&] { phone.Stop(); });
}

}  // namespace
