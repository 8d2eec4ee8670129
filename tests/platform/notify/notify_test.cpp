#include "platform/notify/notify.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/kernel/clock.h"
#include "platform/kernel/last_error.h"
#include "platform/notify/notify_launch.h"
#include "platform/registry/registry.h"
#include "platform/shell/launch_seam.h"
#include "platform/testing/device_process.h"
#include "platform/testing/device_test.h"
#include "platform/text/utf.h"
#include "platform/time/time.h"
#include "tests/eventually.h"

namespace {

// A line's wait that only a hung launcher runs out (tests/eventually.h).
constexpr int kLineHangMs = static_cast<int>(std::chrono::milliseconds(test_wait::kHang).count());

const char16_t* const kVelomar = u"\\Program Files\\Velomar\\Velomar.exe";

class NotifyTest : public ce::testing::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    auto dir = device_folder() / "root" / "Program Files" / "Velomar";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "Velomar.exe") << "program";
    ce::shell::ClearRecordedLaunches();
  }

  static HANDLE Arm(const char16_t* args, WORD hour, WORD minute, WORD year = 2026, HANDLE replace = nullptr) {
    CE_NOTIFICATION_TRIGGER t{};
    t.dwSize = 52;
    t.dwType = CNT_TIME;
    t.lpszApplication = const_cast<LPWSTR>(kVelomar);
    t.lpszArguments = const_cast<LPWSTR>(args);
    t.stStartTime = SYSTEMTIME{year, 6, 0, 1, hour, minute, 0, 0};
    return CeSetUserNotificationEx(replace, &t, nullptr);
  }
};

TEST_F(NotifyTest, NotificationAtTenIsListedFiredWithItsProgramAndGone) {
  SetSystemTimeUtc(SYSTEMTIME{2026, 6, 1, 1, 9, 0, 0, 0});  // time zone UTC: local 09:00
  HANDLE h = Arm(u"timer_notification_03_07", 10, 0);
  ASSERT_NE(nullptr, h);

  // Listed, with program and arguments, as the programs read it back.
  HANDLE handles[500];
  DWORD count = 0;
  ASSERT_TRUE(CeGetUserNotificationHandles(handles, 500, &count));
  ASSERT_EQ(1u, count);
  EXPECT_EQ(h, handles[0]);
  BYTE buffer[1024];
  DWORD needed = 0;
  ASSERT_TRUE(CeGetUserNotification(h, sizeof buffer, &needed, buffer));
  auto* info = reinterpret_cast<CE_NOTIFICATION_INFO_HEADER*>(buffer);
  EXPECT_EQ(std::u16string(kVelomar), info->pcent->lpszApplication);
  EXPECT_EQ(std::u16string(u"timer_notification_03_07"), info->pcent->lpszArguments);
  EXPECT_EQ(10, info->pcent->stStartTime.wHour);
  EXPECT_FALSE(CeGetUserNotification(h, 16, &needed, buffer));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER), GetLastError());
  EXPECT_GT(needed, 16u);

  AdvanceClock(60 * 60 * 1000 - 1);  // 09:59:59.999
  EXPECT_TRUE(ce::notify::FireDueNotifications().empty());
  AdvanceClock(1);
  auto fired = ce::notify::FireDueNotifications();
  ASSERT_EQ(1u, fired.size());
  EXPECT_EQ(0u, fired[0].error);
  auto launches = ce::shell::RecordedLaunches();
  ASSERT_EQ(1u, launches.size());
  EXPECT_EQ(std::u16string(kVelomar), launches[0].program);
  EXPECT_EQ(u"timer_notification_03_07", launches[0].command_line);

  EXPECT_TRUE(ce::notify::ListNotifications().empty());
  EXPECT_TRUE(ce::notify::FireDueNotifications().empty());  // fires once
  EXPECT_FALSE(CeClearUserNotification(h));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
}

