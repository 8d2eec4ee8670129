// The schedule engine: location changes and period boundaries run the end actions of the period
// left and the start actions of the period entered, once each, in the engine's order; the period
// notification; the day masks; a locked place and its expiry.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <tuple>

#include "tests/velomar/places/schedule_fixture.h"
#include "platform/device/device.h"
#include "platform/notify/notify_launch.h"
#include "platform/time/time.h"
#include "velomar/core/ProgramNotifications.h"
#include "velomar/core/managers/MessageMgr.h"

namespace schedule_test {
namespace {

using Entries = std::vector<std::string>;

TEST_F(ScheduleTest, CellChangesEndThePeriodLeftAndStartThePeriodEntered) {
  const int home = AddPlace(u"Home", 101);
  const int day = AddPeriod(home, u"Day", 8, 0, 18, 0);
  EXPECT_EQ(day, 0);  // the first period's key is 0: its first start is no repeat
  AddAction(day, MGR_WIFI, 0, 1);
  AddAction(day, MGR_WIFI, 1, 0);
  const int work = AddPlace(u"Work", 202);
  const int office = AddPeriod(work, u"Office", 9, 0, 17, 0);
  AddAction(office, MGR_BT, 0, 1);

  MoveTo(101);
  EXPECT_EQ(Await(1), Entries{Entry(MGR_WIFI, 1, 0, 0, 0)});
  EXPECT_EQ(CConfig::GetInstance()->GetDWORD(u"last_place"), static_cast<DWORD>(home));
  EXPECT_EQ(m_engine->GetCurrentPeriod().GetKey(), day);
  auto pending = PendingNotifications();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].arguments, "timer_notification_07_00");  // the end of "Day", today
  EXPECT_EQ(pending[0].start.wDay, 1);
  EXPECT_EQ(pending[0].start.wHour, 18);

  // The same cell again changes nothing.
  m_engine->StatusChanged(0, MGR_RIL, RIL_EVENT_POSITION);
  m_engine->StatusChanged(0, MGR_RIL, kEventRefreshed);
  EXPECT_EQ(Await(1), Entries{});

  MoveTo(202);
  EXPECT_EQ(Await(2), (Entries{Entry(MGR_WIFI, 0, 0, 0, 0), Entry(MGR_BT, 1, 0, 0, 0)}));
  EXPECT_EQ(CConfig::GetInstance()->GetDWORD(u"last_place"), static_cast<DWORD>(work));
  pending = PendingNotifications();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].start.wHour, 17);
  EXPECT_EQ(EngineEvents(), (Entries{"Home: Day starts", "Home: Day ends", "Work: Office starts"}));
}

