// The installed Velomar run as a process while the device's clock moves from one period boundary
// to the next (devicectl sets it, and the boundary is told to the program as its notification
// does): a period's actions switch the phone radio, Bluetooth and Wi-Fi off, and the next
// boundary, told at one of three points of the program's handling of that start, ends that period
// with the same "off" and starts one that switches them on again. Every wait is for the effect in
// the event-log file or on the device, for as long as only a hang takes.
//
// An "on" went astray when the program weighed it against the status it kept, which follows the
// device's notifications: after a quiet spell (7 s, the broker's read having timed out) one came
// up to a second late. The quiet only made the status kept lag behind the radio; here it lags at
// every boundary without any quiet, since the "on" comes right behind the ending period's "off"
// on the manager's worker, before the device has answered that "off". (The broker's own delay
// after a quiet spell is tested apart, on the test clock.)
//
// The 48 boundaries set the device's clock from this process, in the device folder as devicectl
// sets it: a sanitized devicectl start for each cost more processor time than the program's
// handling of the boundary, and on a loaded machine most of the test's time.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/device/device.h"
#include "platform/kernel/clock.h"
#include "platform/testing/device_process.h"
#include "platform/registry/registry.h"
#include "platform/time/time.h"
#include "platform/window/window.h"
#include "tests/velomar/app/process_fixture.h"
#include "velomar/core/app/WinMain.h"
#include "velomar/places/ScheduleEngine.h"

namespace {

// Home by cell 1001: "Off" from 22:00 to 22:01 switches the phone radio (manager 3), Bluetooth (1)
// and Wi-Fi (0) off when it starts and again when it ends; "On", the rest of the day, switches
// them on (Bluetooth connectable) when it starts.
constexpr const char* kPlaces = R"(<?xml version="1.0"?>
<Velomar>
  <place name="Home" description="" image="home.png" id="1">
    <cell id="1001"/>
    <schedule name="Off" begin_hour="22" begin_minute="0" end_hour="22" end_minute="1">
      <action id="3" type="0" arg_int_1="1" arg_int_2="0"/>
      <action id="1" type="0" arg_int_1="0" arg_int_2="0"/>
      <action id="0" type="0" arg_int_1="0" arg_int_2="0"/>
      <action id="3" type="1" arg_int_1="1" arg_int_2="0"/>
      <action id="1" type="1" arg_int_1="0" arg_int_2="0"/>
      <action id="0" type="1" arg_int_1="0" arg_int_2="0"/>
    </schedule>
    <schedule name="On" begin_hour="22" begin_minute="1" end_hour="22" end_minute="0">
      <action id="3" type="0" arg_int_1="0" arg_int_2="0"/>
      <action id="1" type="0" arg_int_1="1" arg_int_2="0"/>
      <action id="0" type="0" arg_int_1="1" arg_int_2="0"/>
    </schedule>
  </place>
</Velomar>
)";