TEST_F(NotifyTest, ClearingOrMovingBeforeTheTimeStopsIt) {
  SetSystemTimeUtc(SYSTEMTIME{2026, 6, 1, 1, 9, 0, 0, 0});
  HANDLE cleared = Arm(u"iddle_notification", 10, 0);
  HANDLE moved = Arm(u"timer_notification_01_02", 10, 0);
  HANDLE kept = Arm(u"timer_notification_02_03", 10, 0);
  ASSERT_TRUE(cleared && moved && kept);
  EXPECT_TRUE(CeClearUserNotification(cleared));
  EXPECT_EQ(moved, Arm(u"timer_notification_01_02", 11, 30, 2026, moved));

  auto list = ce::notify::ListNotifications();
  ASSERT_EQ(2u, list.size());
  EXPECT_EQ(kept, list[0].handle);  // earliest first
  EXPECT_EQ(11, list[1].start.wHour);

  AdvanceClock(60 * 60 * 1000);
  auto fired = ce::notify::FireDueNotifications();
  ASSERT_EQ(1u, fired.size());
  EXPECT_EQ(u"timer_notification_02_03", fired[0].notification.arguments);
  AdvanceClock(90 * 60 * 1000);
  fired = ce::notify::FireDueNotifications();
  ASSERT_EQ(1u, fired.size());
  EXPECT_EQ(moved, fired[0].notification.handle);
}

TEST_F(NotifyTest, BadTriggersAreRefused) {
  CE_NOTIFICATION_TRIGGER t{};
  t.dwSize = 52;
  t.dwType = CNT_TIME;
  t.lpszApplication = const_cast<LPWSTR>(kVelomar);
  t.stStartTime = SYSTEMTIME{2026, 2, 0, 30, 10, 0, 0, 0};  // no 30th of February
  EXPECT_EQ(nullptr, CeSetUserNotificationEx(nullptr, &t, nullptr));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
  t.stStartTime.wDay = 28;
  t.dwSize = 40;
  EXPECT_EQ(nullptr, CeSetUserNotificationEx(nullptr, &t, nullptr));
  t.dwSize = 52;
  t.dwType = CNT_EVENT;
  EXPECT_EQ(nullptr, CeSetUserNotificationEx(nullptr, &t, nullptr));
  EXPECT_EQ(static_cast<DWORD>(ERROR_NOT_SUPPORTED), GetLastError());
  t.dwType = CNT_TIME;
  t.lpszApplication = nullptr;
  EXPECT_EQ(nullptr, CeSetUserNotificationEx(nullptr, &t, nullptr));
  t.lpszApplication = const_cast<LPWSTR>(kVelomar);
  EXPECT_EQ(nullptr, CeSetUserNotificationEx(reinterpret_cast<HANDLE>(12345), &t, nullptr));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
  DWORD count = 7;
  EXPECT_TRUE(CeGetUserNotificationHandles(nullptr, 0, &count));
  EXPECT_EQ(0u, count);
}