TEST_F(ScheduleTest, ABurstOfMovesEndsThePeriodLeftFirstAndStartsOnlyTheLastOne) {
  // Four places, each in force all day: its start sets Wi-Fi, its end Bluetooth, to its number.
  int periods[5] = {};
  for (int n = 1; n <= 4; ++n) {
    const int place = AddPlace(ce::text::Format(u"P%d", n), 100 + n);
    periods[n] = AddPeriod(place, u"All", 0, 0, 0, 0);
    AddAction(periods[n], MGR_WIFI, 0, n);
    AddAction(periods[n], MGR_BT, 1, n);
  }
  MoveTo(101);
  ASSERT_EQ(Await(1), Entries{Entry(MGR_WIFI, 1, 0, 0, 0)});
  // Three location events are queued before the engine has taken the first (it waits at the
  // database); each then finds the phone somewhere new, so the transitions they queue come behind
  // all three.
  {
    std::lock_guard<std::recursive_mutex> hold(m_db->GetLock());
    MoveTo(102);
    m_engine->StatusChanged(1, MGR_RIL, RIL_EVENT_POSITION);
    m_engine->StatusChanged(1, MGR_RIL, RIL_EVENT_POSITION);
  }
  // The engine pauses on the clock after each command: moved a millisecond at a time, it takes
  // the next one only once the test has seen the last one done.
  for (int cell : {102, 103, 104}) {
    if (cell != 102) MoveTo(cell);
    ASSERT_TRUE(DriveClockUntil([&] { return m_engine->GetCurrentLocationValue() == cell; }, 20'000, 1)) << cell;
  }
  // Only the place left first ends (the others never started), and then the last one starts.
  EXPECT_EQ(Await(2), (Entries{Entry(MGR_BT, 1, 0, 0, 0), Entry(MGR_WIFI, 4, 0, 0, 0)}));
  EXPECT_EQ(m_engine->GetCurrentPeriod().GetKey(), periods[4]);
  DriveClockUntil([&] { return EngineEvents().size() >= 3; });
  EXPECT_EQ(EngineEvents(), (Entries{"P1: All starts", "P1: All ends", "P4: All starts"}));
}

// Twenty bursts of eight moves between work, in its office hours, and home, where no period holds
// now, 0 to 80 ms of the clock apart and ending at work. However the engine takes them (it reads
// the radio when it gets to each one), once it is idle the office is in force with its start run
// last and its end armed: a move home queues the office's end, and a move back queued behind it
// starts the office again.
TEST_F(ScheduleTest, BurstsOfMovesEndingInAPlaceInItsHoursLeaveItsPeriodInForce) {
  const int work = AddPlace(u"Work", 202);
  const int office = AddPeriod(work, u"Office", 9, 0, 17, 0);
  AddAction(office, MGR_WIFI, 0, 1);  // its start
  AddAction(office, MGR_WIFI, 1, 0);  // its end
  AddPlace(u"Home", 101);
  MoveTo(202);
  ASSERT_EQ(Await(1), Entries{Entry(MGR_WIFI, 1, 0, 0, 0)});
  std::mt19937 random(76);
  int in_force = 1;  // starts less ends
  for (int burst = 0; burst < 20; ++burst) {
    SCOPED_TRACE(burst);
    for (int move = 0; move < 8; ++move) {
      MoveTo(move % 2 == 0 ? 101 : 202);
      DriveClockUntil([] { return false; }, random() % 81, 1);
    }
    ASSERT_TRUE(DriveClockUntil([&] { return !m_engine->IsBusy(); }));
    const Entries ran = m_journal.Take();
    for (const std::string& entry : ran) {
      in_force += entry == Entry(MGR_WIFI, 1, 0, 0, 0) ? 1 : -1;
      EXPECT_TRUE(in_force == 0 || in_force == 1) << "a start or an end out of turn";
    }
    EXPECT_EQ(in_force, 1) << "the office's end ran last";
    EXPECT_EQ(m_engine->GetCurrentPeriod().GetKey(), office);
    const auto pending = PendingNotifications();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].arguments, "timer_notification_07_00");
    EXPECT_EQ(pending[0].start.wHour, 17);
  }
}

TEST_F(ScheduleTest, ManagersAreSetInOrderWithForwardingAndPhoneAfterTheOthersAndPowerLast) {
  const struct {
    const char* what;
    int phone, power;
    Entries expected;
  } cases[] = {
      {"phone off", 1, 0x10000,
       {Entry(MGR_SPEAKER, 1, 0, 0, 0) + "~3", Entry(MGR_WIFI, 1, 0, 0, 0), Entry(MGR_CALLFORWARD, 1, 0, 0, 0) + "#600111222",
        Entry(MGR_PHONE, 1, 0, 10000, 0), Entry(MGR_CPU, 0x10000, 0, 0, 0)}},
      {"phone on, then a reset", 0, 0x800000,
       {Entry(MGR_SPEAKER, 1, 0, 0, 0) + "~3", Entry(MGR_WIFI, 1, 0, 0, 0), Entry(MGR_PHONE, 0, 0, 0, 0),
        Entry(MGR_CALLFORWARD, 1, 0, 0, 10000) + "#600111222", Entry(MGR_CPU, 0x800000, 0, 0, 10000)}},
  };
  int cell = 300;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int place = AddPlace(u"P", ++cell);
    const int period = AddPeriod(place, u"All", 0, 0, 0, 0);
    AddAction(period, MGR_PHONE, 0, c.phone);
    AddAction(period, MGR_CPU, 0, c.power);
    AddAction(period, MGR_CALLFORWARD, 0, 1, 0, u"600111222");
    AddAction(period, MGR_SPEAKER, 0, 1, 0, u"", 3);
    AddAction(period, MGR_WIFI, 0, 1);
    MoveTo(cell);
    EXPECT_EQ(Await(c.expected.size()), c.expected);
  }
}

