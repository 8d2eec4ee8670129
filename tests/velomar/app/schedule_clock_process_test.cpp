// The installed Velomar run as a process beside the notification launcher, the device driven only
// with devicectl (its clock and its cell): a whole-day period at its daily boundary, and the
// device's clock set back and forward while the office's periods run. The boundaries reach the
// program through their notifications, and a change of the clock through the time-change event
// notification the program arms: the launcher starts the program with its arguments, and the
// started program hands them to the running one. Every wait is for a line of the event-log file or
// a state of the device (the notifications armed, the messages sent), with generous bounds.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include "tests/velomar/app/process_fixture.h"

namespace {

// The gym by cell 3003: "Workout" holds the whole day; its start sends a text message and switches
// Bluetooth on, its end switches Bluetooth off. The street (cell 4004) has no periods. The office
// by cell 2001: "Morning" 09:00-12:30 and "Afternoon" 12:30-17:00, switching Wi-Fi.
constexpr const char* kPlaces = R"(<?xml version="1.0"?>
<Velomar>
  <place name="Gym" description="" image="gym.png" id="1">
    <cell id="3003"/>
    <schedule name="Workout" begin_hour="0" begin_minute="0" end_hour="0" end_minute="0">
      <action id="14" type="0" arg_char_1="600000009" arg_char_3="Workout" arg_int_2="0"/>
      <action id="1" type="0" arg_int_1="1" arg_int_2="0"/>
      <action id="1" type="1" arg_int_1="0" arg_int_2="0"/>
    </schedule>
  </place>
  <place name="Street" description="" image="street.png" id="2">
    <cell id="4004"/>
  </place>
  <place name="Office" description="" image="work.png" id="3">
    <cell id="2001"/>
    <schedule name="Morning" begin_hour="9" begin_minute="0" end_hour="12" end_minute="30">
      <action id="0" type="0" arg_int_1="1" arg_int_2="0"/>
      <action id="0" type="1" arg_int_1="0" arg_int_2="0"/>
    </schedule>
    <schedule name="Afternoon" begin_hour="12" begin_minute="30" end_hour="17" end_minute="0">
      <action id="0" type="0" arg_int_1="1" arg_int_2="0"/>
      <action id="0" type="1" arg_int_1="0" arg_int_2="0"/>
    </schedule>
  </place>
</Velomar>
)";

class ScheduleClockProcessTest : public velomar_test::ProcessTest {
 protected:
  void SetUp() override {
    ProcessTest::SetUp();
    SetSetting(u"allow_windows_close_qxt", 1);
    {
      std::ofstream out(HostPath(u"\\Velomar.xml"));
      out << kPlaces;
    }
    ImportDevicePlaces();
    StartLauncher();
  }
  void TearDown() override {
    StopProcesses();
    ProcessTest::TearDown();
  }

  static bool WaitUntil(const std::function<bool()>& done, int seconds = 120) {
    return ce::testing::WaitUntil(done, seconds * 1000, 50);
  }
  bool AwaitLogged(const std::string& what, std::size_t times) {
    return WaitUntil([&] { return Count(EventLogText(), what) >= times; });
  }
  // The boundaries armed (devicectl's lines of "timer_notification_07_00" and "_01").
  std::string Boundaries() {
    std::string out;
    const std::string all = Devicectl({"notifications"});
    std::size_t start = 0;
    for (std::size_t end; (end = all.find('\n', start)) != std::string::npos; start = end + 1) {
      const std::string line = all.substr(start, end - start);
      if (line.find("timer_notification_07_00") != std::string::npos ||
          line.find("timer_notification_07_01") != std::string::npos)
        out += line.substr(line.find(' ') + 1) + "\n";
    }
    return out;
  }
  // Waits until the one boundary armed starts at `when` ("YYYY-MM-DD HH:MM:SS") with `kind`.
  bool AwaitArmed(const std::string& when, const char* kind) {
    const std::string wanted = when + " \\Program Files\\Velomar\\Velomar.exe timer_notification_07_" + kind + "\n";
    return WaitUntil([&] { return Boundaries() == wanted; });
  }
  void Clock(const std::string& day, const std::string& time) { Tool({"clock", "set", day, time}); }
  std::size_t Logged(const std::string& what) { return Count(EventLogText(), what); }
};