// A notification that waits for the change of the device's time: listed apart from the timed ones,
// never due, started at every change of the time, and there until cleared.
TEST_F(NotifyTest, ATimeChangeNotificationStartsItsProgramAtEachChangeAndStays) {
  SetSystemTimeUtc(SYSTEMTIME{2026, 6, 1, 1, 9, 0, 0, 0});
  CE_NOTIFICATION_TRIGGER t{};
  t.dwSize = 52;
  t.dwType = CNT_EVENT;
  t.dwEvent = NOTIFICATION_EVENT_TIME_CHANGE;
  t.lpszApplication = const_cast<LPWSTR>(kVelomar);
  t.lpszArguments = const_cast<LPWSTR>(u"timer_notification_07_02");
  HANDLE event = CeSetUserNotificationEx(nullptr, &t, nullptr);
  ASSERT_NE(nullptr, event);
  t.dwEvent = NOTIFICATION_EVENT_TIME_CHANGE + 1;  // no other event is served
  EXPECT_EQ(nullptr, CeSetUserNotificationEx(nullptr, &t, nullptr));
  EXPECT_EQ(static_cast<DWORD>(ERROR_NOT_SUPPORTED), GetLastError());
  HANDLE timed = Arm(u"timer_notification_07_00", 10, 0);
  ASSERT_NE(nullptr, timed);

  // The programs see both, with their triggers; the lists keep them apart.
  HANDLE handles[8];
  DWORD count = 0;
  ASSERT_TRUE(CeGetUserNotificationHandles(handles, 8, &count));
  EXPECT_EQ(2u, count);
  alignas(CE_NOTIFICATION_INFO_HEADER) BYTE buffer[1024];
  DWORD needed = 0;
  ASSERT_TRUE(CeGetUserNotification(event, sizeof buffer, &needed, buffer));
  const CE_NOTIFICATION_TRIGGER* read = reinterpret_cast<CE_NOTIFICATION_INFO_HEADER*>(buffer)->pcent;
  EXPECT_EQ(static_cast<DWORD>(CNT_EVENT), read->dwType);
  EXPECT_EQ(static_cast<DWORD>(NOTIFICATION_EVENT_TIME_CHANGE), read->dwEvent);
  EXPECT_EQ(std::u16string(u"timer_notification_07_02"), read->lpszArguments);
  const auto listed = ce::notify::ListNotifications();
  ASSERT_EQ(1u, listed.size());
  EXPECT_EQ(timed, listed[0].handle);
  const auto waiting = ce::notify::ListEventNotifications();
  ASSERT_EQ(1u, waiting.size());
  EXPECT_EQ(event, waiting[0].handle);
  EXPECT_EQ(static_cast<DWORD>(NOTIFICATION_EVENT_TIME_CHANGE), waiting[0].event);

  // Never due: only the timed one fires when its time comes.
  AdvanceClock(2 * 60 * 60 * 1000);
  const auto due = ce::notify::FireDueNotifications();
  ASSERT_EQ(1u, due.size());
  EXPECT_EQ(timed, due[0].notification.handle);
  ce::shell::ClearRecordedLaunches();

  // Each change of the time starts it; it stays.
  for (int change = 1; change <= 2; ++change) {
    const auto fired = ce::notify::FireEventNotifications(NOTIFICATION_EVENT_TIME_CHANGE);
    ASSERT_EQ(1u, fired.size());
    EXPECT_EQ(0u, fired[0].error);
    const auto launches = ce::shell::RecordedLaunches();
    ASSERT_EQ(static_cast<std::size_t>(change), launches.size());
    EXPECT_EQ(std::u16string(kVelomar), launches.back().program);
    EXPECT_EQ(std::u16string(u"timer_notification_07_02"), launches.back().command_line);
  }
  EXPECT_TRUE(ce::notify::FireEventNotifications(NOTIFICATION_EVENT_NONE).empty());
  ASSERT_TRUE(CeClearUserNotification(event));
  EXPECT_TRUE(ce::notify::ListEventNotifications().empty());
  EXPECT_TRUE(ce::notify::FireEventNotifications(NOTIFICATION_EVENT_TIME_CHANGE).empty());
}

// The watch tells a change of the device clock (as the control tool sets it, in the device folder)
// and of the time zone, once each, and nothing when neither changed.
TEST_F(NotifyTest, TheTimeChangeWatchTellsEachChangeOfTheClockOrTheZoneOnce) {
  ce::notify::TimeChangeWatch watch;
  EXPECT_FALSE(watch.Changed());
  ASSERT_EQ(0u, ce::kernel::SetDeviceClockOffsetMs(-86'400'000));
  EXPECT_TRUE(watch.Changed());
  EXPECT_FALSE(watch.Changed());
  ASSERT_EQ(0u, ce::kernel::MoveDeviceClockOffsetMs(1));
  EXPECT_TRUE(watch.Changed());
  TIME_ZONE_INFORMATION zone{};
  zone.Bias = -60;
  ASSERT_TRUE(SetTimeZoneInformation(&zone));
  EXPECT_TRUE(watch.Changed());
  EXPECT_FALSE(watch.Changed());
}