TEST_F(ScheduleTest, DayMasksDisabledActionsAndMissingManagersAreSkippedAndLogged) {
  const int place = AddPlace(u"Home", 101);
  const int period = AddPeriod(place, u"Day", 8, 0, 18, 0);
  // Digits from the left: Sunday, Saturday, ..., Monday, then the disable flag. Today is a Monday.
  AddAction(period, MGR_WIFI, 0, 1, 0);              // every day
  AddAction(period, MGR_BT, 0, 1, 10);               // not on Mondays
  AddAction(period, MGR_BAND, 0, 1, 10000000);       // not on Sundays
  AddAction(period, MGR_CONNECTIONS, 0, 1, 1);       // disabled
  AddAction(period, MGR_BEAM, 0, 1, 0);              // no such manager here
  AddAction(period, MGR_BACKLIGHT, 0, 1, 100);       // not on Tuesdays
  AddAction(period, 77, 0, 1, 0);                    // no such kind
  MoveTo(101);
  EXPECT_EQ(Await(3), (Entries{Entry(MGR_WIFI, 1, 0, 0, 0), Entry(MGR_BAND, 1, 0, 0, 0), Entry(MGR_BACKLIGHT, 1, 0, 0, 0)}));
  DriveClockUntil([&] { return EngineEvents().size() >= 5; });
  EXPECT_EQ(EngineEvents(), (Entries{"Home: Day starts", "Manager 1: action skipped", "Data connections: action skipped",
                                     "Unknown action 50: action skipped", "Unknown action 77: action skipped"}));
}

TEST_F(ScheduleTest, AnEndedPeriodIsNoLongerInForceAndASecondEndIsOnlyLogged) {
  const int place = AddPlace(u"Home", 101);
  const int period = AddPeriod(place, u"Day", 8, 0, 18, 0);
  AddAction(period, MGR_WIFI, 0, 1);
  AddAction(period, MGR_WIFI, 1, 0);
  const int work = AddPlace(u"Work", 202);
  AddPeriod(work, u"Office", 9, 0, 17, 0);
  MoveTo(101);
  ASSERT_EQ(Await(1).size(), 1u);
  SetNow(1, 18, 0);
  {
    // The boundary comes twice before the engine runs either (held at the database): the first
    // takes the end, the second finds it taken.
    std::lock_guard<std::recursive_mutex> hold(m_db->GetLock());
    m_engine->OnTimerNotification(kPeriodNotificationId, 0);
    m_engine->OnTimerNotification(kPeriodNotificationId, 0);
  }
  EXPECT_EQ(Await(1), Entries{Entry(MGR_WIFI, 0, 0, 0, 0)});
  EXPECT_EQ(EngineEvents(), (Entries{"Home: Day starts", "Home: Day ends"}));
  // An end run of the period a second time is only logged.
  m_engine->PostCommand(1, INFINITE, static_cast<ULONG_PTR>(period));
  EXPECT_EQ(Await(1), Entries{});
  DriveClockUntil([&] { return EngineEvents().size() >= 3; });
  EXPECT_EQ(EngineEvents(), (Entries{"Home: Day starts", "Home: Day ends", "The actions of this period already ran"}));
  // Once ended, the period is no longer in force: leaving the place ends nothing a third time.
  EXPECT_EQ(m_engine->GetCurrentPeriod().GetKey(), -1);
  MoveTo(202);
  EXPECT_EQ(Await(1), Entries{});
  EXPECT_EQ(EngineEvents().size(), 3u);
  // No period of work holds 18:00 and none starts later today: tomorrow's start is armed.
  const auto pending = PendingNotifications();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].arguments, "timer_notification_07_01");
  EXPECT_EQ(pending[0].start.wDay, 2);
  EXPECT_EQ(pending[0].start.wHour, 9);
}

