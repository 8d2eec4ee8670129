// A scripted week of the installed Velomar: the places of a fixture exchange file are imported into
// the device's database, then Velomar and the notification launcher run as processes while the
// device is driven only through devicectl (its clock and its serving cell). After each step the
// event-log file must hold exactly the lines the fixture names for that place, period, trigger and
// weekday, in the engine's order; the week survives an orderly close and a kill.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/notify/notify_launch.h"
#include "platform/registry/registry.h"
#include "platform/window/window.h"
#include "tests/velomar/app/process_fixture.h"

namespace {

using Lines = std::vector<std::string>;

class ScriptedWeekTest : public velomar_test::ProcessTest {
 protected:
  void SetUp() override {
    ProcessTest::SetUp();
    SetSetting(u"events_log_file_max_size", 8000);
    SetUpWeekAtHome("06:00:00");
    m_now = "2026-06-01 06:00:00";
    Tool({"set", "mail.accounts", "Outlook E-mail"});
    StartLauncher();
  }
  void TearDown() override {
    StopProcesses();
    ProcessTest::TearDown();
  }

  // The summaries of the event-log lines that tell what the schedule did: period starts and ends,
  // skipped actions, managers' requested changes, mail and SMS. (A boundary that comes twice is
  // logged as "already ran" and runs nothing; when that line comes depends on the processes'
  // timing, so it is counted apart.)
  Lines Relevant() {
    Lines out;
    const std::string text = EventLogText();
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
      const std::string line = text.substr(start, end - start);
      for (const char* level : {"   INFO. ", "   WARNING. "}) {
        const std::size_t at = line.find(level);
        if (at == std::string::npos) continue;
        const std::size_t from = at + std::string(level).size();
        const std::string summary = line.substr(from, line.find(". ", from) - from);
        for (const char* kind : {" starts", " ends", "action skipped", ": changing to ", "Mail to ", "SMS to "}) {
          if (summary.find(kind) != std::string::npos) {
            out.push_back(summary);
            break;
          }
        }
      }
    }
    return out;
  }

  // Sets the device's clock; the time set is the one the engine's boundaries are judged against.
  void SetClock(const std::string& day, const std::string& time) {
    Tool({"clock", "set", day, time});
    m_now = day + " " + time;
  }

  // Whether the engine has handled every period boundary up to the time last set: no notification
  // falls due at or before it (the launcher has fired them all), and a boundary is armed after it.
  // Handling a boundary or a move ends by arming the next one (boundaries fall on whole minutes,
  // and the times set are whole minutes too); a move clears the one armed first.
  bool BoundariesHandled() {
    DWORD error = 0;
    const std::vector<ce::notify::Notification> pending = ce::notify::ListNotifications(&error);
    if (error != ERROR_SUCCESS) return false;
    bool armed = false;
    for (const ce::notify::Notification& n : pending) {
      const SYSTEMTIME& t = n.start;
      char start[64];
      std::snprintf(start, sizeof(start), "%04u-%02u-%02u %02u:%02u:%02u", t.wYear, t.wMonth, t.wDay, t.wHour,
                    t.wMinute, t.wSecond);
      if (start <= m_now) return false;
      if (n.arguments.starts_with(u"timer_notification_07_")) armed = true;
    }
    return armed;
  }

  // Runs one step and checks the relevant lines that came since the last step's check: it waits
  // (real time) until the step's lines are there and the program has taken the step's trigger (the
  // move to `cell` logged and its place stored; the boundaries up to the clock handled). The engine
  // runs its starts and ends in order and arms the next boundary last, so a line too many is then
  // there; one that came later still is seen by the next step's check.
  void Step(const std::string& what, const std::vector<std::string>& tool, const Lines& expected,
            const std::string& cell = "") {
    SCOPED_TRACE(what);
    const std::string position = "Position: cell " + cell + ",";
    const std::size_t moves = cell.empty() ? 0 : Count(EventLogText(), position);
    if (!tool.empty()) Tool(tool);
    const bool taken = ce::testing::WaitUntil(
        [&] {
          if (Relevant().size() < m_checked + expected.size()) return false;
          if (!cell.empty() && (Count(EventLogText(), position) <= moves || LastPlace() != PlaceOfCell(cell)))
            return false;
          return BoundariesHandled();
        },
        kStepLimitMs, 50);
    const Lines all = Relevant();
    const Lines added(all.begin() + static_cast<long>(std::min(m_checked, all.size())), all.end());
    m_checked = all.size();
    EXPECT_TRUE(taken) << "not taken by " << m_now << ":\n" << Devicectl({"notifications"});
    EXPECT_EQ(added, expected);
  }
  void At(const std::string& day, const std::string& time, const Lines& expected) {
    SetClock(day, time);
    Step(day + " " + time, {}, expected);
  }
  void Cell(const std::string& day, const std::string& time, const std::string& cell, const Lines& expected) {
    SetClock(day, time);
    Step(day + " " + time + " cell " + cell, {"cell", cell, "10"}, expected, cell);
  }

  // The places of the fixture's cells: home (1) and work (2).
  static DWORD PlaceOfCell(const std::string& cell) { return cell == "1001" ? 1u : 2u; }