TEST_F(NotifyTest, AnUnreadableTableIsAnErrorNotAnEmptyList) {
  std::ofstream(device_folder() / "notifications.db", std::ios::binary) << std::string(5000, 'x');
  DWORD count = 7;
  EXPECT_FALSE(CeGetUserNotificationHandles(nullptr, 0, &count));
  EXPECT_NE(0u, GetLastError());
  DWORD needed = 0;
  EXPECT_FALSE(CeGetUserNotification(reinterpret_cast<HANDLE>(1), 0, &needed, nullptr));
  EXPECT_NE(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
  EXPECT_EQ(nullptr, Arm(u"x", 10, 0));
  EXPECT_NE(0u, GetLastError());
}

// Runs the launcher program once on the device; answers its output (standard error too, when
// `err` is given) and its exit code in `*code`.
std::string RunLauncher(const std::filesystem::path& device, const char* mode, int* code = nullptr,
                        std::string* err = nullptr) {
  ce::testing::ToolRun run = ce::testing::RunDeviceTool(NOTIFY_LAUNCHER_PATH, device, {mode}, err != nullptr);
  if (code) *code = run.code;
  if (err) *err = run.err;
  return run.out;
}

TEST_F(NotifyTest, TheLauncherReportsAnUnreadableTableAndFails) {
  std::ofstream(device_folder() / "notifications.db", std::ios::binary) << std::string(5000, 'x');
  for (const char* mode : {"--list", "--once"}) {
    SCOPED_TRACE(mode);
    int code = 0;
    std::string err;
    EXPECT_EQ("", RunLauncher(device_folder(), mode, &code, &err));
    EXPECT_EQ(1, code);
    EXPECT_NE(std::string::npos, err.find("cannot read the notifications of ")) << err;
  }
}

TEST_F(NotifyTest, TheLauncherRefusesAnEmptyDeviceFolder) {
  // An empty folder would mean $CE_DEVICE_DIR or ./device: another device than asked.
  int code = 0;
  std::string err;
  EXPECT_EQ("", RunLauncher("", "--list", &code, &err));
  EXPECT_EQ(2, code);
  EXPECT_NE(std::string::npos, err.find("usage: notifylauncher")) << err;
}

// The starts the notification target noted in the device folder, by argument, once `lines` are
// there (the programs a launcher started may still be running when it ends), or after a minute.
std::map<std::string, int> AwaitStarts(const std::filesystem::path& device, std::size_t lines) {
  std::map<std::string, int> starts;
  ce::testing::WaitUntil([&] {
    starts.clear();
    std::ifstream log(device / "started.log");
    std::size_t read = 0;
    for (std::string line; std::getline(log, line); ++read) ++starts[line];
    return read >= lines;
  }, 60000, 20);
  return starts;
}

// Arms `count` notifications due long ago, their arguments `prefix` and a number.
void ArmDue(const std::string& prefix, int count) {
  for (int i = 0; i < count; ++i) {
    const std::u16string args = ce::text::FromUtf8(prefix + std::to_string(i));
    CE_NOTIFICATION_TRIGGER t{};
    t.dwSize = 52;
    t.dwType = CNT_TIME;
    t.lpszApplication = const_cast<LPWSTR>(kVelomar);
    t.lpszArguments = const_cast<LPWSTR>(args.c_str());
    t.stStartTime = SYSTEMTIME{2020, 6, 0, 1, 10, 0, 0, 0};
    ASSERT_NE(nullptr, CeSetUserNotificationEx(nullptr, &t, nullptr));
  }
}

// A launcher killed in the middle of a batch, again and again: every notification's program still
// starts exactly once (the program writes its argument to a file of the device).
TEST_F(NotifyTest, ALauncherKilledMidBatchLosesNoneAndFiresNoneTwice) {
  ASSERT_EQ(S_OK, RegistrySetString(HKEY_LOCAL_MACHINE, u"\\Host\\Programs", kVelomar,
                                    ce::text::FromUtf8(NOTIFY_TARGET_PATH).c_str()));
  constexpr int kNotifications = 300, kKills = 20;
  ArmDue("n", kNotifications);
  std::mt19937 random(16);
  int killed_mid_batch = 0;
  for (int k = 0; k < kKills; ++k) {
    auto launcher = ce::testing::StartDeviceToolWithOutput(NOTIFY_KILLED_LAUNCHER_PATH, device_folder(), {"--once"});
    ASSERT_TRUE(launcher->started());
    // Killed a moment after its first start: somewhere inside the batch.
    if (launcher->ReadLine(kLineHangMs)) {
      ++killed_mid_batch;
      usleep(std::uniform_int_distribution<useconds_t>(0, 3000)(random));
    }
    launcher->Kill();
    launcher->Wait();
  }
  EXPECT_GE(killed_mid_batch, kKills / 2);
  int code = -1;
  RunLauncher(device_folder(), "--once", &code);
  EXPECT_EQ(0, code);
  EXPECT_TRUE(ce::notify::ListNotifications().empty());

  auto starts = AwaitStarts(device_folder(), kNotifications);
  for (int i = 0; i < kNotifications; ++i) EXPECT_EQ(1, starts["n" + std::to_string(i)]) << "n" << i;
  EXPECT_EQ(static_cast<std::size_t>(kNotifications), starts.size());
}

// Launchers killed at 200 random moments of batches of 40: at start, while finishing the work of
// one killed before, between starts, in the middle of a start; four at a time, each killed on its
// own. Each notification's program starts exactly once.
TEST_F(NotifyTest, LaunchersKilledAtRandomMomentsStartEveryNotificationOnce) {
  ASSERT_EQ(S_OK, RegistrySetString(HKEY_LOCAL_MACHINE, u"\\Host\\Programs", kVelomar,
                                    ce::text::FromUtf8(NOTIFY_TARGET_PATH).c_str()));
  constexpr int kBatches = 10, kBatch = 40, kLanes = 4, kKillsPerLane = 5;
  std::atomic<int> killed_after_a_start{0}, not_started{0};
  for (int b = 0; b < kBatches; ++b) {
    SCOPED_TRACE(b);
    ArmDue("b" + std::to_string(b) + "n", kBatch);
    const auto lane = [&](unsigned seed) {
      std::mt19937 random(seed);
      for (int k = 0; k < kKillsPerLane; ++k) {
        auto launcher = ce::testing::StartDeviceToolWithOutput(NOTIFY_KILLED_LAUNCHER_PATH, device_folder(), {"--once"});
        if (!launcher->started()) {
          ++not_started;
          continue;
        }
        // After a few of its starts (none: while it starts up and takes over what one killed
        // before left), and a moment more.
        const int starts = std::uniform_int_distribution<int>(0, 2)(random);
        bool seen = starts > 0;
        for (int i = 0; i < starts && seen; ++i) seen = launcher->ReadLine(kLineHangMs).has_value();
        killed_after_a_start += seen;
        usleep(std::uniform_int_distribution<useconds_t>(0, seen ? 1000 : 20000)(random));
        launcher->Kill();
        launcher->Wait();
      }
    };
    std::vector<std::thread> lanes;
    for (int l = 0; l < kLanes; ++l) lanes.emplace_back(lane, static_cast<unsigned>(100 * b + l));
    for (auto& t : lanes) t.join();
    int code = -1;
    RunLauncher(device_folder(), "--once", &code);
    ASSERT_EQ(0, code);
    ASSERT_TRUE(ce::notify::ListNotifications().empty());
  }
  EXPECT_EQ(0, not_started.load());
  EXPECT_GE(killed_after_a_start.load(), kBatches * kLanes * kKillsPerLane / 4);

  auto starts = AwaitStarts(device_folder(), kBatches * kBatch);
  for (int b = 0; b < kBatches; ++b) {
    for (int i = 0; i < kBatch; ++i) {
      const std::string name = "b" + std::to_string(b) + "n" + std::to_string(i);
      EXPECT_EQ(1, starts[name]) << name;
    }
  }
  EXPECT_EQ(static_cast<std::size_t>(kBatches * kBatch), starts.size());
  // What the launchers left beside the table went with their notifications: no mark or lock stays.
  for (const auto& entry : std::filesystem::directory_iterator(device_folder() / "run" / "notify"))
    ADD_FAILURE() << "left behind: " << entry.path();
}

// Launchers that run on, started at the same moment: one runs and the others end with 0; one killed
// leaves its place to the next. A single turn (--once) still runs beside it.
TEST_F(NotifyTest, OneLauncherRunsOnPerDevice) {
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    std::vector<std::unique_ptr<ce::testing::ChildProcess>> launchers;
    for (int i = 0; i < 3; ++i) launchers.push_back(ce::testing::StartDeviceTool(NOTIFY_LAUNCHER_PATH, device_folder()));
    const auto running = [&] {
      int n = 0;
      for (const auto& l : launchers) n += ce::testing::ProcessRuns(static_cast<DWORD>(l->pid()));
      return n;
    };
    EXPECT_TRUE(ce::testing::WaitUntil([&] { return running() <= 1; }, 60000));
    EXPECT_EQ(1, running());
    int code = -1;
    RunLauncher(device_folder(), "--once", &code);
    EXPECT_EQ(0, code);
    for (auto& l : launchers) {
      if (ce::testing::ProcessRuns(static_cast<DWORD>(l->pid()))) {
        l->Kill();
        l->Wait();
      } else {
        EXPECT_EQ(0, l->Wait());
      }
    }
  }
}