TEST_F(ScheduleTest, ANewEngineClearsTheBoundariesAnEarlierInstanceLeftArmed) {
  // What a killed instance leaves behind: its next boundary, and another manager's time limit.
  StopWhileDriving([] { CScheduleEngine::DeleteInstance(); });
  SYSTEMTIME at{};
  GetLocalTime(&at);
  at.wHour = 18;
  ASSERT_NE(velomar::ArmProgramNotificationAt(u"timer_notification_07_00", at), nullptr);
  ASSERT_NE(velomar::ArmProgramNotificationAt(u"timer_notification_03_05", at), nullptr);
  m_engine = CScheduleEngine::GetInstance();
  const auto pending = PendingNotifications();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].arguments, "timer_notification_03_05");
}

// A boundary the new engine's start-up clearing did not see (its listing of the notifications
// failed, or the dead instance's row came later) goes when the engine arms its own: only one
// boundary is ever armed, and another manager's time limit stays.
TEST_F(ScheduleTest, ArmingABoundaryClearsAnEarlierInstancesThatSurvivedTheStart) {
  SetNow(1, 12, 0);
  SYSTEMTIME at{};
  GetLocalTime(&at);
  at.wHour = 12;
  at.wMinute = 30;
  ASSERT_NE(velomar::ArmProgramNotificationAt(u"timer_notification_07_00", at), nullptr);
  ASSERT_NE(velomar::ArmProgramNotificationAt(u"timer_notification_03_05", at), nullptr);
  m_engine->SetPeriodNotification(0, 17, 0);
  const auto pending = PendingNotifications();
  ASSERT_EQ(pending.size(), 2u);
  EXPECT_EQ(pending[0].arguments, "timer_notification_03_05");
  EXPECT_EQ(pending[1].arguments, "timer_notification_07_00");
  EXPECT_EQ(pending[1].start.wHour, 17);
}

TEST_F(ScheduleTest, BoundaryNotificationAtTheMinuteNowIsForTodayAndOneEarlierForTomorrow) {
  SetNow(1, 12, 30);
  m_engine->SetPeriodNotification(0, 12, 30);
  auto pending = PendingNotifications();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].arguments, "timer_notification_07_00");
  EXPECT_EQ(pending[0].start.wDay, 1);
  EXPECT_EQ(pending[0].start.wHour, 12);
  EXPECT_EQ(pending[0].start.wMinute, 30);
  EXPECT_EQ(pending[0].start.wSecond, 0);
  m_engine->SetPeriodNotification(1, 12, 29);  // replaces the first
  pending = PendingNotifications();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].arguments, "timer_notification_07_01");
  EXPECT_EQ(pending[0].start.wDay, 2);
  EXPECT_EQ(pending[0].start.wMinute, 29);
}

TEST_F(ScheduleTest, APeriodPastMidnightHoldsTheNightUpToItsEnd) {
  const int place = AddPlace(u"Home", 0);
  const int night = AddPeriod(place, u"Night", 22, 0, 6, 0);
  const struct {
    int day, hour, minute;
    bool holds;
  } cases[] = {{1, 23, 30, true}, {2, 0, 0, true}, {2, 5, 59, true}, {2, 6, 0, false}, {1, 21, 59, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.hour) + ":" + std::to_string(c.minute));
    SetNow(c.day, c.hour, c.minute);
    CStrPeriod period;
    EXPECT_EQ(m_engine->FindFrameNow(period, place), c.holds);
    if (c.holds) {
      EXPECT_EQ(period.GetKey(), night);
    }
  }
}

