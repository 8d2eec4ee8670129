// The schedule engine against the clock: a whole-day period at its daily boundary, and the
// device's time set back or forward while a period is in force. The boundaries fire as the
// launcher fires them (due at the clock now) and are handed to the engine as the started program
// hands them over; the change of the time comes the same way, as its event notification's kind 2.
#include <gtest/gtest.h>

#include "platform/notify/notify_launch.h"
#include "platform/time/time.h"
#include "tests/velomar/places/schedule_fixture.h"

namespace schedule_test {
namespace {

using Entries = std::vector<std::string>;

class ScheduleClockTest : public ScheduleTest {
 protected:
  // Fires the boundaries due at the clock now and hands each to the engine; their kinds.
  std::vector<int> FireAndHandOver() {
    std::vector<int> kinds;
    for (const auto& f : ce::notify::FireDueNotifications()) {
      const std::string arguments = ce::text::ToUtf8(f.notification.arguments);
      EXPECT_EQ(arguments.rfind("timer_notification_07_", 0), 0u) << arguments;
      kinds.push_back(std::stoi(arguments.substr(22)));
      m_engine->OnTimerNotification(kPeriodNotificationId, kinds.back());
    }
    return kinds;
  }
  void AwaitIdle() { ASSERT_TRUE(DriveClockUntil([&] { return !m_engine->IsBusy(); })); }
  // Drives the clock `seconds` on, a second at a time, firing and handing over what falls due as
  // the launcher does; the kinds fired.
  std::vector<int> RunFor(int seconds) {
    std::vector<int> fired;
    for (int i = 0; i < seconds; ++i) {
      for (int kind : FireAndHandOver()) fired.push_back(kind);
      AwaitIdle();
      DriveClockUntil([] { return false; }, 1000, 50);
    }
    return fired;
  }
  // The device's time set to June `day` `hour`:`minute`:`second`, and its change told.
  void ChangeClock(int day, int hour, int minute, int second = 0) {
    SYSTEMTIME t{2026, 6, 0, static_cast<WORD>(day), static_cast<WORD>(hour), static_cast<WORD>(minute),
                 static_cast<WORD>(second), 0};
    SetSystemTimeUtc(t);
    m_engine->OnTimerNotification(kPeriodNotificationId, kBoundaryClockChanged);
  }
  // The one boundary armed: its kind and its day and time as "d hh:mm".
  std::string Armed() {
    const auto pending = PendingNotifications();
    if (pending.size() != 1) return std::to_string(pending.size()) + " armed";
    const SYSTEMTIME& t = pending[0].start;
    return pending[0].arguments.substr(19) + " on " + std::to_string(t.wDay) + " " +
           ce::text::ToUtf8(ce::text::Format(u"%02d:%02d:%02d", t.wHour, t.wMinute, t.wSecond));
  }
};

// Monday 1 June 2026 at the gym, whose only period holds the whole day; the backlight part of its
// start runs on Mondays only. At midnight it ends once and starts once, and its next end is the
// next midnight: nothing more comes in the boundary minute. Walking in within that minute the day
// after, it starts once and ends at the following midnight.
TEST_F(ScheduleClockTest, AWholeDayPeriodEndsAndStartsOnceAtItsBoundary) {
  const int gym = AddPlace(u"Gym", 303);
  const int workout = AddPeriod(gym, u"Workout", 0, 0, 0, 0);
  AddAction(workout, MGR_BT, 0, 1);
  AddAction(workout, MGR_BACKLIGHT, 0, 1, 11111100);  // Mondays only
  AddAction(workout, MGR_BT, 1, 0);
  AddPlace(u"Street", 404);
  SetNow(1, 23, 0);
  MoveTo(303);
  EXPECT_EQ(Await(2), (Entries{Entry(MGR_BT, 1, 0, 0, 0), Entry(MGR_BACKLIGHT, 1, 0, 0, 0)}));
  EXPECT_EQ(Armed(), "07_00 on 2 00:00:00");

  // Through midnight and the whole boundary minute.
  SetNow(1, 23, 59);
  EXPECT_EQ(RunFor(125), std::vector<int>{kBoundaryEnd});
  EXPECT_EQ(m_journal.Take(), (Entries{Entry(MGR_BT, 0, 0, 0, 0), Entry(MGR_BT, 1, 0, 0, 0)}));
  EXPECT_EQ(Armed(), "07_00 on 3 00:00:00");
  EXPECT_EQ(m_engine->GetCurrentPeriod().GetKey(), workout);

  // Away in the evening; back within the next boundary minute.
  SetNow(2, 22, 0);
  MoveTo(404);
  EXPECT_EQ(Await(1), Entries{Entry(MGR_BT, 0, 0, 0, 0)});
  SetNow(3, 0, 0);
  DriveClockUntil([] { return false; }, 5000, 50);
  EXPECT_TRUE(FireAndHandOver().empty()) << "no boundary is armed away from the gym";
  MoveTo(303);
  AwaitIdle();
  EXPECT_EQ(RunFor(70), std::vector<int>{});
  EXPECT_EQ(m_journal.Take(), Entries{Entry(MGR_BT, 1, 0, 0, 0)});
  EXPECT_EQ(Armed(), "07_00 on 4 00:00:00");
  EXPECT_EQ(EngineEvents(), (Entries{"Gym: Workout starts", "Gym: Workout ends", "Gym: Workout starts",
                                     "Manager 52: action skipped", "Gym: Workout ends", "Gym: Workout starts",
                                     "Manager 52: action skipped"}));
}

// At the office in the morning (09:00-12:30, its end switches Wi-Fi off), then the afternoon
// (12:30-17:00, Bluetooth on at its start and off at its end); nothing after. The device's time is
// set back a day inside the morning, set back a day again just after the afternoon's end fell due
// (told to the engine before the change or after it), and set forward past a boundary.
class ClockChangeTest : public ScheduleClockTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    ScheduleClockTest::SetUp();
    const int office = AddPlace(u"Office", 202);
    m_morning = AddPeriod(office, u"Morning", 9, 0, 12, 30);
    AddAction(m_morning, MGR_WIFI, 0, 1);
    AddAction(m_morning, MGR_WIFI, 1, 0);
    m_afternoon = AddPeriod(office, u"Afternoon", 12, 30, 17, 0);
    AddAction(m_afternoon, MGR_BT, 0, 1);
    AddAction(m_afternoon, MGR_BT, 1, 0);
  }
  int m_morning = -1, m_afternoon = -1;
};