  DWORD LastPlace() {
    DWORD value = 0;
    RegistryGetDWORD(HKEY_LOCAL_MACHINE, velomar_test::kSettingsKey, u"last_place", &value);
    return value;
  }

  // A step's wait: far above what a loaded machine needs for the launcher's round (once a second),
  // a start of the program and the engine's run.
  static constexpr int kStepLimitMs = 120000;
  std::string m_now;
  std::size_t m_checked = 0;  // the relevant lines checked so far
};

// What each period does.
const Lines kNightStarts = {"Home: Night starts", "Speaker: changing to Vibrate"};
const Lines kNightEnds = {"Home: Night ends", "Speaker: changing to On"};
Lines Plus(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
const Lines kEveningWeekday = {"Home: Evening starts", "Wi-Fi: changing to On", "SMS to 600000001"};
const Lines kEveningWeekend = {"Home: Evening starts", "Wi-Fi: changing to On", "Text message: action skipped"};
const Lines kEveningEnds = {"Home: Evening ends"};
const Lines kOfficeWeekday = {"Work: Office starts",       "Wi-Fi: changing to Off",
                              "Bluetooth: changing to Connectable", "Mail to boss@example.com",
                              "Beam: action skipped",      "Phone: changing to Radio on",
                              "Call forwarding: changing to On",  "Power: changing to On state"};
const Lines kOfficeEnds = {"Work: Office ends", "Bluetooth: changing to Off", "Call forwarding: changing to Off"};

TEST_F(ScriptedWeekTest, AWeekOfPlacesAndPeriods) {
  Start();
  Step("Monday 06:00, at home", {}, kNightStarts);
  EXPECT_EQ(LastPlace(), 1u);
  const char* weekdays[] = {"2026-06-01", "2026-06-02", "2026-06-03", "2026-06-04", "2026-06-05"};
  for (int d = 0; d < 5; ++d) {
    const std::string day = weekdays[d];
    At(day, "07:00:00", kNightEnds);
    Cell(day, "08:30:00", "2001", {});  // no period of work holds 08:30
    At(day, "09:00:00", kOfficeWeekday);
    Cell(day, "12:00:00", "2002", {});  // the same place
    if (d == 1) {
      // An orderly close; the restart finds the place and runs its period's start again.
      PostMessageW(FindWindowW(u"MainWindow", nullptr), WM_CLOSE, 0, 0);
      ASSERT_EQ(WaitForExit(m_velomar, 60000), 0);
      CloseProcess();
      SetClock(day, "12:05:00");
      Start();
      Step("restart after a close", {}, kOfficeWeekday);
    }
    if (d == 2) {
      // Killed: the restart finds everything again.
      TerminateProcess(m_velomar.hProcess, 9);
      WaitForExit(m_velomar, 60000);
      CloseProcess();
      ASSERT_TRUE(WaitForMainWindow(false));
      SetClock(day, "12:05:00");
      Start();
      Step("restart after a kill", {}, kOfficeWeekday);
    }
    EXPECT_EQ(LastPlace(), 2u);
    At(day, "17:00:00", kOfficeEnds);
    Cell(day, "17:30:00", "1001", {});  // Office already ended
    EXPECT_EQ(LastPlace(), 1u);
    At(day, "18:00:00", kEveningWeekday);
    At(day, "22:00:00", Plus(kEveningEnds, kNightStarts));
  }
  // Saturday: a visit to work, where only the every-day actions run.
  At("2026-06-06", "07:00:00", kNightEnds);
  Cell("2026-06-06", "10:00:00", "2001",
       {"Work: Office starts", "Phone: action skipped", "Call forwarding: action skipped", "Wi-Fi: action skipped",
        "Bluetooth: changing to Connectable", "Mail: action skipped", "Beam: action skipped",
        "Power: changing to On state"});
  Cell("2026-06-06", "12:00:00", "1001", kOfficeEnds);
  At("2026-06-06", "18:00:00", kEveningWeekend);
  At("2026-06-06", "22:00:00", Plus(kEveningEnds, kNightStarts));
  // Sunday at home.
  At("2026-06-07", "07:00:00", kNightEnds);
  At("2026-06-07", "18:00:00", kEveningWeekend);
  At("2026-06-07", "22:00:00", Plus(kEveningEnds, kNightStarts));
  At("2026-06-07", "23:59:00", {});

  // Three starts (one after a close, one after a kill). A period that ended is no longer in force,
  // so a move afterwards does not end it again: no run is repeated in the whole week.
  const std::string log = EventLogText();
  EXPECT_EQ(Relevant().size(), m_checked) << "lines after the last step";
  EXPECT_EQ(Count(log, "Velomar starting"), 3u);
  EXPECT_EQ(Count(log, "The actions of this period already ran"), 0u);
  // What the device did: the week's messages, and the one boundary left armed (Monday 07:00).
  const std::string sent = Devicectl({"sent"});
  EXPECT_EQ(Count(sent, "600000001"), 5u) << sent;
  EXPECT_EQ(Count(sent, "boss@example.com"), 7u) << sent;  // five days, two of them restarted
  const std::string pending = Devicectl({"notifications"});
  EXPECT_EQ(Count(pending, "timer_notification_07_00"), 1u) << pending;
  EXPECT_NE(pending.find("2026-06-08 07:00"), std::string::npos) << pending;
}

}  // namespace