TEST_F(ScheduleTest, ALockedPlaceRunsItsPeriodUntilTheLockExpires) {
  const int home = AddPlace(u"Home", 101);
  const int day = AddPeriod(home, u"Day", 8, 0, 18, 0);
  AddAction(day, MGR_WIFI, 0, 1);
  AddAction(day, MGR_WIFI, 1, 0);
  const int office_place = AddPlace(u"Office", 0);
  const int office = AddPeriod(office_place, u"Desk", 9, 0, 17, 0);
  AddAction(office, MGR_BT, 0, 1);
  AddAction(office, MGR_BT, 1, 0);
  MoveTo(101);
  ASSERT_EQ(Await(1).size(), 1u);

  CStrPlace locked;
  locked.SetIdPlace(office_place);
  ASSERT_TRUE(m_db->GetPlacesTable()->FindAndFill(locked));
  m_engine->LockPlace(locked);
  EXPECT_EQ(Await(2), (Entries{Entry(MGR_WIFI, 0, 0, 0, 0), Entry(MGR_BT, 1, 0, 0, 0)}));
  EXPECT_TRUE(m_engine->IsLocked());
  EXPECT_EQ(m_engine->GetCurrentPlace().GetName(), u"Office");
  auto pending = PendingNotifications();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].start.wHour, 17);
  // Location events are not followed while locked.
  m_engine->StatusChanged(0, MGR_RIL, RIL_EVENT_POSITION);
  EXPECT_EQ(Await(1), Entries{});
  // Its time is up: the locked period ends and the location's period starts again.
  m_engine->OnTimerNotification(kLockNotificationId, 999);
  EXPECT_EQ(Await(2), (Entries{Entry(MGR_BT, 0, 0, 0, 0), Entry(MGR_WIFI, 1, 0, 0, 0)}));
  EXPECT_FALSE(m_engine->IsLocked());
  EXPECT_EQ(m_engine->GetCurrentPeriod().GetKey(), day);
  // A second expiry finds no lock and does nothing.
  m_engine->OnTimerNotification(kLockNotificationId, 999);
  EXPECT_EQ(Await(1), Entries{});
}

TEST_F(ScheduleTest, ACellOfAPlaceThatIsGoneIsDroppedAndTheDefaultPlaceTaken) {
  CStrCell stale;
  stale.SetValue(303);
  stale.SetPlace(99);  // no such place
  m_db->GetCellsTable()->Insert(stale);
  const int period = AddPeriod(0, u"Always", 0, 0, 0, 0);  // of the default place
  AddAction(period, MGR_WIFI, 0, 1);
  SetSetting(u"last_place", 5);
  MoveTo(303);
  EXPECT_EQ(Await(1), Entries{Entry(MGR_WIFI, 1, 0, 0, 0)});
  CStrCell check;
  check.SetValue(303);
  EXPECT_FALSE(m_db->GetCellsTable()->FindAndFill(check));
  EXPECT_EQ(CConfig::GetInstance()->GetDWORD(u"last_place"), 0u);
}

TEST_F(ScheduleTest, APhoneChangeReappliesTheConnectionStartActionsOfThePeriodNow) {
  const int place = AddPlace(u"Home", 101);
  const int period = AddPeriod(place, u"Day", 8, 0, 18, 0);
  AddAction(period, MGR_CONNECTIONS, 0, 2);
  AddAction(period, MGR_CONNECTIONS, 1, 0);     // its end: not re-applied
  AddAction(period, MGR_CONNECTIONS, 0, 1, 1);  // disabled
  AddAction(period, MGR_WIFI, 0, 1);
  MoveTo(101);
  EXPECT_EQ(Await(2), (Entries{Entry(MGR_CONNECTIONS, 2, 0, 0, 0), Entry(MGR_WIFI, 1, 0, 0, 0)}));
  m_connections->StatusChanged(0, MGR_PHONE, 0);
  EXPECT_EQ(Await(1), Entries{Entry(MGR_CONNECTIONS, 2, 0, 0, 0)});
  m_connections->StatusChanged(0, MGR_PHONE, kEventRefreshed);  // other events are not followed
  m_connections->StatusChanged(0, MGR_BAND, 0);
  EXPECT_EQ(Await(1), Entries{});
  // Outside every period nothing is applied.
  SetNow(1, 20, 0);
  m_connections->StatusChanged(0, MGR_PHONE, 0);
  EXPECT_EQ(Await(1), Entries{});
}

// Fires the period boundaries due at the clock now and answers their kinds (0 end, 1 start), as
// the started program hands them to the running one.
std::vector<int> FireDueBoundaries() {
  std::vector<int> kinds;
  for (const auto& f : ce::notify::FireDueNotifications()) {
    const std::string arguments = ce::text::ToUtf8(f.notification.arguments);
    EXPECT_EQ(arguments.rfind("timer_notification_07_", 0), 0u) << arguments;
    if (arguments.size() == 24) kinds.push_back(std::stoi(arguments.substr(22)));
  }
  return kinds;
}

