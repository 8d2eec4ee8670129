// The installed Velomar run as a process, the phone moved with devicectl between two places whose
// periods (each the whole day) change the band and send a text message when they start: the band
// change takes the radio off and on and registers it again, and the message is listed before it in
// the period. Every message goes out, in every arrival. A period that switches the phone off sends
// its message before the radio goes; one that switches it on sends it once the phone is on again.
// Every wait is for a state of the device or a line of the event-log file, with generous bounds.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/device/device.h"
#include "platform/registry/registry.h"
#include "tests/velomar/app/process_fixture.h"

namespace {

// "North" by cell 1001: 2G, then a message; "South" by cell 2001: 3G, then a message. At the desk
// (cell 3001) "Quiet" (12:00-13:00) sends a message and switches the phone off, "Loud" (the rest of
// the day) sends one and switches the phone on.
constexpr const char* kPlaces = R"(<?xml version="1.0"?>
<Velomar>
  <place name="North" description="" image="home.png" id="1">
    <cell id="1001"/>
    <schedule name="Day" begin_hour="0" begin_minute="0" end_hour="0" end_minute="0">
      <action id="5" type="0" arg_int_1="1" arg_int_2="0"/>
      <action id="14" type="0" arg_char_1="600000001" arg_char_3="North" arg_int_2="0"/>
    </schedule>
  </place>
  <place name="South" description="" image="work.png" id="2">
    <cell id="2001"/>
    <schedule name="Day" begin_hour="0" begin_minute="0" end_hour="0" end_minute="0">
      <action id="5" type="0" arg_int_1="2" arg_int_2="0"/>
      <action id="14" type="0" arg_char_1="600000002" arg_char_3="South" arg_int_2="0"/>
    </schedule>
  </place>
  <place name="Desk" description="" image="home.png" id="3">
    <cell id="3001"/>
    <schedule name="Quiet" begin_hour="12" begin_minute="0" end_hour="13" end_minute="0">
      <action id="14" type="0" arg_char_1="600000003" arg_char_3="Quiet" arg_int_2="0"/>
      <action id="3" type="0" arg_int_1="1" arg_int_2="0"/>
    </schedule>
    <schedule name="Loud" begin_hour="13" begin_minute="0" end_hour="12" end_minute="0">
      <action id="14" type="0" arg_char_1="600000004" arg_char_3="Loud" arg_int_2="0"/>
      <action id="3" type="0" arg_int_1="0" arg_int_2="0"/>
    </schedule>
  </place>
</Velomar>
)";

class PeriodMessagesTest : public velomar_test::ProcessTest {
 protected:
  void SetUp() override {
    ProcessTest::SetUp();
    SetSetting(u"allow_windows_close_qxt", 1);
    {
      std::ofstream out(HostPath(u"\\Velomar.xml"));
      out << kPlaces;
    }
    ImportDevicePlaces();
    // The SIM's PIN (the device's 1234) is stored: every radio-on unlocks the SIM and registers.
    const std::vector<BYTE> pin = velomar_test::EncipheredPin(u"1234");
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, velomar_test::kSettingsKey, 0, 0, &key), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key, u"pin", 0, REG_BINARY, pin.data(), static_cast<DWORD>(pin.size())), ERROR_SUCCESS);
    RegCloseKey(key);
    Tool({"band", "auto"});
    Tool({"clock", "set", "2026-06-01", "12:00:00"});
  }
  void TearDown() override {
    StopProcesses();
    ProcessTest::TearDown();
  }

  static bool WaitUntil(const std::function<bool()>& done, int seconds = 120) {
    return ce::testing::WaitUntil(done, seconds * 1000, 50);
  }
  // The texts sent to `number` so far, read from the device in this process: the waits look every
  // 50 ms, and a devicectl run per look kept a processor busy beside the program under test.
  static std::size_t Sent(const std::string& number) {
    std::size_t n = 0;
    for (const ce::device::Effect& e : ce::device::Effects("sms")) n += e.target == number ? 1 : 0;
    return n;
  }
};

TEST_F(PeriodMessagesTest, AMessageSentWithABandChangeGoesOutInEveryArrival) {
  Tool({"cell", "1001", "10"});
  Start();
  std::size_t north = 0, south = 0;
  ASSERT_TRUE(WaitUntil([&] { return Sent("600000001") == 1; })) << Devicectl({"sent"}) << EventLogText();
  ++north;
  for (int round = 1; round <= 12; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const bool to_south = round % 2 == 1;
    Tool({"cell", to_south ? "2001" : "1001", "10"});
    (to_south ? south : north) += 1;
    // The message of this arrival, and the band it asked for with the radio registered again.
    ASSERT_TRUE(WaitUntil([&] { return Sent("600000002") == south && Sent("600000001") == north; }))
        << Devicectl({"sent"}) << EventLogText();
    ASSERT_TRUE(WaitUntil([&] {
      DWORD band = 0;
      return RegistryGetDWORD(HKEY_LOCAL_MACHINE, u"\\SOFTWARE\\OEM\\UMTS", u"OpMode", &band) == S_OK &&
             band == (to_south ? 2u : 1u) && ce::device::GetInt("radio.registered") == 1;
    })) << Devicectl({"status"});
  }
  EXPECT_EQ(Count(EventLogText(), "SMS to 6000000"), 13u);
  EXPECT_EQ(Count(EventLogText(), "failed"), 0u) << EventLogText();
}

TEST_F(PeriodMessagesTest, AMessageGoesBeforeThePhoneIsSwitchedOffAndOnceItIsOnAgain) {
  Tool({"clock", "set", "2026-06-01", "12:00:30"});
  Tool({"cell", "3001", "10"});
  StartLauncher();
  Start();
  ASSERT_TRUE(WaitUntil([&] { return Sent("600000003") == 1; })) << Devicectl({"sent"}) << EventLogText();
  ASSERT_TRUE(WaitUntil([&] { return ce::device::GetInt("radio.power") == 0; })) << Devicectl({"status"});
  // At 13:00, with the phone off, the loud period starts: its message waits for the phone it
  // switches on.
  Tool({"clock", "set", "2026-06-01", "12:59:58"});
  ASSERT_TRUE(WaitUntil([&] { return Sent("600000004") == 1; })) << Devicectl({"sent"}) << EventLogText();
  EXPECT_EQ(ce::device::GetInt("radio.registered"), 1);
  EXPECT_EQ(Count(EventLogText(), "failed"), 0u) << EventLogText();
}

}  // namespace