class RadioBoundariesTest : public velomar_test::ProcessTest {
 protected:
  void SetUp() override {
    ProcessTest::SetUp();
    SetSetting(u"allow_windows_close_qxt", 1);
    SetSetting(u"events_log_file_max_size", 8000);
    {
      std::ofstream out(HostPath(u"\\Velomar.xml"));
      out << kPlaces;
    }
    ImportDevicePlaces();
    // The SIM's PIN (the device's 1234) is stored: each radio-on unlocks it and registers, without
    // the alert of a SIM left waiting (which holds the phone manager's worker for a second).
    const std::vector<BYTE> pin = velomar_test::EncipheredPin(u"1234");
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, velomar_test::kSettingsKey, 0, 0, &key), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key, u"pin", 0, REG_BINARY, pin.data(), static_cast<DWORD>(pin.size())), ERROR_SUCCESS);
    RegCloseKey(key);
  }
  void TearDown() override {
    StopProcesses();
    ProcessTest::TearDown();
  }

  static bool WaitUntil(const std::function<bool()>& done, int seconds = 60) {
    return ce::testing::WaitUntil(done, seconds * 1000, 20);
  }
  bool AwaitLogged(const std::string& what, std::size_t times) {
    return WaitUntil([&] { return Count(EventLogText(), what) >= times; });
  }
  // The device's clock set to a period's end, and the end told to the program as the notification
  // armed for it does once it is due (the program started with its arguments posts this message to
  // the running one). The clock is stored before the message is posted, and a process of the
  // device reads a clock stored elsewhere at its next look: the program handling the message
  // reads the end's time. (Told while its clock were still behind, the program would find the end
  // ahead and arm it again.)
  void Boundary(int day, WORD hour, WORD minute) {
    SetDeviceClock(day, hour, minute);
    ASSERT_TRUE(PostMessageW(FindWindowW(u"MainWindow", nullptr), WM_TIMER_NOTIFICATION, kPeriodNotificationId, 0));
  }
  // The device's clock (UTC) set to 2026-06-<day> <hour>:<minute>:00 as devicectl's "clock set"
  // sets it: the offset from the host's clock, stored in the device folder, which every process of
  // the device follows (this process itself keeps the test's manual clock).
  static void SetDeviceClock(int day, WORD hour, WORD minute) {
    const SYSTEMTIME at{2026, 6, 0, static_cast<WORD>(day), hour, minute, 0, 0};
    FILETIME ft{};
    ASSERT_TRUE(SystemTimeToFileTime(&at, &ft));
    const std::int64_t utc = static_cast<std::int64_t>((std::uint64_t{ft.dwHighDateTime} << 32) | ft.dwLowDateTime);
    const std::int64_t host_utc = ce::kernel::kUnixEpochAsFileTime +
                                  std::chrono::duration_cast<std::chrono::microseconds>(
                                      std::chrono::system_clock::now().time_since_epoch()).count() * 10;
    ASSERT_EQ(ce::kernel::SetDeviceClockOffsetMs((utc - host_utc) / 10'000), 0u);
  }
  static std::string DeviceRadios() {
    return "radio " + std::to_string(ce::device::GetInt("radio.power")) + ", Bluetooth " +
           std::to_string(ce::device::GetInt("bluetooth.mode")) + ", Wi-Fi " +
           std::to_string(ce::device::GetInt("wifi.radio"));
  }
  static bool AllOff() {
    return ce::device::GetInt("radio.power") == 0 && ce::device::GetInt("bluetooth.mode") == 0 &&
           ce::device::GetInt("wifi.radio") == 0;
  }
  static bool AllOn() {
    return ce::device::GetInt("radio.power") == 1 && ce::device::GetInt("bluetooth.mode") == 1 &&
           ce::device::GetInt("wifi.radio") == 1;
  }
};

TEST_F(RadioBoundariesTest, AnOnRightBehindAnOffLeavesEveryRadioOn) {
  // The device's clock runs on from the time set: the program starts far from any boundary, so
  // that however long its start takes, the period it finds first is "On" (set 30 s before 22:00,
  // a start that took longer on a loaded machine found "Off" and never logged "On" starting).
  Tool({"clock", "set", "2026-06-01", "12:00:00"});
  Tool({"cell", "1001", "10"});
  Start();
  ASSERT_TRUE(AwaitLogged("Home: On starts", 1)) << EventLogText();
  ASSERT_TRUE(WaitUntil(AllOn)) << DeviceRadios();
  // The "off" period ends at one of three points of the program's handling of its start, in turn:
  // as soon as it has started (its "offs" perhaps not yet asked of the device); once the device
  // has switched every radio off; once the program has also been told of each radio's change (its
  // log says so). The status kept may lag behind the device at the first two; at the third it has
  // followed it.
  const char* const told_off[] = {"Phone: Radio off.", "Bluetooth: Off.", "Wi-Fi: Off."};
  for (int round = 1; round <= 24; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::size_t told_before[3];
    for (int i = 0; i < 3; ++i) told_before[i] = Count(EventLogText(), told_off[i]);
    Boundary(round, 22, 0);
    ASSERT_TRUE(AwaitLogged("Home: Off starts", static_cast<std::size_t>(round))) << EventLogText();
    if (round % 3 >= 1) {
      ASSERT_TRUE(WaitUntil(AllOff)) << DeviceRadios();
    }
    if (round % 3 == 2) {
      ASSERT_TRUE(WaitUntil([&] {
        const std::string log = EventLogText();
        for (int i = 0; i < 3; ++i)
          if (Count(log, told_off[i]) <= told_before[i]) return false;
        return true;
      })) << EventLogText();
    }
    Boundary(round, 22, 1);
    ASSERT_TRUE(AwaitLogged("Home: On starts", static_cast<std::size_t>(round) + 1)) << EventLogText();
    EXPECT_TRUE(WaitUntil(AllOn)) << DeviceRadios() << "\n" << EventLogText();
  }
  EXPECT_EQ(Count(EventLogText(), "The actions of this period already ran"), 0u);
  // Each round switched the radio off once and on once: a wish the radio already met (the ending
  // period's second "off") asked the device for nothing.
  const std::string line = Devicectl({"effects", "line"});
  EXPECT_EQ(Count(line, "to=minimum"), 24u) << line;
  EXPECT_EQ(Count(line, "to=full"), 24u) << line;
}

}  // namespace