// An end told before its time by the program's clock (another process has just set the device's
// clock, and this one follows a moment later) ends nothing and is armed again; told again once
// due, it ends the period, once.
TEST_F(ScheduleTest, AnEndToldBeforeItsTimeEndsNothingAndIsArmedAgain) {
  const int office = AddPlace(u"Office", 202);
  const int morning = AddPeriod(office, u"Morning", 8, 0, 12, 30);
  AddAction(morning, MGR_WIFI, 0, 1);
  AddAction(morning, MGR_WIFI, 1, 0);
  MoveTo(202);
  ASSERT_EQ(Await(1), Entries{Entry(MGR_WIFI, 1, 0, 0, 0)});
  SetNow(1, 12, 30);
  ASSERT_EQ(FireDueBoundaries(), std::vector<int>{0});
  ASSERT_TRUE(PendingNotifications().empty());
  SetNow(1, 12, 29);
  m_engine->OnTimerNotification(kPeriodNotificationId, 0);
  ASSERT_TRUE(DriveClockUntil([&] { return !m_engine->IsBusy(); }));
  EXPECT_EQ(m_journal.Take(), Entries{});
  EXPECT_EQ(m_engine->GetCurrentPeriod().GetKey(), morning);
  const auto pending = PendingNotifications();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].arguments, "timer_notification_07_00");
  EXPECT_EQ(pending[0].start.wDay, 1);
  EXPECT_EQ(pending[0].start.wHour, 12);
  EXPECT_EQ(pending[0].start.wMinute, 30);
  SetNow(1, 12, 30);
  ASSERT_EQ(FireDueBoundaries(), std::vector<int>{0});
  m_engine->OnTimerNotification(kPeriodNotificationId, 0);
  EXPECT_EQ(Await(1), Entries{Entry(MGR_WIFI, 0, 0, 0, 0)});
  EXPECT_EQ(EngineEvents(), (Entries{"Office: Morning starts", "Office: Morning ends"}));
}

// A boundary notification handled late, after the phone has moved on: the phone takes it as it
// takes every one (the notification fires, and the started program hands it to the running one),
// once before the move is handled and once after. Only the period the end was set for ends, and
// only when it is still in force; the period the phone moved into is neither ended nor started
// again, with the clock at the boundary or moved past several of them.
class LateBoundaryTest : public ScheduleTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    ScheduleTest::SetUp();
    ce::device::SetInt("radio.power", 1);
    ce::device::SetInt("radio.registered", 1);
    ce::device::ClearEffects();
    m_messages = std::make_unique<CMessageMgr>();
  }
  void TearDown() override {
    StopWorkers();
    StopWhileDriving([&] { m_messages.reset(); });
    ScheduleTest::TearDown();
  }
  void AddSms(int period, int trigger, const std::u16string& number, const std::u16string& text) {
    CStrAction action;
    action.SetIdPeriod(period);
    action.SetKind(ACTION_SMS);
    action.SetTrigger(trigger);
    action.SetIntOp2(0);
    action.SetSzOp1(number);
    action.SetSzOp3(text);
    m_db->GetActionsTable()->Insert(action);
  }
  void AwaitIdle() { ASSERT_TRUE(DriveClockUntil([&] { return !m_engine->IsBusy(); })); }
  // The clock is set to `day` `hour`:`minute`, the boundaries then due fire, and the phone walks
  // into the cell; the engine gets the move before the boundaries or after them.
  void ArriveLate(int day, int hour, int minute, int cell) {
    SetNow(day, hour, minute);
    const std::vector<int> fired = FireDueBoundaries();
    ASSERT_EQ(fired, std::vector<int>{0}) << "one end due";
    auto hand_over = [&] {
      for (int n : fired) m_engine->OnTimerNotification(kPeriodNotificationId, n);
    };
    if (GetParam()) {
      MoveTo(cell);
      AwaitIdle();
      hand_over();
    } else {
      hand_over();
      AwaitIdle();
      MoveTo(cell);
    }
    AwaitIdle();
  }
  std::vector<std::string> SmsSent() {
    std::vector<std::string> out;
    for (const auto& e : ce::device::Effects("sms")) out.push_back(e.target + ": " + e.body);
    return out;
  }
  std::unique_ptr<CMessageMgr> m_messages;
};