TEST_F(ScheduleClockProcessTest, AWholeDayPeriodEndsAndStartsOnceAtItsBoundary) {
  Clock("2026-06-01", "23:00:00");
  Tool({"cell", "3003", "10"});
  Start();
  ASSERT_TRUE(AwaitLogged("Gym: Workout starts", 1)) << EventLogText();
  ASSERT_TRUE(AwaitArmed("2026-06-02 00:00:00", "00")) << Boundaries();

  // At the gym through midnight: it ends and starts once, and its end is the next midnight.
  Clock("2026-06-01", "23:59:58");
  ASSERT_TRUE(AwaitLogged("Gym: Workout starts", 2)) << EventLogText();
  ASSERT_TRUE(AwaitArmed("2026-06-03 00:00:00", "00")) << Boundaries() << EventLogText();
  // The rest of the boundary minute (the clock moved on within it) brings nothing more: nothing is
  // armed within it.
  Clock("2026-06-02", "00:00:59");
  ASSERT_TRUE(WaitUntil([&] { return Devicectl({"clock"}).find(" 00:00:") == std::string::npos; }));
  ASSERT_TRUE(AwaitArmed("2026-06-03 00:00:00", "00")) << Boundaries();
  EXPECT_EQ(Logged("Gym: Workout ends"), 1u) << EventLogText();
  EXPECT_EQ(Logged("Gym: Workout starts"), 2u) << EventLogText();

  // Away in the evening, back within the next boundary minute: it starts once, and ends at the
  // following midnight.
  Clock("2026-06-02", "22:00:00");
  Tool({"cell", "4004", "10"});
  ASSERT_TRUE(AwaitLogged("Gym: Workout ends", 2)) << EventLogText();
  Clock("2026-06-03", "00:00:05");
  Tool({"cell", "3003", "10"});
  ASSERT_TRUE(AwaitLogged("Gym: Workout starts", 3)) << EventLogText();
  ASSERT_TRUE(AwaitArmed("2026-06-04 00:00:00", "00")) << Boundaries() << EventLogText();
  Clock("2026-06-03", "00:00:59");
  ASSERT_TRUE(WaitUntil([&] { return Devicectl({"clock"}).find(" 00:00:") == std::string::npos; }));
  ASSERT_TRUE(AwaitArmed("2026-06-04 00:00:00", "00")) << Boundaries();

  const std::string log = EventLogText();
  EXPECT_EQ(Count(log, "Gym: Workout starts"), 3u) << log;
  EXPECT_EQ(Count(log, "Gym: Workout ends"), 2u) << log;
  EXPECT_EQ(Count(log, "Bluetooth: changing to Connectable"), 3u) << log;
  EXPECT_EQ(Count(log, "The actions of this period already ran"), 0u) << log;
  const std::string sent = Devicectl({"sent"});
  EXPECT_EQ(Count(sent, "600000009"), 3u) << sent;
}

TEST_F(ScheduleClockProcessTest, EachPeriodEndsAtItsEndOnTheClockSetBackOrForward) {
  Clock("2026-06-02", "10:00:00");
  Tool({"cell", "2001", "10"});
  Start();
  ASSERT_TRUE(AwaitLogged("Office: Morning starts", 1)) << EventLogText();
  ASSERT_TRUE(AwaitArmed("2026-06-02 12:30:00", "00")) << Boundaries();

  // Set back a day inside the morning: it goes on, and ends at 12:30 of the day now shown. (Set
  // back well before that end: the device clock runs on, and the end armed anew is read before it
  // falls due however slowly this run goes.)
  Clock("2026-06-01", "11:00:00");
  ASSERT_TRUE(AwaitArmed("2026-06-01 12:30:00", "00")) << Boundaries() << EventLogText();
  EXPECT_EQ(Logged("Office: Morning ends"), 0u);
  Clock("2026-06-01", "12:30:00");
  ASSERT_TRUE(AwaitLogged("Office: Afternoon starts", 1)) << EventLogText();
  ASSERT_TRUE(AwaitArmed("2026-06-01 17:00:00", "00")) << Boundaries();
  EXPECT_EQ(Logged("Office: Morning ends"), 1u);

  // The afternoon's end falls due and the launcher fires it; right after, the date is set back a
  // day. The afternoon ends once (its end on the new clock has passed too), and the next morning's
  // start is armed for the clock shown.
  Clock("2026-06-01", "17:00:00");
  ASSERT_TRUE(WaitUntil([&] { return Boundaries().find("2026-06-01 17:00:00") == std::string::npos; }));
  Clock("2026-05-31", "17:00:01");
  ASSERT_TRUE(AwaitLogged("Office: Afternoon ends", 1)) << EventLogText();
  ASSERT_TRUE(AwaitArmed("2026-06-01 09:00:00", "01")) << Boundaries() << EventLogText();

  // Set forward past that start and the morning's end: the afternoon holds and starts; then past
  // its end: it ends.
  Clock("2026-06-01", "13:00:00");
  ASSERT_TRUE(AwaitLogged("Office: Afternoon starts", 2)) << EventLogText();
  ASSERT_TRUE(AwaitArmed("2026-06-01 17:00:00", "00")) << Boundaries();
  Clock("2026-06-01", "17:30:00");
  ASSERT_TRUE(AwaitLogged("Office: Afternoon ends", 2)) << EventLogText();
  ASSERT_TRUE(AwaitArmed("2026-06-02 09:00:00", "01")) << Boundaries() << EventLogText();

  const std::string log = EventLogText();
  EXPECT_EQ(Count(log, "Office: Morning starts"), 1u) << log;
  EXPECT_EQ(Count(log, "Office: Morning ends"), 1u) << log;
  EXPECT_EQ(Count(log, "Office: Afternoon starts"), 2u) << log;
  EXPECT_EQ(Count(log, "Office: Afternoon ends"), 2u) << log;
  EXPECT_EQ(Count(log, "The actions of this period already ran"), 0u) << log;
}

}  // namespace