TEST_F(NotifyTest, LauncherProcessStartsWhatIsDueOnTheDeviceClock) {
  // The launcher runs on the device's own clock (the host's, here): one notification long past,
  // one far ahead. The past one starts a real host program mapped to the CE path.
  auto marker = device_folder() / "fired-marker";
  ASSERT_EQ(S_OK, RegistrySetString(HKEY_LOCAL_MACHINE, u"\\Host\\Programs", kVelomar, u"/usr/bin/touch"));
  std::u16string args(marker.u16string());
  ASSERT_NE(nullptr, Arm(args.c_str(), 10, 0, 2020));
  HANDLE later = Arm(u"timer_notification_05_01", 10, 0, 2099);
  ASSERT_NE(nullptr, later);

  std::string listed = RunLauncher(device_folder(), "--list");
  EXPECT_NE(std::string::npos, listed.find("2020-06-01 10:00:00 \\Program Files\\Velomar\\Velomar.exe")) << listed;
  EXPECT_NE(std::string::npos, listed.find("2099-06-01 10:00:00")) << listed;

  std::string out = RunLauncher(device_folder(), "--once");
  EXPECT_EQ("started \\Program Files\\Velomar\\Velomar.exe " + marker.string() + "\n", out);
  EXPECT_TRUE(test_wait::Eventually([&] { return std::filesystem::exists(marker); }));
  auto left = ce::notify::ListNotifications();
  ASSERT_EQ(1u, left.size());
  EXPECT_EQ(later, left[0].handle);
  EXPECT_EQ("", RunLauncher(device_folder(), "--once"));
}