TEST_P(LateBoundaryTest, EndsOnlyThePeriodItWasSetForAndRestartsNothing) {
  const int office = AddPlace(u"Office", 202);
  const int morning = AddPeriod(office, u"Morning", 8, 0, 12, 30);
  AddAction(morning, MGR_WIFI, 0, 1);
  AddAction(morning, MGR_WIFI, 1, 0);
  const int afternoon = AddPeriod(office, u"Afternoon", 13, 0, 17, 0);
  AddAction(afternoon, MGR_BACKLIGHT, 0, 1);
  AddAction(afternoon, MGR_BACKLIGHT, 1, 0);
  AddSms(afternoon, 1, u"600111222", u"Leaving the office");
  const int gym = AddPeriod(AddPlace(u"Gym", 303), u"Workout", 0, 0, 0, 0);  // the whole day
  AddAction(gym, MGR_BT, 0, 1);
  AddAction(gym, MGR_BT, 1, 0);
  const int evening = AddPeriod(AddPlace(u"Home", 101), u"Evening", 17, 0, 22, 0);
  AddAction(evening, MGR_BAND, 0, 1);
  AddAction(evening, MGR_BAND, 1, 0);
  AddSms(evening, 0, u"600333444", u"Home now");

  MoveTo(202);
  ASSERT_EQ(Await(1), Entries{Entry(MGR_WIFI, 1, 0, 0, 0)});
  // Into the gym as the morning ends.
  ArriveLate(1, 12, 30, 303);
  EXPECT_EQ(m_journal.Take(), (Entries{Entry(MGR_WIFI, 0, 0, 0, 0), Entry(MGR_BT, 1, 0, 0, 0)}));
  EXPECT_EQ(m_engine->GetCurrentPeriod().GetKey(), gym);
  // Back at the office in the afternoon (nothing is due meanwhile).
  SetNow(1, 13, 5);
  MoveTo(202);
  AwaitIdle();
  EXPECT_EQ(m_journal.Take(), (Entries{Entry(MGR_BT, 0, 0, 0, 0), Entry(MGR_BACKLIGHT, 1, 0, 0, 0)}));
  // Woken at home hours later: the afternoon's end is long due.
  ArriveLate(1, 18, 30, 101);
  EXPECT_EQ(m_journal.Take(), (Entries{Entry(MGR_BACKLIGHT, 0, 0, 0, 0), Entry(MGR_BAND, 1, 0, 0, 0)}));
  EXPECT_EQ(SmsSent(), (Entries{"600111222: Leaving the office", "600333444: Home now"}));
  // The next day at the office, past the evening's end and the office's morning.
  ArriveLate(2, 13, 45, 202);
  EXPECT_EQ(m_journal.Take(), (Entries{Entry(MGR_BAND, 0, 0, 0, 0), Entry(MGR_BACKLIGHT, 1, 0, 0, 0)}));
  EXPECT_EQ(SmsSent().size(), 2u) << "the afternoon's end ran on arrival";
  EXPECT_EQ(m_engine->GetCurrentPeriod().GetKey(), afternoon);
  const auto pending = PendingNotifications();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].arguments, "timer_notification_07_00");
  EXPECT_EQ(pending[0].start.wDay, 2);
  EXPECT_EQ(pending[0].start.wHour, 17);
  EXPECT_EQ(EngineEvents(), (Entries{"Office: Morning starts", "Office: Morning ends", "Gym: Workout starts",
                                     "Gym: Workout ends", "Office: Afternoon starts", "Office: Afternoon ends",
                                     "Home: Evening starts", "Home: Evening ends", "Office: Afternoon starts"}));
}

INSTANTIATE_TEST_SUITE_P(MoveHandled, LateBoundaryTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "BeforeTheNotification" : "AfterTheNotification"; });

// A boundary right behind a period whose action switched the phone off. The device's radio goes
// off first; the phone manager's status follows a while later, on the device's notification, and
// the radio interface manager drops its cell when the manager tells it. The boundary is weighed
// with the radio off and the program not yet told, or with the phone going off (on the device, and
// perhaps in the program too) while the boundary is being weighed: the period it leads into starts
// every time, found by the place known.
enum class When { kBefore, kMeanwhile, kNotYet };
struct PhoneOffCase {
  const char* name;
  When radio_off;  // on the device
  When told;       // to the program
};
const PhoneOffCase kPhoneOffCases[] = {
    {"RadioOffBeforeNotYetTold", When::kBefore, When::kNotYet},
    {"RadioOffBeforeToldMeanwhile", When::kBefore, When::kMeanwhile},
    {"RadioOffMeanwhileNotYetTold", When::kMeanwhile, When::kNotYet},
    {"RadioOffAndToldMeanwhile", When::kMeanwhile, When::kMeanwhile},
};

