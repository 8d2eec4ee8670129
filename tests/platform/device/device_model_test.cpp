#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/device/device.h"
#include "platform/device/device_names.h"
#include "platform/device/device_watch.h"
#include "platform/kernel/device_folder.h"
#include "platform/registry/registry.h"
#include "platform/registry/registry_watch.h"
#include "platform/testing/device_test.h"
#include "tests/eventually.h"
#include "tests/platform/device/run_tool.h"

namespace {

using DeviceModelTest = ce::testing::DeviceTest;

TEST_F(DeviceModelTest, NewDeviceSeedsItsStateValuesAndKnowsOnlyItsNames) {
  EXPECT_EQ(ce::device::GetInt("radio.cell"), 1001);
  DWORD status = 7;
  ASSERT_EQ(RegistryGetDWORD(HKEY_LOCAL_MACHINE, ce::device::kStatePhone, u"Status", &status), S_OK);
  EXPECT_EQ(status, 0u);
  DWORD mode = 7;
  EXPECT_EQ(RegistryGetDWORD(HKEY_LOCAL_MACHINE, ce::device::kUmtsKey, u"OpMode", &mode), S_OK);
  EXPECT_EQ(mode, 0u);
  // The backlight levels a program presets its dialog with are there from the start.
  DWORD battery = 0, external = 0;
  EXPECT_EQ(RegistryGetDWORD(HKEY_CURRENT_USER, ce::device::kBacklightKey, u"BrightNess", &battery), S_OK);
  EXPECT_EQ(RegistryGetDWORD(HKEY_CURRENT_USER, ce::device::kBacklightKey, u"ACBrightNess", &external), S_OK);
  EXPECT_EQ(battery, ce::device::kFactoryBacklightBattery);
  EXPECT_EQ(external, ce::device::kFactoryBacklightExternal);
  EXPECT_GT(battery, 0u);
  EXPECT_GT(external, 0u);
  WCHAR guid[64];
  std::u16string key = std::u16string(ce::device::kConnectionProviders) + u"\\Internet";
  EXPECT_EQ(RegistryGetString(HKEY_LOCAL_MACHINE, key.c_str(), u"ConnectionGUID", guid, 64), S_OK);

  EXPECT_FALSE(ce::device::SetInt("radio.nonsense", 1));
  EXPECT_FALSE(ce::device::SetInt("sim.pin", 1));     // a text
  EXPECT_FALSE(ce::device::SetText("radio.cell", "1"));  // a number
  EXPECT_FALSE(ce::device::SetInt("bluetooth.mode", 3));
  EXPECT_FALSE(ce::device::SetInt("radio.lac", -1));
  EXPECT_FALSE(ce::device::SetText("sim.pin", "123456789"));
  EXPECT_EQ(ce::device::GetInt("radio.cell"), 1001);
}

TEST_F(DeviceModelTest, ScriptRefusalsAreUsedUpAndDelaysStay) {
  ce::device::ScriptDelay("x.op", 250);
  ce::device::ScriptRefusal("x.op", 5, false, 2);
  for (int i = 0; i < 3; ++i) {
    ce::device::Reply r = ce::device::TakeReply("x.op");
    EXPECT_EQ(r.delay_ms, 250u);
    EXPECT_EQ(r.refused, i < 2);
    EXPECT_EQ(r.code, i < 2 ? 5 : 0);
  }
  EXPECT_FALSE(ce::device::TakeReply("other.op").refused);
  ce::device::ClearScript();
  EXPECT_TRUE(ce::device::Script().empty());
}

TEST_F(DeviceModelTest, ConcurrentReadModifyWritesLoseNothing) {
  ce::device::SetInt("phone.calls", 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([] {
      for (int i = 0; i < 25; ++i)
        ce::device::Update([](ce::device::Transaction& tx) { tx.SetInt("phone.calls", tx.GetInt("phone.calls") + 1); });
    });
  // The tool in another process adds its part at the same time.
  for (int i = 0; i < 5; ++i) ce::testing::RunDevicectl(device_folder(), {"cell", std::to_string(2000 + i), "9"});
  for (auto& t : threads) t.join();
  EXPECT_EQ(ce::device::GetInt("phone.calls"), 100);
  EXPECT_EQ(ce::device::GetInt("radio.cell"), 2004);
}

TEST_F(DeviceModelTest, WatchersHearChangesFromAnotherProcessAndStopWhenUnsubscribed) {
  std::atomic<int> calls{0};
  ce::device::WatchId id = ce::device::Subscribe([&] { ++calls; });
  ASSERT_EQ(ce::testing::RunDevicectl(device_folder(), {"battery", "15"}).exit_code, 0);
  EXPECT_TRUE(test_wait::Eventually([&] { return calls > 0; }));
  EXPECT_EQ(ce::device::GetInt("battery.percent"), 15);
  ce::device::Unsubscribe(id);
  const int after = calls;
  // A watcher still subscribed hears two changes after it: the first change's calls are all made
  // by then, and none of them reached the one that left.
  std::atomic<int> still{0};
  const ce::device::WatchId other = ce::device::Subscribe([&] { ++still; });
  ce::device::SetInt("battery.percent", 16);
  ASSERT_TRUE(test_wait::Eventually([&] { return still > 0; }));
  ce::device::SetInt("battery.percent", 17);
  ASSERT_TRUE(test_wait::Eventually([&] { return still > 1; }));
  ce::device::Unsubscribe(other);
  EXPECT_EQ(calls.load(), after);
}

// A watcher of a device folder nested deeper than a socket address's path could reach is marked
// where changes are announced, and is woken by the tool that names the folder through a symlink;
// it stays marked (a watcher taken for gone would lose its mark).
TEST_F(DeviceModelTest, WatchersOfADeepFolderHearChangesThroughEveryPathToIt) {
  std::filesystem::path deep = device_folder();
  for (int i = 0; i < 6; ++i) deep /= std::string(24, static_cast<char>('a' + i));
  std::filesystem::create_directories(deep);
  const std::filesystem::path link = device_folder() / "short";
  std::filesystem::create_directory_symlink(deep, link);
  ce::SetDeviceFolder(deep);
  const std::filesystem::path marks = deep / "run" / "devwatch";
  ASSERT_GT((marks / std::to_string(getpid())).string().size(), 108u);
  // This process's mark ("<pid>-<random part>").
  const auto marked = [&] {
    for (const ce::registry::WatchMark& m : ce::registry::MarkedWatchers(marks))
      if (m.pid == getpid()) return true;
    return false;
  };
  std::atomic<int> calls{0};
  ce::device::WatchId id = ce::device::Subscribe([&] { ++calls; });
  EXPECT_TRUE(marked());
  ASSERT_EQ(ce::testing::RunDevicectl(link, {"battery", "15"}).exit_code, 0);
  EXPECT_TRUE(test_wait::Eventually([&] { return calls > 0; }));
  EXPECT_TRUE(marked());
  EXPECT_EQ(ce::device::GetInt("battery.percent"), 15);
  ce::device::Unsubscribe(id);
}

}  // namespace

namespace {

TEST_F(DeviceModelTest, DamagedDatabaseReadsAsANewDeviceAndRefusesChanges) {
  {
    std::ofstream junk(device_folder() / "hardware.db", std::ios::binary);
    junk << std::string(4096, '\x5A');
  }
  EXPECT_EQ(ce::device::GetInt("sim.state"), 2);
  EXPECT_EQ(ce::device::GetInt("radio.cell"), 1001);
  EXPECT_EQ(ce::device::GetText("sim.pin"), "1234");
  EXPECT_FALSE(ce::device::SetInt("radio.cell", 5));
  EXPECT_TRUE(ce::device::Connections().empty());
  EXPECT_FALSE(ce::device::TakeReply("x.op").refused);
  ce::testing::ToolResult status = ce::testing::RunDevicectl(device_folder(), {"status"});
  EXPECT_NE(status.exit_code, 0);
  EXPECT_NE(ce::testing::RunDevicectl(device_folder(), {"battery", "10"}).exit_code, 0);
}

}  // namespace