// The running launcher is the device's time-change event: each setting of the device clock from
// another process (as the control tool sets it) starts the programs that wait for it, once.
TEST_F(NotifyTest, TheRunningLauncherStartsTheTimeChangeNotificationsAtEachSettingOfTheClock) {
  ASSERT_EQ(S_OK, RegistrySetString(HKEY_LOCAL_MACHINE, u"\\Host\\Programs", kVelomar,
                                    ce::text::FromUtf8(NOTIFY_TARGET_PATH).c_str()));
  CE_NOTIFICATION_TRIGGER t{};
  t.dwSize = 52;
  t.dwType = CNT_EVENT;
  t.dwEvent = NOTIFICATION_EVENT_TIME_CHANGE;
  t.lpszApplication = const_cast<LPWSTR>(kVelomar);
  t.lpszArguments = const_cast<LPWSTR>(u"changed");
  ASSERT_NE(nullptr, CeSetUserNotificationEx(nullptr, &t, nullptr));
  ArmDue("due", 1);  // started in the launcher's first turn, once it watches the clock
  auto launcher = ce::testing::StartDeviceToolWithOutput(NOTIFY_LAUNCHER_PATH, device_folder(), {});
  ASSERT_TRUE(launcher->started());
  for (int change = 1; change <= 3; ++change) {
    SCOPED_TRACE(change);
    // Once the launcher has reported its last start (it has looked at the clock as it was), the
    // clock is set back a day more.
    const auto reported = launcher->ReadLine(60000);
    ASSERT_TRUE(reported.has_value());
    ASSERT_EQ(0u, ce::kernel::SetDeviceClockOffsetMs(-86'400'000LL * change));
    const auto starts = AwaitStarts(device_folder(), static_cast<std::size_t>(change) + 1);
    EXPECT_EQ(1, starts.count("due0") ? starts.at("due0") : 0);
    EXPECT_EQ(change, starts.count("changed") ? starts.at("changed") : 0);
  }
  const auto last = launcher->ReadLine(60000);
  ASSERT_TRUE(last.has_value());
  EXPECT_EQ("started \\Program Files\\Velomar\\Velomar.exe changed", *last);
  launcher->Kill();
  launcher->Wait();
}

}  // namespace