class PhoneOffBoundaryTest : public ScheduleTest,
                             public ::testing::WithParamInterface<std::tuple<PhoneOffCase, bool>> {
 protected:
  void SetUp() override {
    ScheduleTest::SetUp();
    ce::device::SetInt("radio.power", 1);
    s_meanwhile = nullptr;
  }
  void TearDown() override {
    velomar::seam::SetBoundaryWeighedHook(nullptr);
    ScheduleTest::TearDown();
    s_meanwhile = nullptr;
  }
  static void RadioOff() { ce::device::SetInt("radio.power", 0); }
  // As the phone manager does on the device's notification: its status, then its listeners.
  void TellPhoneOff() {
    CMgr::GetMgr(MGR_PHONE)->SetStatusValue(1);
    m_ril->StatusChanged(1, MGR_PHONE, 0);
  }
  static void Meanwhile() {
    if (s_meanwhile) s_meanwhile();
  }
  static inline std::function<void()> s_meanwhile;
};

TEST_P(PhoneOffBoundaryTest, ThePeriodTheBoundaryLeadsIntoStarts) {
  const auto& [c, at_start] = GetParam();
  const int home = AddPlace(u"Home", 101);
  const int morning = AddPeriod(home, u"Morning", 8, 0, 12, 0);
  AddAction(morning, MGR_WIFI, 0, 1);
  AddAction(morning, MGR_WIFI, 1, 0);
  // Right behind the morning, or after a gap: the boundary is the morning's end or its start.
  const int afternoon = AddPeriod(home, u"Afternoon", at_start ? 13 : 12, 0, 17, 0);
  AddAction(afternoon, MGR_BAND, 0, 1);
  SetNow(1, 11, 0);
  MoveTo(101);
  ASSERT_EQ(Await(1), Entries{Entry(MGR_WIFI, 1, 0, 0, 0)});
  if (at_start) {
    SetNow(1, 12, 0);
    ASSERT_EQ(FireDueBoundaries(), std::vector<int>{0});
    m_engine->OnTimerNotification(kPeriodNotificationId, 0);
    ASSERT_EQ(Await(1), Entries{Entry(MGR_WIFI, 0, 0, 0, 0)});
    // The boundary's own turn (after the end's actions) arms the afternoon's start.
    ASSERT_TRUE(DriveClockUntil([&] { return !m_engine->IsBusy(); }));
  }

  if (c.radio_off == When::kBefore) RadioOff();
  s_meanwhile = [&, c = c] {
    if (c.radio_off == When::kMeanwhile) RadioOff();
    if (c.told == When::kMeanwhile) TellPhoneOff();
  };
  velomar::seam::SetBoundaryWeighedHook(&Meanwhile);
  SetNow(1, at_start ? 13 : 12, 0);
  const std::vector<int> kinds = FireDueBoundaries();
  ASSERT_EQ(kinds, std::vector<int>{at_start ? 1 : 0});
  m_engine->OnTimerNotification(kPeriodNotificationId, kinds[0]);
  if (at_start)
    EXPECT_EQ(Await(1), Entries{Entry(MGR_BAND, 1, 0, 0, 0)});
  else
    EXPECT_EQ(Await(2), (Entries{Entry(MGR_WIFI, 0, 0, 0, 0), Entry(MGR_BAND, 1, 0, 0, 0)}));
  EXPECT_EQ(m_engine->GetCurrentPeriod().GetKey(), afternoon);
  // Its end is armed.
  const auto pending = PendingNotifications();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].arguments, "timer_notification_07_00");
  EXPECT_EQ(pending[0].start.wHour, 17);
}

INSTANTIATE_TEST_SUITE_P(Phone, PhoneOffBoundaryTest,
                         ::testing::Combine(::testing::ValuesIn(kPhoneOffCases), ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "AtAStart" : "AtAnEnd");
                         });

}  // namespace
}  // namespace schedule_test