TEST_P(ClockChangeTest, EachPeriodEndsAtItsEndOnTheNewClockAndNothingRunsTwice) {
  SetNow(5, 10, 0);
  MoveTo(202);
  ASSERT_EQ(Await(1), Entries{Entry(MGR_WIFI, 1, 0, 0, 0)});
  EXPECT_EQ(Armed(), "07_00 on 5 12:30:00");

  // Set back a day at 12:29:50: the morning goes on, and ends at 12:30 of the new day.
  ChangeClock(4, 12, 29, 50);
  AwaitIdle();
  EXPECT_EQ(m_journal.Take(), Entries{});
  EXPECT_EQ(Armed(), "07_00 on 4 12:30:00");
  EXPECT_EQ(RunFor(12), std::vector<int>{kBoundaryEnd});
  EXPECT_EQ(m_journal.Take(), (Entries{Entry(MGR_WIFI, 0, 0, 0, 0), Entry(MGR_BT, 1, 0, 0, 0)}));
  EXPECT_EQ(Armed(), "07_00 on 4 17:00:00");

  // The afternoon's end falls due and fires; the time is set back a day before or after the
  // engine is told of that end. The afternoon ends once, at its end on the new clock, which has
  // passed too.
  SetNow(4, 17, 0);
  const auto fired = ce::notify::FireDueNotifications();
  ASSERT_EQ(fired.size(), 1u);
  SetNow(3, 17, 0);
  if (GetParam()) m_engine->OnTimerNotification(kPeriodNotificationId, kBoundaryEnd);
  ChangeClock(3, 17, 0, 1);
  if (!GetParam()) m_engine->OnTimerNotification(kPeriodNotificationId, kBoundaryEnd);
  AwaitIdle();
  EXPECT_EQ(m_journal.Take(), Entries{Entry(MGR_BT, 0, 0, 0, 0)});
  EXPECT_EQ(m_engine->GetCurrentPeriod().GetKey(), -1);
  EXPECT_EQ(Armed(), "07_01 on 4 09:00:00");

  // Back in the afternoon (set back, no boundary passed): it starts. Then set forward past its end
  // and into the next morning: the afternoon ends and the morning starts, once each, whether the
  // end's notification or the change is told first.
  ChangeClock(3, 13, 0);
  AwaitIdle();
  EXPECT_EQ(m_journal.Take(), Entries{Entry(MGR_BT, 1, 0, 0, 0)});
  EXPECT_EQ(Armed(), "07_00 on 3 17:00:00");
  SetSystemTimeUtc(SYSTEMTIME{2026, 6, 0, 4, 9, 30, 0, 0});
  if (GetParam()) {
    EXPECT_EQ(FireAndHandOver(), std::vector<int>{kBoundaryEnd});
  }
  m_engine->OnTimerNotification(kPeriodNotificationId, kBoundaryClockChanged);
  if (!GetParam()) FireAndHandOver();  // the end, unless the engine has armed the next one already
  AwaitIdle();
  EXPECT_EQ(RunFor(3), std::vector<int>{});
  EXPECT_EQ(m_journal.Take(), (Entries{Entry(MGR_BT, 0, 0, 0, 0), Entry(MGR_WIFI, 1, 0, 0, 0)}));
  EXPECT_EQ(m_engine->GetCurrentPeriod().GetKey(), m_morning);
  EXPECT_EQ(Armed(), "07_00 on 4 12:30:00");
  EXPECT_EQ(EngineEvents(),
            (Entries{"Office: Morning starts", "Office: Morning ends", "Office: Afternoon starts",
                     "Office: Afternoon ends", "Office: Afternoon starts", "Office: Afternoon ends",
                     "Office: Morning starts"}));
}

INSTANTIATE_TEST_SUITE_P(EndTold, ClockChangeTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "BeforeTheChange" : "AfterTheChange"; });

}  // namespace
}  // namespace schedule_test
